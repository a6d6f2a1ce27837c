#include "platform/media/stream_starts.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <memory>
#include <vector>

namespace {
struct ContextClose {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// Each stream's decoder options; the decoders leave in them what they did not
// take.
struct StreamOptions {
    std::vector<AVDictionary*> dictionaries;
    explicit StreamOptions(unsigned streams) : dictionaries(streams, nullptr) {}
    StreamOptions(const StreamOptions&) = delete;
    StreamOptions& operator=(const StreamOptions&) = delete;
    ~StreamOptions()
    {
        for (AVDictionary*& each : dictionaries)
            av_dict_free(&each);
    }
};
} // namespace

StreamStarts ReadStreamStarts(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return {};
    // Once: files are read on several threads at a time.
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, file.c_str(), nullptr, nullptr) < 0)
        return {};
    const std::unique_ptr<AVFormatContext, ContextClose> context(opened);
    // Some containers (transport streams) tell the starts only once their
    // first packets have been read. Program and transport streams carry each
    // packet's times in the packet, so their pictures need decoding by key
    // frames only, which is most of what the look at them costs; elsewhere a
    // start may follow from the order the decoder finds the pictures in.
    const bool timesInPackets = (context->iformat->flags & AVFMT_TS_DISCONT) != 0;
    StreamOptions options(context->nb_streams);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (timesInPackets && context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            av_dict_set(&options.dictionaries[i], "skip_frame", "nokey", 0);
    }
    if (avformat_find_stream_info(context.get(), options.dictionaries.data()) < 0)
        return {};
    StreamStarts starts;
    starts.read = true;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (stream->start_time == AV_NOPTS_VALUE)
            starts.streams.emplace_back();
        else
            starts.streams.emplace_back(static_cast<double>(stream->start_time) * av_q2d(stream->time_base));
    }
    if (context->start_time != AV_NOPTS_VALUE)
        starts.file = static_cast<double>(context->start_time) / AV_TIME_BASE;
    starts.timestampsMayJump = timesInPackets;
    return starts;
}
