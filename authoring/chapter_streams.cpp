#include "authoring/chapter_streams.h"

#include "core/title.h"
#include "platform/media/stream_starts.h"
#include "platform/system/utf8.h"

ChapterStreams ReadChapterStreams(const Chapter& chapter)
{
    const StreamStarts starts = ReadStreamStarts(WidePath(chapter.m_sourceFile.GetString()));
    const auto startOf = [&starts](int stream) {
        return stream >= 0 && static_cast<size_t>(stream) < starts.streams.size() ? starts.streams[stream]
                                                                                    : std::nullopt;
    };
    ChapterStreams streams;
    streams.unseekable = starts.timestampsMayJump;
    // The encoder reading the video alone starts its clock at the first
    // picture where the timestamps may jump, elsewhere at the file's start,
    // repeating the first picture up to the first picture's time.
    const auto picture = starts.timestampsMayJump ? startOf(chapter.m_videoStream) : std::optional(starts.file);
    const auto sound = startOf(chapter.m_audioStream);
    if (starts.read && picture && sound)
        streams.soundDelay = *sound - *picture;
    return streams;
}
