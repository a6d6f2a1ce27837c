// Media facts of a chapter beyond the project model's own fields, kept in the
// chapter's media information: the source's display aspect (filled from the
// probe) and the length of the chapter's encoded video (filled by the build, read
// by the menu writer for the title's chapter marks).
#pragma once

#include "core/title.h"

#include <string>

// 0 when unknown or square pixels.
void SetChapterDisplayAspect(Chapter& chapter, double aspect);
double GetChapterDisplayAspect(const Chapter& chapter);
// Parses a probe's "DAR 16:9" (or plain "16:9") text; 0 when there is none.
double ParseDisplayAspect(const std::wstring& text);

// Seconds of the chapter's encoded video; 0 before the build has encoded it.
void SetChapterDuration(Chapter& chapter, double seconds);
double GetChapterDuration(const Chapter& chapter);

// The "chapters" attribute of a title's <vob>: the start of every chapter in the
// joined title stream, "0:00.000,0:02.000,..." (h:mm:ss.fff past an hour).
std::wstring ChapterMarksText(const Title& title);
