// One row of the title and chapter list: a title row (chapter index -1) or a
// chapter row, with what the list draws for it.
#pragma once

#include "core/title.h"

#include <array>
#include <string>

// Hit codes of the parts of a row; also the index of each button's state.
enum TreeHit : int {
    kHitNone = 0,
    kHitRow = 1,
    kHitDeleteTitle = 2,
    kHitTitleUp = 3,
    kHitTitleDown = 4,
    kHitExpand = 5,
    kHitAddChapter = 6,
    kHitChapterUp = 7,
    kHitChapterDown = 8,
    kHitDeleteChapter = 9,
    kHitEditChapter = 10,
    kHitTitleName = 11,
    kHitChapterName = 12,
};

// Button states: 0 normal, 1 hover, 3 disabled; the expand button 0 collapsed,
// 1 collapsed and hovered, 4 expanded, 5 expanded and hovered.
constexpr int kButtonDisabled = 3;

class CTitleItem : public Title, public Chapter {
public:
    virtual ~CTitleItem() = default;

    int TitleId() const { return Title::m_id; }
    int ChapterIndex() const { return Chapter::m_id; }

    std::array<int, 13> buttons{};
    bool isTitle = false;
    bool expanded = false;
    bool selected = false;
    int rowState = 0;          // 0 normal, 1 hover
    int chapterCount = 0;      // title rows
    int duration = 0;          // seconds: the title's sum, or the chapter's own
    std::wstring summary;      // chapter rows: the probe's summary
    int key = -1;              // the job document's key of the row shown
};
