/*
 * Turns texts, cell positions and numbers into the characters the package's XML holds. Input text
 * goes through XlsxText first, which settles its encoding and replaces what XML cannot carry;
 * AppendXml and AppendTextElement then only escape, and do not check again. No state is kept
 * between calls.
 */
#include "xlsx/xml_text.h"

#include <charconv>

#include "text/utf8_text.h"

namespace Rozideve {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

bool CarriedByXml(unsigned char c)
{
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string XlsxText(std::string_view bytes)
{
    // Decided once for the whole text: a single invalid sequence makes every byte from 0x80 up a
    // Latin-1 character.
    const bool utf8 = IsValidUtf8(bytes);
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const auto byte = static_cast<unsigned char>(c);
        if (!CarriedByXml(byte)) {
            text += kReplacement;
        } else if (utf8 && byte == 0xEF && i + 2 < bytes.size() && bytes[i + 1] == '\xBF' &&
                   (bytes[i + 2] == '\xBE' || bytes[i + 2] == '\xBF')) {
            text += kReplacement;  // U+FFFE, U+FFFF
            // Skips the other two bytes of the three; the loop's own step passes the first.
            i += 2;
        } else if (utf8 || byte < 0x80) {
            text += c;
        } else {
            // Latin-1 0xE9 becomes the two bytes 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

void AppendXml(std::string& out, std::string_view text)
{
    // `plain` is where the text not yet copied starts, so unescaped runs are copied whole: "a<b"
    // goes out as "a", "&lt;", "b".
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* escaped = nullptr;
        switch (text[i]) {
            case '&':
                escaped = "&amp;";
                break;
            case '<':
                escaped = "&lt;";
                break;
            case '>':
                escaped = "&gt;";
                break;
            case '"':
                escaped = "&quot;";
                break;
            case '\r':
                escaped = "&#13;";
                break;
            default:
                continue;
        }
        out.append(text.substr(plain, i - plain));
        out += escaped;
        plain = i + 1;
    }
    out.append(text.substr(plain));
}

namespace {

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether `_xHHHH_` starts at `at`: readers of a cell's text decode it as
// the character U+HHHH.
bool IsEscapeAt(std::string_view text, size_t at)
{
    // The length is checked first, so the seven characters can be read without passing the end.
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return false;
    for (size_t i = at + 2; i < at + 6; ++i)
        if (!IsHexDigit(text[i])) return false;
    return true;
}

}  // namespace

void AppendTextElement(std::string& out, std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const bool edges = !text.empty() && (blank(text.front()) || blank(text.back()));
    out += edges ? "<t xml:space=\"preserve\">" : "<t>";
    // A text that holds _xHHHH_ itself has that underscore written as
    // _x005F_, so that it reads back as written.
    size_t plain = 0;
    // The search resumes one character on, since the closing underscore of one escape may open the
    // next, as in "_x0041_x0042_".
    for (size_t at = text.find("_x"); at != std::string_view::npos; at = text.find("_x", at + 1)) {
        if (!IsEscapeAt(text, at)) continue;
        AppendXml(out, text.substr(plain, at - plain));
        out += "_x005F";
        // The underscore itself is still to be copied and closes the escape just written.
        plain = at;
    }
    AppendXml(out, text.substr(plain));
    out += "</t>";
}

std::string ColumnName(size_t column)
{
    std::string name;
    // The letters count from 1 to 26 with no zero, hence the n - 1: column 27 gives n = 28, so
    // 'B', then n = 1, so "AB".
    for (size_t n = column + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), char('A' + (n - 1) % 26));
    return name;
}

std::string CellName(size_t row, size_t column)
{
    return ColumnName(column) + std::to_string(row + 1);
}

std::string NumberText(double value)
{
    char text[32];
    // A double's shortest form takes at most 24 characters; to_chars adds no terminator, so the
    // end pointer bounds the string.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace Rozideve
