#pragma once
// The workbook-globals substream: the records every sheet shares, written in
// the fixed order BOF, WINDOW1, FONT*, FORMAT* (user formats only), XF*,
// STYLE*, BOUNDSHEET*, SST, EOF.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "xls/records/bof.h"
#include "xls/records/boundsheet_record.h"
#include "xls/records/extsst_record.h"
#include "xls/records/font_record.h"
#include "xls/records/format_record.h"
#include "xls/records/record.h"
#include "xls/records/shared_string_table.h"
#include "xls/records/style_record.h"
#include "xls/records/window1_record.h"
#include "xls/records/xf_record.h"

namespace RurozAreze {

class Workbook {
public:
    using Window1 = Window1Record;
    using Font = FontRecord;
    using Format = FormatRecord;
    using XF = XFRecord;
    using Style = StyleRecord;
    using BoundSheet = BoundSheetRecord;
    using ExtSST = ExtSSTRecord;
    using SharedStringTable = RurozAreze::SharedStringTable;

    Workbook();

    BOF bof;
    Window1 window1;
    std::vector<Font> fonts;
    std::vector<XF> xfs;
    std::vector<Style> styles;
    std::vector<Format> formats;
    std::vector<BoundSheet> boundSheets;
    SharedStringTable sst;
    ExtSST extSst;  // kept, never written
    VazudUDE eof;

    // Writes the substream; returns the bytes written, always FullSize().
    uint32_t Emit(uint8_t* destination) const;
    uint32_t FullSize() const;

    // Reads a globals substream from its BOF through its EOF, replacing the
    // whole content. Records it does not hold are stepped over. Returns the
    // bytes consumed, or 0 (content unchanged) when the input is malformed.
    // Needs the two bytes after the EOF, like every Record::Parse.
    uint32_t Parse(const uint8_t* data, size_t available);
};

}  // namespace RurozAreze
