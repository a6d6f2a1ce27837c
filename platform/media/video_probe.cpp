#include "platform/media/video_probe.h"

#include "platform/media/demuxer.h"

extern "C" {
#include <libavformat/avformat.h>
}

bool ProbeVideoDisplaySize(const std::filesystem::path& file, VideoDisplaySize* size)
{
    std::unique_ptr<Demuxer> demuxer = Demuxer::Open(file);
    if (!demuxer || !size)
        return false;
    for (int i = 0; i < demuxer->StreamCount(); ++i) {
        const AVCodecParameters* codec = demuxer->Stream(i)->codecpar;
        if (codec->codec_type != AVMEDIA_TYPE_VIDEO || codec->width <= 0 || codec->height <= 0)
            continue;
        // The container's aspect wins over the stream's where both are set.
        AVRational sar = demuxer->Stream(i)->sample_aspect_ratio;
        if (sar.num <= 0 || sar.den <= 0)
            sar = codec->sample_aspect_ratio;
        std::int64_t width = codec->width;
        if (sar.num > 0 && sar.den > 0)
            width = (width * sar.num + sar.den / 2) / sar.den;
        size->width = static_cast<int>(width);
        size->height = codec->height;
        return true;
    }
    return false;
}
