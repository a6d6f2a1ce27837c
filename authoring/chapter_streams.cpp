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
    // The encoder starts its clock at the first picture where it reads an
    // unpacked track, which keeps no times of the file, or where the
    // timestamps may jump; elsewhere at the file's start, repeating the first
    // picture up to the first picture's time.
    const bool clockAtPicture = chapter.m_matroska || starts.timestampsMayJump;
    const auto picture = clockAtPicture ? startOf(chapter.m_videoStream) : std::optional(starts.file);
    const auto sound = startOf(chapter.m_audioStream);
    if (starts.read && picture && sound)
        streams.soundDelay = *sound - *picture;
    return streams;
}
