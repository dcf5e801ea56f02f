// The zip archive of an .xlsx package, read back by Python's zipfile: every
// entry whole with its checksum, its fixed time, and the 64-bit extensions
// when asked for; pieces of every size, across the writer's buffer; a
// failing disk reported with its cause.

#include "xlsx/zip_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "platform/replaced_file.h"
#include "tests/support/test_support.h"

using Rozideve::ReplacedFile;
using Rozideve::ZipWriter;
using rozideve_test::CommandResult;
using rozideve_test::Quote;
using rozideve_test::RunCommand;
using rozideve_test::TempDir;

namespace {

// Bytes that deflate cannot shrink, so that the compressed data passes the
// writer's buffer of a megabyte.
std::string Noise(size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// Each entry of the zip at `path`, a line each: its name, time, size, the
// version needed to extract it, and its bytes' checksum as zipfile reads
// and checks them; then whether the data descriptor after its data (which
// zipfile does not read, but a reader going front to back does) agrees,
// with sizes of 8 bytes after a local header with the 64-bit extensions.
std::string Entries(const std::string& path)
{
    const std::string script =
        "import struct, sys, zipfile, zlib\n"
        "with zipfile.ZipFile(sys.argv[1]) as z:\n"
        "    for i in z.infolist():\n"
        "        data = z.read(i.filename)\n"
        "        z.fp.seek(i.header_offset)\n"
        "        local = z.fp.read(30)\n"
        "        names, extra = struct.unpack('<HH', local[26:30])\n"
        "        wide = b'\\x01\\x00' in z.fp.read(names + extra)[names:names + 2]\n"
        "        z.fp.seek(i.header_offset + 30 + names + extra + i.compress_size)\n"
        "        sizes = '<IIQQ' if wide else '<IIII'\n"
        "        found = struct.unpack(sizes, z.fp.read(struct.calcsize(sizes)))\n"
        "        agrees = found == (0x08074b50, i.CRC, i.compress_size, i.file_size)\n"
        "        print(i.filename, '%04d-%02d-%02d %02d:%02d:%02d' % i.date_time, len(data),\n"
        "              i.extract_version, '%08x' % zlib.crc32(data), 'wide' if wide else 'plain',\n"
        "              'agrees' if agrees else 'differs %r' % (found,))\n";
    std::string line = Quote(ROZIDEVE_PYTHON);
    for (const std::string& word : {std::string("-c"), script, path}) {
        line += ' ';
        line += Quote(word);
    }
    const CommandResult read = RunCommand(line);
    EXPECT_EQ(read.exitCode, 0) << read.output;
    return read.output;
}

std::string Crc(const std::string& bytes)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08lx",
                  crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    return text;
}

}  // namespace

TEST(ZipWriter, EntriesReadBackWholeWithTheirTimeAndExtensions)
{
    std::string xml = "<row>";
    for (int i = 0; i < 200000; ++i) xml += "<c t=\"s\"><v>" + std::to_string(i % 5) + "</v></c>";
    const struct {
        std::string name;
        std::string bytes;
        size_t piece;  // handed to Write this many bytes at a time
    } entries[] = {
        {"empty.xml", "", 1},
        {"[Content_Types].xml", "<Types/>", 3},
        {"xl/worksheets/sheet1.xml", xml, 4096},
        {"noise.bin", Noise(3 << 20), 1 << 20},
        {"noise-whole.bin", Noise(1 << 20), 1 << 21},
    };
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "plain");
        TempDir dir;
        const std::string path = (dir / "t.zip").string();
        ReplacedFile file;
        ASSERT_TRUE(file.Create(path));
        ZipWriter zip(file, large);
        std::string expected;
        for (const auto& entry : entries) {
            zip.BeginEntry(entry.name);
            for (size_t at = 0; at < entry.bytes.size(); at += entry.piece)
                zip.Write(std::string_view(entry.bytes).substr(at, entry.piece));
            zip.EndEntry();
            expected += entry.name + " 1980-01-01 00:00:00 " + std::to_string(entry.bytes.size()) +
                        (large ? " 45 " : " 20 ") + Crc(entry.bytes) + (large ? " wide" : " plain") +
                        " agrees\n";
        }
        ASSERT_TRUE(zip.Finish());
        EXPECT_FALSE(zip.Failed());
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(Entries(path), expected);
    }
}

TEST(ZipWriter, AFailedWriteIsReportedWithItsCause)
{
    TempDir dir;
    ReplacedFile file;
    ASSERT_TRUE(file.Create((dir / "t.zip").string()));
    // Every write to the file now fails as on a full disk.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    ASSERT_GE(dup2(full, fileno(file.File())), 0);
    close(full);
    ZipWriter zip(file, false);
    zip.BeginEntry("noise.bin");
    zip.Write(Noise(3 << 20));
    EXPECT_TRUE(zip.Failed());
    zip.EndEntry();
    EXPECT_FALSE(zip.Finish());
    EXPECT_EQ(file.Failure().error, ENOSPC);
    file.Discard();
    EXPECT_EQ(rozideve_test::ListFolder(dir.path()), std::vector<std::string>{});
}
