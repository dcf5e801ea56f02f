// bzip2 through libbz2. libbz2 stops at the end of each stream; pbzip2 and
// lbzip2 write many, and `cat a.bz2 b.bz2` too, so the next one starts afresh.

#include <bzlib.h>

#include <algorithm>
#include <climits>

#include "input/input_decoder.h"

namespace Rozideve {

namespace {

// bz_stream counts its bytes in unsigned int, so a larger piece is cut here and the rest goes in
// on later rounds of the loop in Decode.
constexpr size_t kMostPerCall = UINT_MAX;

// libbz2 has no message texts; these say what its codes mean.
const char* ReasonOf(int result)
{
    switch (result) {
        case BZ_MEM_ERROR:
            return "out of memory";
        case BZ_DATA_ERROR:
            return "data integrity (CRC) error in the data";
        case BZ_DATA_ERROR_MAGIC:
            return "the bzip2 header is wrong";
        default:
            return "internal error";
    }
}

class Bzip2Decoder final : public InputDecoder {
public:
    Bzip2Decoder() { Start(); }
    ~Bzip2Decoder() override { Stop(); }
    Bzip2Decoder(const Bzip2Decoder&) = delete;
    Bzip2Decoder& operator=(const Bzip2Decoder&) = delete;

    // Loops until the output is full, the input is used up or the data is refused. `step` adds up
    // over the rounds, so one call can finish a stream and go on into the next.
    Step Decode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, bool inputEnds) override
    {
        Step step;
        for (;;) {
            // The end of a stream is a place where the input may end, so a new stream is opened
            // only once a byte of it is there.
            if (betweenStreams) {
                if (step.taken == inSize) {
                    if (inputEnds) step.status = Status::Finished;
                    return step;
                }
                Stop();
                Start();
                betweenStreams = false;
            }
            // A failed BZ2_bzDecompressInit, from the constructor, Restart or the lines above, is
            // reported here, before the stream is used.
            if (started != BZ_OK) {
                SetDamaged(ReasonOf(started));
                step.status = Status::Damaged;
                return step;
            }
            const size_t inPiece = std::min(inSize - step.taken, kMostPerCall);
            const size_t outPiece = std::min(outSize - step.made, kMostPerCall);
            stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(in + step.taken));
            stream.avail_in = static_cast<unsigned>(inPiece);
            stream.next_out = reinterpret_cast<char*>(out + step.made);
            stream.avail_out = static_cast<unsigned>(outPiece);
            const int result = BZ2_bzDecompress(&stream);
            // libbz2 lowers avail_in by what it took: given 100 bytes with 30 left over, 70 are
            // added.
            step.taken += inPiece - stream.avail_in;
            step.made += outPiece - stream.avail_out;
            if (result == BZ_STREAM_END) {
                betweenStreams = afterStream = true;
                continue;
            }
            // On the first stream a wrong header is reported as such; once a stream has ended, the
            // same code means trailing bytes.
            if (result == BZ_DATA_ERROR_MAGIC && afterStream) {
                SetTrailingBytes();
                step.status = Status::Damaged;
                return step;
            }
            if (result != BZ_OK) {
                SetDamaged(ReasonOf(result));
                step.status = Status::Damaged;
                return step;
            }
            // Tested before the input's end: with a full buffer libbz2 may still hold decoded
            // bytes, and Truncated would be reported too early. The caller gets Going and calls
            // again.
            if (step.made == outSize) return step;
            if (step.taken == inSize) {
                if (inputEnds) step.status = Status::Truncated;
                return step;
            }
        }
    }

    void Restart() override
    {
        // libbz2 has no reset call, so the stream is ended and set up anew.
        Stop();
        Start();
        betweenStreams = afterStream = false;
    }

    const char* Name() const override { return "bzip2"; }

private:
    void Start()
    {
        stream = bz_stream{};
        started = BZ2_bzDecompressInit(&stream, 0, 0);
    }
    void Stop()
    {
        if (started == BZ_OK) BZ2_bzDecompressEnd(&stream);
        // Any value but BZ_OK marks that no stream is open, so a second Stop does not end it
        // twice.
        started = BZ_CONFIG_ERROR;
    }

    bz_stream stream{};
    int started = BZ_CONFIG_ERROR;
    bool betweenStreams = false;
    bool afterStream = false;  // a stream has ended, so a wrong header is trailing bytes
};

}  // namespace

std::unique_ptr<InputDecoder> MakeBzip2Decoder()
{
    return std::make_unique<Bzip2Decoder>();
}

}  // namespace Rozideve
