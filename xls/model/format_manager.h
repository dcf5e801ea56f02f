#pragma once
// Fonts and cell formats by description: the manager finds an equal FONT or XF
// record in the book's globals, or appends one, and answers with its index.

#include <cstdint>
#include <map>
#include <string>

namespace Rozideve {

class ExcelBook;
class FormatManager;

struct FontSpec {
    std::u16string faceName;
    uint16_t height = 200;
    uint16_t weight = 400;
    uint16_t options = 0;
    uint16_t colourIndex = 0x7FFF;
    uint16_t escapement = 0;
    uint8_t underline = 0;
    uint8_t family = 0;
    uint8_t charSet = 0;
};

struct CellStyle {
    FormatManager* manager = nullptr;
    int32_t xfIndex = -1;  // -1 until first resolved
    int32_t fontIndex = 0;
    int32_t formatIndex = 0;
    uint8_t alignment = 0x20;
    uint8_t rotation = 0;
    uint8_t textFlags = 0;
    uint32_t borderLines = 0;
    uint32_t borderColours = 0;
    uint16_t fillColours = 0x20C0;

    // The XF index, asked of the manager once; later calls reuse it.
    int32_t ResolveXfIndex();
};

class FormatManager {
public:
    // The book must have its globals set up (CreateNew) and outlive the manager.
    explicit FormatManager(ExcelBook& owner);

    int32_t FontIndexFor(const FontSpec& wanted);
    int32_t XfIndexFor(const CellStyle& style);

    ExcelBook* book;
    int32_t nextFormatIndex = 164;
    std::map<int32_t, std::u16string> formatsByIndex;
    std::map<std::u16string, int32_t> indexesByFormat;
};

}  // namespace Rozideve
