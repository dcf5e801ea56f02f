// ByteSource on compressed input: every format, in one stream or several,
// from a file, from memory and from standard input, reads as the plain bytes;
// damaged and cut input fails with the reason; heads that only look like a
// magic number read as plain bytes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "input/byte_source.h"
#include "input/input_decoder.h"
#include "tests/support/compressed_bytes.h"
#include "tests/support/test_support.h"

using Rozideve::ByteSource;
using Rozideve::Compression;
using rozideve_test::Compressed;
using rozideve_test::CompressedInPieces;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace {

// The tests loop over this list, so a new format has to be added here to be covered by them.
const Compression kFormats[] = {Compression::Gzip, Compression::Xz, Compression::Bzip2, Compression::Zstd};

// Asks the decoder itself for its name, so the expected messages follow a change of that name.
std::string NameOf(Compression format)
{
    return Rozideve::MakeInputDecoder(format)->Name();
}

// FASTA text, then bytes that do not compress: more than one buffer of
// decoded bytes, and of compressed ones.
const std::string& Original()
{
    // Built once, at the first call, and shared by the tests, which must not depend on its exact
    // size. The text part runs to at least 1,572,864 bytes and 1,048,653 random bytes follow, so
    // the whole exceeds 2.5 MiB. Two tests rely on this: the seeks go to offset 2,097,161, and the
    // damage test takes the first 200,000 bytes as pure FASTA text.
    static const std::string bytes = [] {
        std::mt19937 random(11);
        std::string text;
        // The size is tested between records, so the last one is whole and the text runs over the
        // limit by less than a record.
        for (int record = 0; text.size() < (3u << 19); ++record) {
            text += ">sample_" + std::to_string(record) + "\n";
            for (int k = 0; k < 600; ++k) text += "ACGT"[random() % 4];
            text += "\n";
        }
        for (size_t k = 0; k < (1u << 20) + 77; ++k) text += static_cast<char>(random() & 0xFF);
        return text;
    }();
    return bytes;
}

// Several streams, and an empty one last, as bgzip ends its files.
std::string InPieces(Compression format, const std::string& bytes)
{
    return CompressedInPieces(format, bytes, 4) + Compressed(format, "");
}

// Everything left, taken through the look-ahead and the single-byte read in
// turn, with BytesTaken checked to move forward within TotalBytes.
std::string ReadAll(ByteSource& source)
{
    std::string out;
    uint64_t taken = 0;
    for (;;) {
        const int peeked = source.Peek();
        const int got = source.Get();
        // An expectation, because an assertion returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_EQ(peeked, got) << "at offset " << out.size();
        if (got == ByteSource::kEnd) break;
        out.push_back(static_cast<char>(got));
        // A total of 0 means that the size is not known, as with a pipe; the upper bound is then
        // left out. BytesTaken may stand still, since many decoded bytes can come from one piece
        // of compressed input, but it may not go back.
        if (source.BytesTaken() < taken ||
            (source.TotalBytes() && source.BytesTaken() > source.TotalBytes())) {
            ADD_FAILURE() << "BytesTaken " << source.BytesTaken() << " after " << taken << " of "
                          << source.TotalBytes();
            // One report is enough: without the break a wrong count could be reported again for
            // each of the millions of bytes.
            break;
        }
        taken = source.BytesTaken();
    }
    return out;
}

// The source on `bytes`, from a file or from memory.
struct Opened {
    // Declared before the source, so it is destroyed after it: the source lets go of the file
    // before its folder goes.
    TempDir dir;
    ByteSource source;
};

// Fills an object of the caller, which keeps folder and source together while the test reads. A
// failed assertion leaves this function alone, and the calling test runs on.
void OpenBytes(Opened& opened, const std::string& bytes, bool fromFile)
{
    if (fromFile) {
        WriteFileBytes(opened.dir / "input.fasta", bytes);
        ASSERT_TRUE(opened.source.Open((opened.dir / "input.fasta").string()));
    } else {
        opened.source.OpenMemory(bytes);
    }
}

TEST(CompressedInput, EveryFormatInOneOrSeveralStreamsReadsAsThePlainBytes)
{
    for (const Compression format : kFormats) {
        for (const bool severalStreams : {false, true}) {
            const std::string packed =
                severalStreams ? InPieces(format, Original()) : Compressed(format, Original());
            for (const bool fromFile : {true, false}) {
                SCOPED_TRACE(NameOf(format) + (severalStreams ? ", several streams" : ", one stream") +
                             (fromFile ? ", file" : ", memory"));
                Opened opened;
                OpenBytes(opened, packed, fromFile);
                ByteSource& source = opened.source;
                // The total is the compressed size, known before anything is decoded.
                EXPECT_EQ(source.TotalBytes(), packed.size());
                const std::string got = ReadAll(source);
                EXPECT_TRUE(got == Original()) << "read " << got.size() << " of " << Original().size();
                EXPECT_TRUE(source.Ended());
                EXPECT_FALSE(source.Failed()) << source.Problem();
                // Two counters are at work: Offset counts decoded bytes, BytesTaken compressed
                // ones. At the end the second must equal the packed size, which includes the empty
                // stream at the end of the several-streams input.
                EXPECT_EQ(source.Offset(), Original().size());
                EXPECT_EQ(source.BytesTaken(), packed.size());
            }
        }
    }
}

// Offsets mean positions in the decoded bytes, whatever the compressed layout. The input is in
// several streams, so the seeks also cross from one stream into the next.
TEST(CompressedInput, SeeksCountDecompressedBytesForwardsAndBackwards)
{
    const std::string& bytes = Original();
    for (const Compression format : kFormats) {
        const std::string packed = InPieces(format, bytes);
        for (const bool fromFile : {true, false}) {
            SCOPED_TRACE(NameOf(format) + (fromFile ? ", file" : ", memory"));
            Opened opened;
            OpenBytes(opened, packed, fromFile);
            ByteSource& source = opened.source;
            // From 2,097,161 the next seek goes back to 1,048,575, more than a whole buffer, where
            // decoded bytes no longer held have to be produced again. The last offset is the last
            // byte, so that the read after the loop meets the end.
            for (const uint64_t offset :
                 {uint64_t{1}, uint64_t{0}, uint64_t{(1u << 20) + 5}, uint64_t{(2u << 20) + 9},
                  uint64_t{(1u << 20) - 1}, uint64_t{17}, uint64_t{bytes.size() - 1}}) {
                ASSERT_TRUE(source.Seek(offset)) << offset;
                // Checked before Get, which moves the offset on by one.
                EXPECT_EQ(source.Offset(), offset);
                EXPECT_EQ(source.Get(), static_cast<uint8_t>(bytes[offset])) << "after seeking to " << offset;
            }
            EXPECT_EQ(source.Get(), ByteSource::kEnd);
            ASSERT_TRUE(source.Seek(bytes.size() + 10));
            EXPECT_EQ(source.Peek(), ByteSource::kEnd);
            EXPECT_TRUE(source.Ended());
            // Having reached the end does not bar a seek back; only a failure does that.
            ASSERT_TRUE(source.Seek(2));
            EXPECT_EQ(source.Peek(), static_cast<uint8_t>(bytes[2]));
            EXPECT_FALSE(source.Failed()) << source.Problem();
        }
    }
}

TEST(CompressedInput, DamagedOrCutDataFailsWithTheReason)
{
    // FASTA text only: every byte of its compressed form is coded data.
    const std::string text = Original().substr(0, 200000);
    // Each kind is one way in which a download or a disk spoils a file; the switch below applies
    // it to a fresh copy of the packed text.
    enum class Damage { FlippedByte, CutInHalf, LastByteMissing, BytesAfterTheEnd };
    struct Case {
        Damage damage;
        const char* what;
    };
    const Case cases[] = {
        {Damage::FlippedByte, "a flipped byte"},
        {Damage::CutInHalf, "cut in half"},
        {Damage::LastByteMissing, "its last byte missing"},
        {Damage::BytesAfterTheEnd, "other bytes after the end"},
    };
    // The whole message where it does not quote the library.
    const auto expected = [](Compression format, Damage damage) -> std::string {
        const std::string name = NameOf(format);
        switch (damage) {
            case Damage::CutInHalf:
            case Damage::LastByteMissing:
                return "the " + name + " data ends too early: the file is incomplete";
            case Damage::BytesAfterTheEnd:
                // liblzma only says that the next stream is corrupt.
                return name + " data is damaged: " +
                       (format == Compression::Xz ? "compressed data is corrupt"
                                                  : "other bytes follow the end of the compressed data");
            // The wording for this kind is the library's own, so no whole message is given and the
            // caller checks just its beginning.
            case Damage::FlippedByte:
                break;
        }
        return "";
    };
    for (const Compression format : kFormats) {
        const std::string whole = Compressed(format, text);
        for (const Case& c : cases) {
            std::string packed = whole;
            switch (c.damage) {
                case Damage::FlippedByte:
                    // Flips one bit in the middle byte; with text alone as the input this lies in
                    // coded data, where the change must be noticed.
                    packed[packed.size() / 2] = static_cast<char>(packed[packed.size() / 2] ^ 0x10);
                    break;
                case Damage::CutInHalf:
                    packed.resize(packed.size() / 2);
                    break;
                case Damage::LastByteMissing:
                    packed.pop_back();
                    break;
                case Damage::BytesAfterTheEnd:
                    // The added line starts with no magic number, so it cannot pass for a further
                    // stream, which would be read on as valid input.
                    packed += "> a FASTA line after the compressed data\n";
                    break;
            }
            for (const bool fromFile : {true, false}) {
                SCOPED_TRACE(NameOf(format) + " with " + c.what + (fromFile ? ", file" : ", memory"));
                Opened opened;
                OpenBytes(opened, packed, fromFile);
                // The result is dropped: damage shows up only as the bytes are decoded, so the
                // source has to be read until it stops. Opening succeeds even for damaged input.
                ReadAll(opened.source);
                EXPECT_TRUE(opened.source.Failed());
                // Get returns kEnd for a failure too, so Ended must stay false, or a cut file
                // would pass for a complete one.
                EXPECT_FALSE(opened.source.Ended());
                const std::string problem = expected(format, c.damage);
                if (!problem.empty()) {
                    EXPECT_EQ(opened.source.Problem(), problem);
                } else {
                    // The library's own reason follows.
                    EXPECT_EQ(opened.source.Problem().rfind(NameOf(format) + " data is damaged: ", 0), 0u)
                        << opened.source.Problem();
                    // The fixed words " data is damaged: " are 18 characters, so a longer message
                    // proves that a reason follows. For gzip that means more than 4 + 18 = 22.
                    EXPECT_GT(opened.source.Problem().size(), NameOf(format).size() + 18);
                }
                // A failed source stays failed: no later read or seek succeeds.
                EXPECT_FALSE(opened.source.Seek(0));
                EXPECT_EQ(opened.source.Get(), ByteSource::kEnd);
            }
        }
    }
}

TEST(CompressedInput, AnEmptyCompressedFileIsAnEmptyInput)
{
    for (const Compression format : kFormats) {
        for (const bool fromFile : {true, false}) {
            SCOPED_TRACE(NameOf(format) + (fromFile ? ", file" : ", memory"));
            Opened opened;
            OpenBytes(opened, Compressed(format, ""), fromFile);
            // Seeking past the end is no failure here either; the end shows at the read that
            // follows.
            EXPECT_TRUE(opened.source.Seek(1));
            EXPECT_EQ(opened.source.Get(), ByteSource::kEnd);
            EXPECT_TRUE(opened.source.Ended());
            EXPECT_FALSE(opened.source.Failed()) << opened.source.Problem();
        }
    }
}

TEST(CompressedInput, OnlyAWholeMagicNumberMeansCompressed)
{
    struct Case {
        std::string bytes;
        const char* format;  // empty: read as the bytes they are
    };
    // The length is given because the last of the six bytes is zero, where a string made from the
    // bare literal would stop after five. The 7 is written as an escape, as a plain 7 would be
    // taken into the hex escape before it.
    const std::string xz("\xfd\x37zXZ\0", 6);
    // The bytes are tried in pairs on either side of the limit: a prefix or a wrong last byte
    // stays plain, the whole mark selects the decoder. For bzip2 the mark includes a digit from 1
    // to 9, so BZh9 counts while BZh0 and BZhA are text.
    const std::vector<Case> cases = {
        {">s1\nACGT\n", ""},
        {"", ""},
        {"\x1f", ""},
        {"\x1f\x8b", "gzip"},
        {"\x1f\x8c>s1\n", ""},
        {"BZh", ""},
        {"BZh0>s1\n", ""},
        {"BZhA>s1\n", ""},
        {"BZh9", "bzip2"},
        {xz.substr(0, 5), ""},
        {xz, "xz"},
        {std::string("\xfd\x37zXY\0", 6), ""},
        {"\x28\xb5\x2f", ""},
        {"\x28\xb5\x2f\xfd", "zstd"},
    };
    for (const Case& c : cases) {
        for (const bool fromFile : {true, false}) {
            // Shown in hex, because many of these bytes cannot be printed.
            SCOPED_TRACE(
                rozideve_test::Hex(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()) +
                (fromFile ? ", file" : ", memory"));
            Opened opened;
            OpenBytes(opened, c.bytes, fromFile);
            const std::string got = ReadAll(opened.source);
            if (std::string(c.format).empty()) {
                EXPECT_EQ(got, c.bytes);
                EXPECT_FALSE(opened.source.Failed());
            } else {
                // Nothing follows the magic number, so the decoder is chosen and then runs out of
                // input: the failure, with the name of the format in it, proves which one was
                // chosen.
                EXPECT_EQ(got, "");
                EXPECT_TRUE(opened.source.Failed());
                EXPECT_EQ(opened.source.Problem(),
                          std::string("the ") + c.format + " data ends too early: the file is incomplete");
            }
        }
    }
}

// Standard input replaced by the read end of a pipe that a thread fills, for
// the life of the object; the original is put back afterwards.
class PipedStandardInput {
public:
    explicit PipedStandardInput(std::string bytes)
    {
        // Keeps a second descriptor on the original standard input, which the dup2 below would
        // otherwise close.
        saved = dup(STDIN_FILENO);
        int fds[2];
        // If no pipe can be made, standard input stays as it was and no thread starts; the
        // destructor allows for that.
        if (pipe(fds) != 0) return;
        dup2(fds[0], STDIN_FILENO);
        // From here standard input is the only descriptor on the read end, so putting the original
        // back closes the pipe.
        close(fds[0]);
        // A thread is needed because a pipe holds far less than these inputs: writing them here
        // would block before the test could read. The thread owns its copy of the bytes, as the
        // constructor returns while it is still writing.
        writer = std::thread([fd = fds[1], bytes = std::move(bytes)] {
            size_t done = 0;
            while (done < bytes.size()) {
                // One write may take just a part, so the loop goes on from the bytes already done.
                const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            // Closing the write end is what gives the reader the end of the input; left open, the
            // last read would wait for ever.
            close(fd);
        });
    }
    ~PipedStandardInput()
    {
        // A reader that stopped early leaves the writer blocked until the pipe closes.
        dup2(saved, STDIN_FILENO);
        close(saved);
        // A std::thread that is still joinable when destroyed ends the program; one that was not
        // started must not be joined.
        if (writer.joinable()) writer.join();
    }

private:
    int saved = -1;
    std::thread writer;
};

TEST(CompressedInput, DashReadsStandardInputPlainOrCompressedAndLeavesItOpen)
{
    for (const Compression format : {Compression::None, Compression::Gzip, Compression::Zstd}) {
        SCOPED_TRACE(format == Compression::None ? std::string("plain") : NameOf(format));
        const std::string packed = format == Compression::None ? Original() : InPieces(format, Original());
        {
            // Declared before the source, so the source is destroyed first and standard input is
            // put back after it. The block ends both before the next format makes its own pipe.
            PipedStandardInput piped(packed);
            ByteSource source;
            ASSERT_TRUE(source.Open("-"));
            EXPECT_EQ(source.Name(), "standard input");
            // A pipe has no known size, and 0 says so; ReadAll then leaves out its upper bound.
            EXPECT_EQ(source.TotalBytes(), 0u);
            // The reader's first move: forward past byte 0, on a pipe.
            ASSERT_TRUE(source.Seek(1));
            const std::string got = ReadAll(source);
            // The seek skipped byte 0, so the rest starts at the second byte. For compressed input
            // that is a decoded byte, not one of the pipe's.
            EXPECT_TRUE(got == Original().substr(1)) << "read " << got.size() << " bytes";
            EXPECT_FALSE(source.Failed()) << source.Problem();
            if (format != Compression::None) {
                // The count of compressed bytes works on a pipe too, though the total is unknown.
                EXPECT_EQ(source.BytesTaken(), packed.size());
                // Decoding again from the start would need the pipe's bytes again.
                EXPECT_FALSE(source.Seek(0));
                EXPECT_TRUE(source.Failed());
            }
            source.Close();
            // F_GETFD fails on a closed descriptor. The check has to stand inside the block,
            // because the destructor puts a descriptor back at this number and would hide the
            // closing.
            EXPECT_NE(fcntl(STDIN_FILENO, F_GETFD), -1) << "standard input was closed";
        }
    }
}

}  // namespace
