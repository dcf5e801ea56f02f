// gzip through zlib's inflate. A member's end is a place where the input may
// end; bgzip's files are many members, the last one empty.

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <string>

#include "input/input_decoder.h"

namespace Rozideve {

namespace {

// zlib counts in unsigned int; larger pieces go in several calls.
constexpr size_t kMostPerCall = UINT_MAX;

class GzipDecoder final : public InputDecoder {
public:
    GzipDecoder()
    {
        // 16 + the largest window: gzip framing only, any window size.
        ready = inflateInit2(&stream, 16 + MAX_WBITS) == Z_OK;
        if (!ready) SetDamaged("zlib could not start (out of memory)");
    }
    ~GzipDecoder() override
    {
        if (ready) inflateEnd(&stream);
    }
    GzipDecoder(const GzipDecoder&) = delete;
    GzipDecoder& operator=(const GzipDecoder&) = delete;

    Step Decode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, bool inputEnds) override
    {
        Step step;
        if (!ready) {
            step.status = Status::Damaged;
            return step;
        }
        for (;;) {
            if (betweenMembers) {
                if (step.taken == inSize) {
                    if (inputEnds) step.status = Status::Finished;
                    return step;
                }
                if (in[step.taken] != 0x1f || (step.taken + 1 < inSize && in[step.taken + 1] != 0x8b)) {
                    SetTrailingBytes();
                    step.status = Status::Damaged;
                    return step;
                }
                inflateReset(&stream);
                betweenMembers = false;
            }
            const size_t inPiece = std::min(inSize - step.taken, kMostPerCall);
            const size_t outPiece = std::min(outSize - step.made, kMostPerCall);
            stream.next_in = const_cast<Bytef*>(in + step.taken);
            stream.avail_in = static_cast<uInt>(inPiece);
            stream.next_out = out + step.made;
            stream.avail_out = static_cast<uInt>(outPiece);
            const int result = inflate(&stream, Z_NO_FLUSH);
            step.taken += inPiece - stream.avail_in;
            step.made += outPiece - stream.avail_out;
            if (result == Z_STREAM_END) {
                betweenMembers = true;
                continue;
            }
            if (result != Z_OK && result != Z_BUF_ERROR) {
                SetDamaged(result == Z_MEM_ERROR ? "out of memory"
                           : stream.msg          ? stream.msg
                                                 : "zlib error " + std::to_string(result));
                step.status = Status::Damaged;
                return step;
            }
            if (step.made == outSize) return step;
            // Not full, so inflate took every byte it was given and wants more.
            if (step.taken == inSize) {
                if (inputEnds) step.status = Status::Truncated;
                return step;
            }
        }
    }

    void Restart() override
    {
        if (ready) inflateReset(&stream);
        betweenMembers = false;
    }

    const char* Name() const override { return "gzip"; }

private:
    z_stream stream{};
    bool ready = false;
    bool betweenMembers = false;
};

}  // namespace

std::unique_ptr<InputDecoder> MakeGzipDecoder()
{
    return std::make_unique<GzipDecoder>();
}

}  // namespace Rozideve
