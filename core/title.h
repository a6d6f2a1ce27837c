// One DVD title and its chapters: the titles of a job and the data of the title tree.
#pragma once

#include "core/setting_choices.h"
#include "core/zntstring.h"

#include <cstdint>
#include <memory>
#include <vector>

// Room for media details beside a chapter; copied with it, not read by the build.
struct SourceMediaInfo {
    ZntString::CString text1;
    ZntString::CString text2;
    std::int32_t numbers1[2] = {};
    std::int32_t numbers2[5] = {};
    std::uint8_t flags[2] = {};
    std::int32_t numbers3[5] = {};
    std::int32_t numbers4[2] = {};
    ZntString::CString text3;
    std::int32_t numbers5[2] = {};
};

// One source file of a title.
class Chapter {
public:
    int m_id = -1;                   // 0-based position within its title
    ZntString::CString m_name;       // label of the chapter
    ZntString::CString m_sourceFile; // full path of the media file
    SourceMediaInfo m_mediaInfo;
    bool m_matroska = false;
    int m_videoStream = 0;
    int m_audioStream = 0;
    int m_width = 0;                 // source frame size, 0 when unknown
    int m_height = 0;
    int m_channels = 0;              // audio channel count of the source
    float m_frameRate = 29.97f;
    FieldOrder m_fieldOrder = FieldOrder::Progressive;
};

class Title {
public:
    Title() = default;
    // Copies every field; the chapters are copied as new Chapters, because each
    // Title owns the Chapters it holds.
    Title(const Title& other);
    Title& operator=(const Title& other);
    virtual ~Title() = default;

    int m_id = -1;                     // 0-based position in the project
    ZntString::CString m_name;         // shown on the menu
    ZntString::CString m_snapshot;     // path of the thumbnail picture
    std::vector<std::unique_ptr<Chapter>> m_chapters;
    // Set by the build's format rule.
    float m_frameRate = 0.0f;
    int m_height = 0;
    int m_width = 0;
    int m_gopLength = 0;
    TvStandard m_standard = TvStandard::Pal;
    bool m_film = false;
};
