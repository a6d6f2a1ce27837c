// Times of decoded frames where a stream stamps only some of them (a program
// stream stamps the frame that opens a packet). The container library times
// the other frames from the stamps before them; where reading began in the
// middle of a packet it counts the packet's leftover bytes as a frame, and its
// times are a frame late until the next stamp. Such leading frames are timed
// back from the first frame that carries a stamp of its own.
#pragma once

#include <cstdint>

struct AVCodecContext;
struct AVFrame;

// Whether the frame's own packet carried its time.
bool HasOwnStamp(const AVFrame* frame);

// How long the frame is shown, in the decoder's packet time base: a frame at
// the decoder's rate (`fallbackStep` while that is unknown), half a frame more
// per repeated field.
std::int64_t ShownFor(const AVCodecContext* codec, const AVFrame* frame, std::int64_t fallbackStep);
