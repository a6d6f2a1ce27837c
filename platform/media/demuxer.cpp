#include "platform/media/demuxer.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

std::unique_ptr<Demuxer> Demuxer::Open(const std::filesystem::path& file)
{
    std::unique_ptr<Demuxer> d(new Demuxer(file));
    if (!d->OpenContext() || d->StreamCount() == 0)
        return nullptr;
    d->m_originMicroseconds = 0;
    const AVFormatContext* c = d->m_context;
    bool found = false;
    for (unsigned i = 0; i < c->nb_streams; ++i) {
        const AVStream* s = c->streams[i];
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && s->start_time != AV_NOPTS_VALUE) {
            d->m_originMicroseconds = av_rescale_q(s->start_time, s->time_base, AV_TIME_BASE_Q);
            found = true;
            break;
        }
    }
    if (!found && c->start_time != AV_NOPTS_VALUE)
        d->m_originMicroseconds = c->start_time;
    // Measuring opens the file anew, and `c` with it.
    const bool namesLength = c->duration != AV_NOPTS_VALUE && c->duration > 0;
    if (c->duration_estimation_method == AVFMT_DURATION_FROM_PTS && !d->MeasureVideoEnd())
        return nullptr;
    if (!namesLength && !d->MeasureStreamedEnd())
        return nullptr;
    return d;
}

std::unique_ptr<Demuxer> Demuxer::OpenAt(const std::filesystem::path& file, std::int64_t byte)
{
    std::unique_ptr<Demuxer> d(new Demuxer(file));
    d->m_startByte = std::max<std::int64_t>(0, byte);
    if (!d->OpenContext() || d->StreamCount() == 0)
        return nullptr;
    return d;
}

// A program stream stamps only the frames that open a packet, and the container
// library's length ends at the last stamped one: the frames after it would never
// be shown or reached by a seek. The tail of the video is read once to find
// where its last frame really ends; then the file is opened anew at its start.
bool Demuxer::MeasureVideoEnd()
{
    const int video = FirstVideoStream();
    const AVStream* s = Stream(video);
    if (!s || m_context->duration == AV_NOPTS_VALUE || m_context->duration <= 0)
        return true;
    const std::int64_t fileStart = m_context->start_time != AV_NOPTS_VALUE ? m_context->start_time : 0;
    const std::int64_t lastStamped =
        av_rescale_q(fileStart + m_context->duration, AV_TIME_BASE_Q, s->time_base);
    const std::int64_t frameStep = FrameStep(video);
    if (av_seek_frame(m_context, video, lastStamped, AVSEEK_FLAG_BACKWARD) < 0)
        return true;
    // The tail's frames are shown one after another from the earliest stamped
    // one, so they end no sooner than that stamp plus one step per frame.
    std::int64_t end = AV_NOPTS_VALUE, earliest = AV_NOPTS_VALUE;
    std::int64_t frames = 0;
    AVPacket* packet = av_packet_alloc();
    while (packet && Read(video, packet) == 0) {
        ++frames;
        if (packet->pts != AV_NOPTS_VALUE) {
            end = std::max(end, packet->pts + (packet->duration > 0 ? packet->duration : frameStep));
            earliest = earliest == AV_NOPTS_VALUE ? packet->pts : std::min(earliest, packet->pts);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (earliest != AV_NOPTS_VALUE)
        end = std::max(end, earliest + frames * frameStep);
    if (end != AV_NOPTS_VALUE)
        m_measuredEnd = av_rescale_q(end, s->time_base, AVRational{1, 10000000}) - fileStart * 10;
    return Rewind();
}

// A file written as a stream (a live or browser recording, a piped WebM) names
// no length. Its packets from a byte near the end are read once to find where
// the last one ends, from a larger tail when that byte held none; then the
// file is opened anew at its start.
bool Demuxer::MeasureStreamedEnd()
{
    const std::int64_t size = m_context->pb ? avio_size(m_context->pb) : -1;
    if (size <= 0)
        return true;
    const std::int64_t fileStart = m_context->start_time != AV_NOPTS_VALUE ? m_context->start_time : 0;
    REFERENCE_TIME end = 0;
    AVPacket* packet = av_packet_alloc();
    for (std::int64_t tail = std::int64_t{1} << 20; packet && end == 0; tail *= 4) {
        const std::int64_t from = std::max<std::int64_t>(0, size - tail);
        if (av_seek_frame(m_context, -1, from, AVSEEK_FLAG_BYTE) < 0)
            break;
        while (av_read_frame(m_context, packet) == 0) {
            const AVStream* s = m_context->streams[packet->stream_index];
            if (packet->pts != AV_NOPTS_VALUE) {
                const std::int64_t last = packet->pts + (packet->duration > 0 ? packet->duration : 0);
                end = std::max<REFERENCE_TIME>(end, av_rescale_q(last, s->time_base, AVRational{1, 10000000}));
            }
            av_packet_unref(packet);
        }
        if (from == 0)
            break;
    }
    av_packet_free(&packet);
    if (end > 0)
        m_measuredEnd = end - fileStart * 10;
    return Rewind();
}

bool Demuxer::OpenContext()
{
    av_log_set_level(AV_LOG_QUIET);
    AVDictionary* options = nullptr;
    if (m_startByte > 0)
        av_dict_set_int(&options, "skip_initial_bytes", m_startByte, 0);
    const int opened = avformat_open_input(&m_context, m_file.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        m_context = nullptr;
        return false;
    }
    if (avformat_find_stream_info(m_context, nullptr) < 0) {
        avformat_close_input(&m_context);
        return false;
    }
    return true;
}

Demuxer::~Demuxer()
{
    if (m_context)
        avformat_close_input(&m_context);
}

int Demuxer::StreamCount() const { return m_context ? static_cast<int>(m_context->nb_streams) : 0; }

const AVStream* Demuxer::Stream(int index) const
{
    return index >= 0 && index < StreamCount() ? m_context->streams[index] : nullptr;
}

std::int64_t Demuxer::Origin(int stream) const
{
    const AVStream* s = Stream(stream);
    if (!s)
        return 0;
    return av_rescale_q(m_originMicroseconds, AV_TIME_BASE_Q, s->time_base);
}

REFERENCE_TIME Demuxer::Duration() const
{
    if (!m_context)
        return 0;
    if (m_context->duration != AV_NOPTS_VALUE && m_context->duration > 0)
        return std::max<REFERENCE_TIME>(m_context->duration * 10, m_measuredEnd);
    REFERENCE_TIME longest = 0;
    for (unsigned i = 0; i < m_context->nb_streams; ++i) {
        const AVStream* s = m_context->streams[i];
        if (s->duration != AV_NOPTS_VALUE)
            longest = std::max<REFERENCE_TIME>(longest, av_rescale_q(s->duration, s->time_base, AVRational{1, 10000000}));
    }
    return std::max(longest, m_measuredEnd);
}

int Demuxer::Read(int stream, AVPacket* packet)
{
    if (!m_context)
        return AVERROR_EOF;
    for (;;) {
        int r = av_read_frame(m_context, packet);
        if (r < 0)
            return r;
        if (packet->stream_index == stream)
            return 0;
        av_packet_unref(packet);
    }
}

bool Demuxer::SeekBefore(int stream, std::int64_t ts)
{
    return m_context && av_seek_frame(m_context, stream, ts, AVSEEK_FLAG_BACKWARD) >= 0;
}

bool Demuxer::SeekAsEncoder(std::int64_t microseconds)
{
    if (!m_context)
        return false;
    std::int64_t ts = microseconds + StartMicroseconds();
    if (!(m_context->iformat->flags & AVFMT_SEEK_TO_PTS)) {
        const AVStream* const* streams = m_context->streams;
        if (std::any_of(streams, streams + m_context->nb_streams,
                        [](const AVStream* s) { return s->codecpar->video_delay > 0; }))
            ts -= 3 * AV_TIME_BASE / 23;
    }
    return avformat_seek_file(m_context, -1, INT64_MIN, ts, ts, 0) >= 0;
}

std::int64_t Demuxer::BytePosition() const
{
    return m_context && m_context->pb ? avio_tell(m_context->pb) : -1;
}

bool Demuxer::Rewind()
{
    if (m_context)
        avformat_close_input(&m_context);
    return OpenContext();
}

std::int64_t Demuxer::StartMicroseconds() const
{
    return m_context && m_context->start_time != AV_NOPTS_VALUE ? m_context->start_time : 0;
}

int Demuxer::FirstVideoStream() const
{
    for (int i = 0; i < StreamCount(); ++i)
        if (m_context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return i;
    return -1;
}

bool Demuxer::TimestampsMayJump() const
{
    return m_context && (m_context->iformat->flags & AVFMT_TS_DISCONT);
}

std::int64_t Demuxer::FrameStep(int stream) const
{
    const AVStream* s = Stream(stream);
    if (!s)
        return 0;
    AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    return rate.num > 0 ? av_rescale_q(1, av_inv_q(rate), s->time_base) : 0;
}

StreamShape Demuxer::Shape(int stream) const
{
    StreamShape shape;
    const AVStream* s = Stream(stream);
    if (!s)
        return shape;
    // The container's aspect wins over the stream's where both are set.
    AVRational sar = s->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0)
        sar = s->codecpar->sample_aspect_ratio;
    if (sar.num > 0 && sar.den > 0)
        av_reduce(&shape.aspectNum, &shape.aspectDen, sar.num, sar.den, 1 << 20);
    // The display matrix turns counter-clockwise; pictures are turned back the
    // other way, to the nearest quarter.
    const std::uint8_t* matrix = av_stream_get_side_data(s, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (matrix) {
        double angle = av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
        if (!std::isnan(angle)) {
            long quarters = std::lround(-angle / 90.0);
            shape.quarterTurns = static_cast<int>(((quarters % 4) + 4) % 4);
        }
    }
    return shape;
}
