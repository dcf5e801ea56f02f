// xz through liblzma, which joins concatenated streams and skips the padding
// between them itself; it learns that the input has ended from LZMA_FINISH.

#include <lzma.h>

#include <cstdint>

#include "input/input_decoder.h"

namespace Rozideve {

namespace {

// liblzma has no message texts; these are the xz program's.
const char* ReasonOf(lzma_ret result)
{
    switch (result) {
        case LZMA_MEM_ERROR:
            return "memory allocation failed";
        case LZMA_FORMAT_ERROR:
            return "file format not recognized";
        case LZMA_OPTIONS_ERROR:
            return "unsupported options";
        case LZMA_DATA_ERROR:
            return "compressed data is corrupt";
        default:
            return "internal error";
    }
}

class XzDecoder final : public InputDecoder {
public:
    XzDecoder() { Restart(); }
    ~XzDecoder() override { lzma_end(&stream); }
    XzDecoder(const XzDecoder&) = delete;
    XzDecoder& operator=(const XzDecoder&) = delete;

    Step Decode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, bool inputEnds) override
    {
        Step step;
        if (started != LZMA_OK) {
            SetDamaged(ReasonOf(started));
            step.status = Status::Damaged;
            return step;
        }
        for (;;) {
            stream.next_in = in + step.taken;
            stream.avail_in = inSize - step.taken;
            stream.next_out = out + step.made;
            stream.avail_out = outSize - step.made;
            const lzma_ret result = lzma_code(&stream, inputEnds ? LZMA_FINISH : LZMA_RUN);
            const size_t taken = inSize - step.taken - stream.avail_in;
            const size_t made = outSize - step.made - stream.avail_out;
            step.taken += taken;
            step.made += made;
            if (result == LZMA_STREAM_END) {
                step.status = Status::Finished;
                return step;
            }
            // LZMA_BUF_ERROR: a second call in a row that could do nothing.
            if (result != LZMA_OK && result != LZMA_BUF_ERROR) {
                SetDamaged(ReasonOf(result));
                step.status = Status::Damaged;
                return step;
            }
            if (step.made == outSize) return step;
            if (step.taken == inSize) {
                if (!inputEnds) return step;
                // At the end it takes a call without progress to be sure.
                if (result == LZMA_BUF_ERROR) {
                    step.status = Status::Truncated;
                    return step;
                }
            }
        }
    }

    void Restart() override
    {
        // No memory limit: the file's own dictionary size decides, as for xz.
        started = lzma_stream_decoder(&stream, UINT64_MAX, LZMA_CONCATENATED);
    }

    const char* Name() const override { return "xz"; }

private:
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_ret started = LZMA_OK;
};

}  // namespace

std::unique_ptr<InputDecoder> MakeXzDecoder()
{
    return std::make_unique<XzDecoder>();
}

}  // namespace Rozideve
