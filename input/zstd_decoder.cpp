// zstd through libzstd's streaming decoder, which goes on from one frame to
// the next (skippable frames included) by itself.

#include <zstd.h>
#include <zstd_errors.h>

#include "input/input_decoder.h"

namespace Rozideve {

namespace {

class ZstdDecoder final : public InputDecoder {
public:
    ZstdDecoder() : context(ZSTD_createDCtx()) {}
    ~ZstdDecoder() override { ZSTD_freeDCtx(context); }
    ZstdDecoder(const ZstdDecoder&) = delete;
    ZstdDecoder& operator=(const ZstdDecoder&) = delete;

    Step Decode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, bool inputEnds) override
    {
        Step step;
        if (!context) {
            SetDamaged("out of memory");
            step.status = Status::Damaged;
            return step;
        }
        ZSTD_inBuffer input{in, inSize, 0};
        ZSTD_outBuffer output{out, outSize, 0};
        for (;;) {
            const size_t before = input.pos + output.pos;
            const size_t result = ZSTD_decompressStream(context, &output, &input);
            step.taken = input.pos;
            step.made = output.pos;
            if (ZSTD_isError(result)) {
                if (ZSTD_getErrorCode(result) == ZSTD_error_frameParameter_windowTooLarge) {
                    // Not damage: zstd --long=28 and up writes such frames, and
                    // the zstd program refuses them as well without --long.
                    problem =
                        "the zstd data was compressed with --long and needs more memory than is allowed; "
                        "decompress it with zstd -d --long=31 first";
                } else if (ZSTD_getErrorCode(result) == ZSTD_error_prefix_unknown && afterFrame) {
                    SetTrailingBytes();
                } else {
                    SetDamaged(ZSTD_getErrorName(result));
                }
                step.status = Status::Damaged;
                return step;
            }
            // 0: a frame ended and is fully written out. A call that could
            // do nothing answers how many bytes the next frame's header needs.
            if (input.pos + output.pos != before) {
                atFrameEnd = result == 0;
                afterFrame = afterFrame || atFrameEnd;
            }
            if (output.pos == output.size) return step;
            if (input.pos == input.size) {
                if (inputEnds) step.status = atFrameEnd ? Status::Finished : Status::Truncated;
                return step;
            }
        }
    }

    void Restart() override
    {
        if (context) ZSTD_DCtx_reset(context, ZSTD_reset_session_only);
        atFrameEnd = true;
        afterFrame = false;
    }

    const char* Name() const override { return "zstd"; }

private:
    ZSTD_DCtx* context;
    bool atFrameEnd = true;
    bool afterFrame = false;  // a frame has ended, so an unknown one is trailing bytes
};

}  // namespace

std::unique_ptr<InputDecoder> MakeZstdDecoder()
{
    return std::make_unique<ZstdDecoder>();
}

}  // namespace Rozideve
