/*
 * Writes a zip archive strictly front to back, so it can go to a stream that cannot seek. Each
 * entry is BeginEntry, any number of Writes and EndEntry, and Finish then lists the entries in the
 * central directory. All bytes pass through the buffer `out`, of which `used` are filled, while
 * `written` is the position in the archive. The first failure sets `failed`, after which nothing
 * more reaches the file.
 */
#include "xlsx/zip_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Rozideve {

namespace {

constexpr size_t kBufferBytes = size_t{1} << 20;
// Both the limit of a 32-bit field and the mark that the true value stands in a 64-bit one, so a
// value equal to it already counts as too big.
constexpr uint32_t kMax32 = 0xFFFFFFFF;
constexpr uint16_t kDescriptorFlag = 0x0008;  // sizes and checksum after the data
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
constexpr uint16_t kDosTime = 0;
constexpr uint16_t kVersionPlain = 20;
constexpr uint16_t kVersionZip64 = 45;
constexpr uint16_t kZip64Extra = 0x0001;

}  // namespace

// The compressor is started once, at zlib's fastest level, and BeginEntry resets it for each
// entry.
ZipWriter::ZipWriter(ReplacedFile& file, bool large) : file(file), large(large), out(kBufferBytes)
{
    // Raw deflate (negative window bits): the zip has its own headers.
    streamReady = deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    if (!streamReady) Fail("the compressor could not be started");
}

ZipWriter::~ZipWriter()
{
    if (streamReady) deflateEnd(&stream);
}

void ZipWriter::Fail(const std::string& reason)
{
    // Only the first reason is reported; later ones would be consequences of it.
    if (!failed) file.Fail(reason, file.TargetPath());
    failed = true;
}

void ZipWriter::Put(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        if (used == out.size()) Flush();
        const size_t n = std::min(size, out.size() - used);
        std::memcpy(out.data() + used, bytes, n);
        used += n;
        // Counts bytes still in the buffer too, so offsets taken from `written` hold without a
        // flush.
        written += n;
        bytes += n;
        size -= n;
    }
}

// Zip numbers are little-endian, the low byte first; Put32 and Put64 build on this order.
void ZipWriter::Put16(uint32_t value)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(value),
                                    static_cast<unsigned char>(value >> 8)};
    Put(bytes, 2);
}

void ZipWriter::Put32(uint32_t value)
{
    Put16(value & 0xFFFF);
    Put16(value >> 16);
}

void ZipWriter::Put64(uint64_t value)
{
    Put32(static_cast<uint32_t>(value));
    Put32(static_cast<uint32_t>(value >> 32));
}

void ZipWriter::Flush()
{
    if (!failed && used > 0) {
        // fwrite need not set errno, so it is cleared first and EIO stands in when it stays 0.
        errno = 0;
        if (fwrite(out.data(), 1, used, file.File()) != used) {
            file.Fail(errno ? errno : EIO, file.TargetPath(), false);
            failed = true;
        } else {
            file.Written(written);
        }
    }
    // Emptied after a failure as well, so that the loops in Put and Deflate still find room and
    // end.
    used = 0;
}

void ZipWriter::BeginEntry(const std::string& name)
{
    if (failed) return;
    Entry entry;
    entry.name = name;
    // Taken before the header's first byte, since the directory must point at the header.
    entry.offset = written;
    Put32(0x04034b50);
    Put16(large ? kVersionZip64 : kVersionPlain);
    Put16(kDescriptorFlag);
    Put16(kDeflated);
    Put16(kDosTime);
    Put16(kDosDate);
    Put32(0);  // checksum and sizes follow the data
    Put32(large ? kMax32 : 0);
    Put32(large ? kMax32 : 0);
    Put16(static_cast<uint32_t>(name.size()));
    // Two bytes of id, two of length and two 8-byte sizes make 20.
    Put16(large ? 20 : 0);
    Put(name.data(), name.size());
    if (large) {
        Put16(kZip64Extra);
        Put16(16);
        // Zero for now, like the checksum: the sizes are known only in EndEntry.
        Put64(0);
        Put64(0);
    }
    entries.push_back(std::move(entry));
    deflateReset(&stream);
    inEntry = true;
}

// Compresses straight into the free part of `out`. Without a flush it returns once the input is
// used up and room is left over, which shows that no output is waiting; with Z_FINISH it goes on
// until the stream's end.
void ZipWriter::Deflate(int flush)
{
    for (;;) {
        if (used == out.size()) Flush();
        stream.next_out = out.data() + used;
        stream.avail_out = static_cast<uInt>(out.size() - used);
        const int result = deflate(&stream, flush);
        const size_t produced = out.size() - used - stream.avail_out;
        used += produced;
        written += produced;
        entries.back().compressed += produced;
        if (result == Z_STREAM_END) return;
        // Z_BUF_ERROR only means that this call could make no progress, so it is no failure.
        if (result != Z_OK && result != Z_BUF_ERROR) {
            Fail("the compressor failed");
            return;
        }
        if (flush == Z_NO_FLUSH && stream.avail_in == 0 && stream.avail_out > 0) return;
    }
}

void ZipWriter::Write(std::string_view data)
{
    if (failed || !inEntry) return;
    Entry& entry = entries.back();
    entry.size += data.size();
    // zlib takes at most 4 GiB at a time.
    constexpr size_t kPiece = size_t{1} << 30;
    for (size_t at = 0; at < data.size(); at += kPiece) {
        const size_t n = std::min(kPiece, data.size() - at);
        const auto* bytes = reinterpret_cast<const Bytef*>(data.data() + at);
        // The checksum and `size` are of the data before compression, carried on from piece to
        // piece.
        entry.crc = static_cast<uint32_t>(crc32_z(entry.crc, bytes, n));
        // zlib only reads through next_in, so the const can be cast away.
        stream.next_in = const_cast<Bytef*>(bytes);
        stream.avail_in = static_cast<uInt>(n);
        Deflate(Z_NO_FLUSH);
        if (failed) return;
    }
}

void ZipWriter::EndEntry()
{
    if (failed || !inEntry) return;
    inEntry = false;
    stream.next_in = nullptr;
    stream.avail_in = 0;
    Deflate(Z_FINISH);
    const Entry& entry = entries.back();
    // Without the 64-bit extensions the descriptor has only 32 bits for each size, and the header
    // already written cannot be changed to announce more.
    if (!large && (entry.size >= kMax32 || entry.compressed >= kMax32)) {
        Fail("the part " + entry.name + " passed 4 GiB");
        return;
    }
    Put32(0x08074b50);
    Put32(entry.crc);
    // The width must match what BeginEntry announced, even for a small entry. The compressed size
    // comes first here, but second in the directory's extra field.
    if (large) {
        Put64(entry.compressed);
        Put64(entry.size);
    } else {
        Put32(static_cast<uint32_t>(entry.compressed));
        Put32(static_cast<uint32_t>(entry.size));
    }
}

bool ZipWriter::Finish()
{
    if (inEntry) EndEntry();
    if (failed) return false;
    const uint64_t directoryStart = written;
    for (const Entry& entry : entries) {
        // Only the values that need them take the extensions here: some
        // readers refuse them in the directory, though not in a local header.
        const bool bigSizes = entry.size >= kMax32 || entry.compressed >= kMax32;
        const bool bigOffset = entry.offset >= kMax32;
        // Both sizes and the offset give 24 bytes; the field's id and length make it 28 in the
        // header's count.
        const uint16_t extra = (bigSizes ? 16 : 0) + (bigOffset ? 8 : 0);
        Put32(0x02014b50);
        const uint16_t version = (bigSizes || bigOffset || large) ? kVersionZip64 : kVersionPlain;
        Put16(version);  // made by (MS-DOS attributes)
        Put16(version);
        Put16(kDescriptorFlag);
        Put16(kDeflated);
        Put16(kDosTime);
        Put16(kDosDate);
        Put32(entry.crc);
        Put32(bigSizes ? kMax32 : static_cast<uint32_t>(entry.compressed));
        Put32(bigSizes ? kMax32 : static_cast<uint32_t>(entry.size));
        Put16(static_cast<uint32_t>(entry.name.size()));
        Put16(extra == 0 ? 0 : extra + 4u);
        Put16(0);  // comment
        Put16(0);  // disk
        Put16(0);  // internal attributes
        Put32(0);  // external attributes
        Put32(bigOffset ? kMax32 : static_cast<uint32_t>(entry.offset));
        Put(entry.name.data(), entry.name.size());
        if (extra > 0) {
            Put16(kZip64Extra);
            Put16(extra);
            // The order is fixed by the format, and only values marked kMax32 above may appear, as
            // readers match them up by those marks.
            if (bigSizes) {
                Put64(entry.size);
                Put64(entry.compressed);
            }
            if (bigOffset) Put64(entry.offset);
        }
    }
    const uint64_t directorySize = written - directoryStart;
    // The closing record holds the count in 16 bits and the size and start in 32, so any one of
    // them at its limit calls for the 64-bit records.
    const bool bigDirectory = directoryStart >= kMax32 || directorySize >= kMax32 || entries.size() >= 0xFFFF;
    if (bigDirectory) {
        const uint64_t recordStart = written;
        Put32(0x06064b50);
        // Two 2-byte versions, two 4-byte disk numbers and four 8-byte values: 4 + 8 + 32.
        Put64(44);  // the size of the rest of this record
        Put16(kVersionZip64);
        Put16(kVersionZip64);
        Put32(0);
        Put32(0);
        Put64(entries.size());
        Put64(entries.size());
        Put64(directorySize);
        Put64(directoryStart);
        Put32(0x07064b50);
        Put32(0);
        // Leads a reader, who starts from the archive's end, back to the 64-bit record.
        Put64(recordStart);
        Put32(1);
    }
    const auto count = static_cast<uint32_t>(bigDirectory ? 0xFFFF : entries.size());
    // This record closes the archive in either case; with a big directory its count, size and
    // start are only marks.
    Put32(0x06054b50);
    Put16(0);
    Put16(0);
    Put16(count);
    Put16(count);
    Put32(bigDirectory ? kMax32 : static_cast<uint32_t>(directorySize));
    Put32(bigDirectory ? kMax32 : static_cast<uint32_t>(directoryStart));
    Put16(0);  // comment
    // Up to a whole buffer may still be unwritten, so a write error can first show here, before
    // the result is read.
    Flush();
    return !failed;
}

}  // namespace Rozideve
