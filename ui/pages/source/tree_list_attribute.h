// How the title and chapter list looks, read from its skin section: colours,
// the row pictures, the buttons drawn in the rows, text styles and where the
// thumbnails go. Rectangles of buttons and texts are relative to their row.
#pragma once

#include "platform/system/types.h"

#include <string>
#include <vector>

struct TreePictureSet {
    RECT rect{};
    std::wstring enumName;  // entries 0..n-1 name sprites of the skin's image list
    int count = 0;
};

struct TreeTextStyle {
    RECT rect{};
    std::wstring style;  // a font style of the skin; empty: the dialog font, one line
};

class CTreeListAttribute {
public:
    virtual ~CTreeListAttribute() = default;

    // Reads `section` of the skin file; keys that are missing keep their defaults.
    void Load(const std::wstring& skinIni, const std::wstring& section);

    COLORREF backgroundColor = RGB(255, 255, 255);
    std::wstring guideBitmap;  // full path; empty when none
    TreePictureSet firstTitle{{0, 0, 560, 64}, {}, 4};
    TreePictureSet firstChapter{{0, 0, 560, 48}, {}, 4};
    int itemVSpan = 0;
    TreePictureSet expandButton{{}, {}, 7};
    TreePictureSet moveUp, moveDown, remove, addChapter;
    TreePictureSet moveUpChapter, moveDownChapter, removeChapter, editChapter;
    TreeTextStyle titleName, chapterNum, titleDuration;
    TreeTextStyle chapterName, fileInfo;
    TreeTextStyle audioTrackNum, subtitleNum, filePath;
    RECT titleSnapshot{};
    RECT chapterSnapshot{};

    int TitlePitch() const { return firstTitle.rect.Height() + itemVSpan; }
    int ChapterPitch() const { return firstChapter.rect.Height() + itemVSpan; }
};
