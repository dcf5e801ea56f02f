#pragma once
// A zip archive written front to back into a ReplacedFile, one entry at a
// time, each deflated as it streams (zlib at level 1: the parts are
// repetitive XML, where a higher level costs far more time than it saves
// space). Sizes and checksums follow each entry in a data descriptor, so
// nothing is held back or rewritten; the central directory ends the file.
//
// Every entry has the fixed time 1980-01-01 00:00, the earliest a zip entry
// can have, so that the same entries give the same bytes.
//
// With `large`, every entry's local header and data descriptor take the
// 64-bit extensions, so that its sizes may pass 4 GiB; without, an entry
// that passes them fails the archive. The central directory gives a size,
// an offset or itself the extensions only when the value needs them.
//
// The first failed write is noted on the file with its cause (errno) and
// the rest are dropped: Failed() says so, and Finish returns false.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replaced_file.h"

namespace Rozideve {

class ZipWriter {
public:
    // `file` is open and empty.
    ZipWriter(ReplacedFile& file, bool large);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts an entry; the one before must be ended.
    void BeginEntry(const std::string& name);
    void Write(std::string_view data);
    void EndEntry();
    // Writes the central directory and sends the rest to the file; false
    // when any write failed (the cause is on the file).
    bool Finish();
    bool Failed() const { return failed; }

private:
    struct Entry {
        std::string name;
        uint32_t crc = 0;
        uint64_t compressed = 0;
        uint64_t size = 0;
        uint64_t offset = 0;
    };
    void Put(const void* data, size_t size);
    void Put16(uint32_t value);
    void Put32(uint32_t value);
    void Put64(uint64_t value);
    void Deflate(int flush);
    void Flush();
    void Fail(const std::string& reason);

    ReplacedFile& file;
    const bool large;
    z_stream stream{};
    bool streamReady = false;
    bool inEntry = false;
    bool failed = false;
    std::vector<unsigned char> out;  // bytes for the file, out[0, used)
    size_t used = 0;
    uint64_t written = 0;  // bytes handed to the file, and in `out`
    std::vector<Entry> entries;
};

}  // namespace Rozideve
