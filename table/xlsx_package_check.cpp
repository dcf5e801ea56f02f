/*
 * Reads a finished .xlsx back as a plain zip file and compares its sheets with what the caller
 * wrote. The central directory, found from the end of the file, gives each part's place and
 * compressed size; each expected sheet is then inflated piece by piece, so memory does not grow
 * with the sheet. The scan yields the number of row tags and the last bytes of the part, from
 * which the check tells missing rows and a missing end. The first problem found ends the check and
 * becomes its message.
 */
#include "table/xlsx_package_check.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>

namespace Rozideve {

namespace {

// Signatures as Read32 returns them, low byte first: the bytes 50 4B 01 02 in the file read as
// 0x02014b50.
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint16_t kZip64Extra = 0x0001;
constexpr size_t kChunk = size_t{1} << 18;
constexpr size_t kTail = 64;  // enough for the closing tags of a part

// Zip numbers are stored low byte first: the bytes 34 12 give 0x1234. Reading byte by byte works
// at any alignment and on any processor.
uint16_t Read16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Read32(const unsigned char* p)
{
    // Widened to unsigned before the shift, since a high half of 0x8000 or more would not fit a
    // signed int.
    return static_cast<uint32_t>(Read16(p)) | static_cast<uint32_t>(Read16(p + 2)) << 16;
}

uint64_t Read64(const unsigned char* p)
{
    return static_cast<uint64_t>(Read32(p)) | static_cast<uint64_t>(Read32(p + 4)) << 32;
}

// Closes the file on whichever return the check takes.
struct Closer {
    void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, Closer>;

// Fewer bytes than asked for count as a failure, so a truncated file is not parsed from a
// half-filled buffer.
bool ReadAt(FILE* file, uint64_t offset, unsigned char* into, size_t size)
{
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && fread(into, 1, size, file) == size;
}

struct Entry {
    uint64_t compressed = 0;
    uint64_t offset = 0;  // of the local header
    uint16_t method = 0;
};

// The entries of the central directory by name.
bool ReadDirectory(FILE* file, std::map<std::string, Entry>& entries)
{
    if (fseeko(file, 0, SEEK_END) != 0) return false;
    const off_t size = ftello(file);
    // 22 bytes is the length of an end record without a comment; a shorter file cannot hold one.
    if (size < 22) return false;
    // No comment is written, so the end record closes the file.
    unsigned char end[22];
    if (!ReadAt(file, static_cast<uint64_t>(size) - 22, end, sizeof end) || Read32(end) != kEndOfDirectory)
        return false;
    const uint64_t directorySize = Read32(end + 12);
    const uint64_t directoryOffset = Read32(end + 16);
    std::string directory(directorySize, '\0');
    auto* d = reinterpret_cast<unsigned char*>(directory.data());
    if (!ReadAt(file, directoryOffset, d, directory.size())) return false;
    // 46 bytes is the fixed part of an entry; its name, extra fields and comment follow, with
    // their lengths given in it.
    for (size_t at = 0; at + 46 <= directory.size();) {
        const unsigned char* p = d + at;
        if (Read32(p) != kDirectoryEntry) return false;
        Entry entry;
        entry.method = Read16(p + 10);
        entry.compressed = Read32(p + 20);
        const uint64_t uncompressed = Read32(p + 24);
        entry.offset = Read32(p + 42);
        const size_t nameLength = Read16(p + 28), extraLength = Read16(p + 30),
                     commentLength = Read16(p + 32);
        // Checked before the name and the extra fields are touched, because lengths from a damaged
        // file could point past the buffer.
        if (at + 46 + nameLength + extraLength + commentLength > directory.size()) return false;
        // Fields too large for 32 bits are in the 64-bit extra field, in order.
        for (size_t e = 0; e + 4 <= extraLength;) {
            const unsigned char* extra = p + 46 + nameLength + e;
            const size_t length = Read16(extra + 2);
            if (Read16(extra) == kZip64Extra) {
                size_t field = 4;
                // The extra field holds a value only where the 32-bit one is 0xFFFFFFFF. The
                // uncompressed size comes first and is stepped over: with both sizes too large,
                // the compressed one is at 4 + 8 = 12, after the 4 bytes of tag and length.
                if (uncompressed == 0xFFFFFFFF && field + 8 <= 4 + length) field += 8;
                if (entry.compressed == 0xFFFFFFFF && field + 8 <= 4 + length) {
                    entry.compressed = Read64(extra + field);
                    field += 8;
                }
                if (entry.offset == 0xFFFFFFFF && field + 8 <= 4 + length)
                    entry.offset = Read64(extra + field);
            }
            e += 4 + length;
        }
        entries[std::string(reinterpret_cast<const char*>(p + 46), nameLength)] = entry;
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

// Inflates one part, counting "<row " and keeping its last bytes.
bool ScanPart(FILE* file, const Entry& entry, size_t& rows, std::string& tail)
{
    unsigned char header[30];
    if (!ReadAt(file, entry.offset, header, sizeof header) || Read32(header) != kLocalHeader) return false;
    // The data begins after the local header's own name and extra field. Their lengths are read
    // from here, as the extra field may differ in length from the one in the central directory.
    if (fseeko(file, static_cast<off_t>(entry.offset + 30 + Read16(header + 26) + Read16(header + 28)),
               SEEK_SET) != 0)
        return false;
    z_stream stream{};
    // Negative window bits ask zlib for raw deflate data, which is what a zip part holds, without
    // the zlib header. A part stored without compression is refused.
    if (entry.method != Z_DEFLATED || inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    std::string in(kChunk, '\0'), out(kChunk, '\0');
    std::string carry;  // the end of the last piece, for a tag across two pieces
    constexpr std::string_view kRow = "<row ";
    uint64_t left = entry.compressed;
    int status = Z_OK;
    rows = 0;
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            const size_t size = static_cast<size_t>(std::min<uint64_t>(left, in.size()));
            // Running out of compressed bytes here leaves status short of Z_STREAM_END, so the
            // part is reported as not whole.
            if (size == 0 || fread(in.data(), 1, size, file) != size) break;
            left -= size;
            stream.next_in = reinterpret_cast<Bytef*>(in.data());
            stream.avail_in = static_cast<uInt>(size);
        }
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        const std::string_view piece(out.data(), out.size() - stream.avail_out);
        // Only tags that begin in the carry are counted here, for instance "<ro" at the end of one
        // piece and "w " at the start of the next. The carry is shorter than a tag, so none was
        // counted before, and those that begin in the piece are left to the next loop.
        std::string joined = carry;
        joined.append(piece.substr(0, std::min(piece.size(), kRow.size())));
        for (size_t at = joined.find(kRow); at != std::string::npos && at < carry.size();
             at = joined.find(kRow, at + 1))
            ++rows;
        // The space in the pattern keeps out longer names such as rowBreaks, and a "<" in a cell's
        // text is escaped in XML, so it cannot pass for a tag.
        for (size_t at = piece.find(kRow); at != std::string_view::npos; at = piece.find(kRow, at + 1))
            ++rows;
        carry.assign(piece.substr(piece.size() - std::min(piece.size(), kRow.size() - 1)));
        // The closing tag may be split between two pieces, so a short piece is added to the
        // earlier tail instead of replacing it.
        if (piece.size() >= kTail) {
            tail.assign(piece.substr(piece.size() - kTail));
        } else {
            tail.append(piece);
            if (tail.size() > kTail) tail.erase(0, tail.size() - kTail);
        }
    }
    // The breaks in the loop lead here too, so zlib's memory is released on failure as well.
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

}  // namespace

std::string CheckXlsxPackage(const std::string& path, const std::vector<size_t>& rowsPerSheet)
{
    const File file(fopen(path.c_str(), "rb"));
    if (!file) return "the written file could not be read back";
    std::map<std::string, Entry> entries;
    if (!ReadDirectory(file.get(), entries)) return "the written file is not a whole package";
    for (size_t s = 0; s < rowsPerSheet.size(); ++s) {
        // Parts are numbered from 1, so the first count belongs to sheet1.xml.
        const std::string name = "xl/worksheets/sheet" + std::to_string(s + 1) + ".xml";
        const auto found = entries.find(name);
        size_t rows = 0;
        std::string tail;
        if (found == entries.end() || !ScanPart(file.get(), found->second, rows, tail))
            return "the written file lacks its sheet " + std::to_string(s + 1);
        // Rows lost to a failed write show here, for instance as 90 of its 100 rows.
        if (rows != rowsPerSheet[s])
            return "sheet " + std::to_string(s + 1) + " of the written file has " + std::to_string(rows) +
                   " of its " + std::to_string(rowsPerSheet[s]) + " rows";
        if (tail.find("</worksheet>") == std::string::npos)
            return "sheet " + std::to_string(s + 1) + " of the written file is cut short";
    }
    return {};
}

}  // namespace Rozideve
