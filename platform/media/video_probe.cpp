#include "platform/media/video_probe.h"

#include "platform/media/demuxer.h"
#include "platform/media/frames_from_byte.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

constexpr AVRational kMicroseconds{1, 1000000};
constexpr AVRational kPosition{1, 10000000};
// How far before a target successive landings start, in seconds; after the
// last, the file is read from its start.
constexpr double kLandingMargins[] = {0, 1, 4, 16};
// Packets read past the target when the container gives no decoding times:
// enough for any reordering of frames.
constexpr int kReorderReach = 64;
// Seeks in containers whose timestamps may jump start this far before the key
// frame, so that a landing a little late still finds it.
constexpr double kJumpyLandingMargin = 1.0;
// The gap left before a frame's time, so that rounding a time to microseconds
// never loses the frame or takes the one before.
constexpr std::int64_t kFrameGapMicroseconds = 1000;

struct PacketTime {
    std::int64_t pts;
    bool key;
    // The container found data of the packet lost or damaged.
    bool corrupt;
    // Its place in decoding order, and its decoding time (none when not told).
    std::size_t order;
    std::int64_t dts;
};

// The packets of one landing, from its first key frame to past the target.
struct Landing {
    // In decoding order until sorted for display.
    std::vector<PacketTime> packets;
    bool reachedEnd = false;
    std::int64_t lastDuration = 0;
    // Some frames carry no time of their own: their times are guesses that
    // depend on where decoding started.
    bool untimed = false;
};

// Whether frames were lost between the packet at `from` in decoding order and
// the last one read: where a container loses whole packets (a gap in a
// transport stream) it leaves no packet and no flag, only a jump in the
// decoding times of more than two frames. Frames decoded across it are built
// on pictures that are not there, and a reader's guesses at their times go
// wrong with them.
bool FramesLostAfter(const std::vector<PacketTime>& packets, std::size_t from, std::int64_t frameStep)
{
    if (frameStep <= 0)
        return false;
    std::int64_t lastDts = AV_NOPTS_VALUE;
    std::int64_t packetsSince = 0;
    for (std::size_t i = from; i < packets.size(); ++i) {
        ++packetsSince;
        if (packets[i].dts == AV_NOPTS_VALUE)
            continue;
        if (lastDts != AV_NOPTS_VALUE && packets[i].dts - lastDts > 2 * frameStep * packetsSince)
            return true;
        lastDts = packets[i].dts;
        packetsSince = 0;
    }
    return false;
}

// The frame found by counting from a byte; none past the last frame.
std::optional<FrameLocation> ByteLocation(std::int64_t byte, const FramesFromByte& frames)
{
    if (frames.pastEnd)
        return std::nullopt;
    FrameLocation location;
    location.startByte = byte;
    location.framesBefore = frames.before;
    return location;
}

} // namespace

std::unique_ptr<VideoProbe> VideoProbe::Open(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return nullptr;
    std::unique_ptr<Demuxer> demuxer = Demuxer::Open(file);
    if (!demuxer)
        return nullptr;
    int stream = demuxer->FirstVideoStream();
    const AVStream* s = demuxer->Stream(stream);
    if (!s || s->codecpar->width <= 0 || s->codecpar->height <= 0)
        return nullptr;
    return std::unique_ptr<VideoProbe>(new VideoProbe(std::move(demuxer), stream));
}

VideoProbe::VideoProbe(std::unique_ptr<Demuxer> demuxer, int stream) : m_demuxer(std::move(demuxer)), m_stream(stream)
{
}

VideoProbe::~VideoProbe() = default;

VideoDisplaySize VideoProbe::DisplaySize() const
{
    const AVCodecParameters* codec = m_demuxer->Stream(m_stream)->codecpar;
    SIZE shown = ShownSize(codec->width, codec->height, m_demuxer->Shape(m_stream));
    return {shown.cx, shown.cy};
}

bool VideoProbe::SquarePixels() const
{
    const StreamShape shape = m_demuxer->Shape(m_stream);
    return shape.aspectNum == shape.aspectDen;
}

std::optional<FrameLocation> VideoProbe::LocateFrame(double seconds)
{
    const AVStream* s = m_demuxer->Stream(m_stream);
    const AVRational base = s->time_base;
    const std::int64_t origin = m_demuxer->Origin(m_stream);
    const REFERENCE_TIME position = std::llround(std::max(0.0, seconds) * 1e7);
    // Rounded down: a time in the second half of a frame still shows that frame.
    const std::int64_t target = origin + av_rescale_q_rnd(position, kPosition, base, AV_ROUND_DOWN);

    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return std::nullopt;
    // Reads one landing: skips to its first key frame, then takes packet times
    // until no later packet can show at or before the target.
    auto land = [&](bool fromStart, Landing* out) {
        bool keySeen = false;
        int pastTarget = 0;
        for (;;) {
            if (m_demuxer->Read(m_stream, packet) < 0) {
                out->reachedEnd = true;
                break;
            }
            if (packet->pts == AV_NOPTS_VALUE)
                out->untimed = true;
            std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            std::int64_t dts = packet->dts;
            bool key = packet->flags & AV_PKT_FLAG_KEY;
            bool corrupt = packet->flags & AV_PKT_FLAG_CORRUPT;
            std::int64_t duration = packet->duration;
            av_packet_unref(packet);
            if (pts == AV_NOPTS_VALUE)
                continue;
            if (!keySeen && !key) {
                if (pts > target && !fromStart)
                    return false;
                continue;
            }
            if (!keySeen && pts > target && !fromStart)
                return false;  // late: the key frame found lies beyond the target
            keySeen = true;
            out->packets.push_back({pts, key, corrupt, out->packets.size(), dts});
            out->lastDuration = duration;
            if (dts != AV_NOPTS_VALUE && dts > target)
                break;
            if (pts > target && ++pastTarget > kReorderReach)
                break;
        }
        return keySeen;
    };

    Landing landing;
    bool landed = false;
    for (double margin : kLandingMargins) {
        std::int64_t seekTs = target - av_rescale_q(std::llround(margin * 1e6), kMicroseconds, base);
        landing = Landing{};
        if (m_demuxer->SeekBefore(m_stream, seekTs) && land(false, &landing)) {
            landed = true;
            break;
        }
    }
    if (!landed) {
        landing = Landing{};
        landed = m_demuxer->Rewind() && land(true, &landing);
    }
    av_packet_free(&packet);
    if (!landed || landing.packets.empty())
        return std::nullopt;

    const std::int64_t start = m_demuxer->StartMicroseconds();
    if (landing.untimed)
        return LocateByCount(target);

    std::vector<PacketTime>& packets = landing.packets;
    const std::vector<PacketTime> decodingOrder = packets;
    // In presentation order; the frame shown is the last at or before the target.
    std::stable_sort(packets.begin(), packets.end(), [](const PacketTime& a, const PacketTime& b) { return a.pts < b.pts; });
    auto after = std::upper_bound(packets.begin(), packets.end(), target,
                                  [](std::int64_t t, const PacketTime& p) { return t < p.pts; });
    auto shown = after == packets.begin() ? packets.begin() : after - 1;
    if (landing.reachedEnd && after == packets.end()) {
        // Past the last frame: only while that frame is still on screen.
        std::int64_t duration = landing.lastDuration;
        if (duration <= 0)
            duration = std::max<std::int64_t>(1, m_demuxer->FrameStep(m_stream));
        if (target >= shown->pts + duration)
            return std::nullopt;
    }
    auto keyFrame = shown;
    while (!keyFrame->key && keyFrame != packets.begin())
        --keyFrame;
    const std::int64_t key = keyFrame->pts;
    // Data lost between the key frame and the frame leaves the frame decoded
    // from what is not there: a broken picture, which is no frame at all.
    if (std::any_of(keyFrame, shown + 1, [](const PacketTime& p) { return p.corrupt; }))
        return std::nullopt;
    if (m_demuxer->TimestampsMayJump() && FramesLostAfter(decodingOrder, keyFrame->order, m_demuxer->FrameStep(m_stream)))
        return std::nullopt;

    // Rounded down, so the key frame is not earlier than the seek; a reader
    // turns the time back into the stream's units to the nearest, which is the
    // key frame's own time.
    std::int64_t seek = av_rescale_q_rnd(key, base, kMicroseconds, AV_ROUND_DOWN) - start;
    if (m_demuxer->TimestampsMayJump())
        seek -= std::llround(kJumpyLandingMargin * 1e6);
    seek = EncoderSeek(std::max<std::int64_t>(0, seek), key);
    // Without a seek the encoder starts the clock of these containers at the
    // video (the one stream it reads), however early another stream starts.
    const std::int64_t clockStart =
        seek == 0 && m_demuxer->TimestampsMayJump() ? std::max(start, m_demuxer->OriginMicroseconds()) : start;

    auto microseconds = [&](std::int64_t ts) { return av_rescale_q(ts, base, kMicroseconds) - clockStart; };
    std::int64_t frame = microseconds(shown->pts);
    std::int64_t gap = kFrameGapMicroseconds;
    if (shown != packets.begin())
        gap = std::min(gap, (frame - microseconds((shown - 1)->pts)) / 2);
    FrameLocation location;
    location.seek = seek;
    location.first = std::max<std::int64_t>(0, frame - std::max<std::int64_t>(gap, 1));
    return location;
}

std::int64_t VideoProbe::EncoderSeek(std::int64_t seek, std::int64_t key)
{
    if (seek <= 0)
        return 0;
    // Opened anew, as the encoder opens it.
    std::unique_ptr<Demuxer> encoderView = Demuxer::Open(m_demuxer->File());
    if (!encoderView)
        return 0;
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return 0;
    std::int64_t found = 0;
    for (double margin : kLandingMargins) {
        const std::int64_t tried = seek - std::llround(margin * 1e6);
        if (tried <= 0)
            break;
        // A seek that fails leaves the encoder reading on from wherever its
        // look at the file's streams stopped.
        bool lands = false;
        if (encoderView->SeekAsEncoder(tried)) {
            while (encoderView->Read(m_stream, packet) == 0) {
                const bool isKey = packet->flags & AV_PKT_FLAG_KEY;
                const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
                av_packet_unref(packet);
                if (isKey) {
                    lands = pts != AV_NOPTS_VALUE && pts <= key;
                    break;
                }
            }
        }
        if (lands) {
            found = tried;
            break;
        }
    }
    av_packet_free(&packet);
    return found;
}

std::optional<FrameLocation> VideoProbe::LocateByCount(std::int64_t target)
{
    const AVRational base = m_demuxer->Stream(m_stream)->time_base;
    const std::int64_t targetMicroseconds = av_rescale_q(target, base, kMicroseconds);
    // A seek by the stream's stamps only finds a byte to start from; the frame
    // is then found by decoding from there, as the reader will.
    std::int64_t tried = -1;
    for (double margin : kLandingMargins) {
        std::int64_t seekTs = target - av_rescale_q(std::llround(margin * 1e6), kMicroseconds, base);
        if (!m_demuxer->SeekBefore(m_stream, seekTs))
            continue;
        const std::int64_t byte = m_demuxer->BytePosition();
        if (byte < 0 || byte == tried)
            continue;
        tried = byte;
        if (std::optional<FramesFromByte> frames = CountFramesFromByte(m_demuxer->File(), byte, targetMicroseconds))
            return ByteLocation(byte, *frames);
    }
    std::optional<FramesFromByte> frames = CountFramesFromByte(m_demuxer->File(), 0, targetMicroseconds);
    if (!frames)
        return std::nullopt;
    return ByteLocation(0, *frames);
}

bool ProbeVideoDisplaySize(const std::filesystem::path& file, VideoDisplaySize* size)
{
    std::unique_ptr<VideoProbe> probe = VideoProbe::Open(file);
    if (!probe || !size)
        return false;
    *size = probe->DisplaySize();
    return true;
}
