/*
 * Tells whether a decoded frame carries its own stamp and how long it stays on screen.
 */
#include "platform/media/frame_stamps.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

bool HasOwnStamp(const AVFrame* frame)
{
    return frame->pts != AV_NOPTS_VALUE;
}

std::int64_t ShownFor(const AVCodecContext* codec, const AVFrame* frame, std::int64_t fallbackStep)
{
    std::int64_t step = fallbackStep;
    if (codec->framerate.num > 0 && codec->framerate.den > 0 && codec->pkt_timebase.num > 0)
        step = av_rescale_q(1, av_inv_q(codec->framerate), codec->pkt_timebase);
    step = std::max<std::int64_t>(1, step);
    // For example, at step 3003 a repeat_pict of 2 gives 3003 + 3003 = 6006 ticks, and a negative
    // count adds nothing.
    return step + step * std::max(0, frame->repeat_pict) / 2;
}
