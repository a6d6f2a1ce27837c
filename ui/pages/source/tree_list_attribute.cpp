/*
 * Fills a CTreeListAttribute from one section of a skin ini file. Load opens the file once and
 * hands each key to a small reader. Picture sets and text styles take both a rectangle and a name
 * token from the same value, while plain rectangles take only the rectangle. A key that is absent
 * or empty leaves its field as it was built.
 */
#include "ui/pages/source/tree_list_attribute.h"

#include "skin/ini_file.h"
#include "skin/skin_paths.h"
#include "skin/skin_value.h"

namespace {

// The set's count is never read from the skin, so it keeps the value the field was built with: 4
// for the row pictures, 7 for the expand button and 0 for the other buttons.
void ReadPictures(const CIniFile& ini, const std::wstring& section, const wchar_t* key, TreePictureSet& set)
{
    std::wstring value = ini.GetString(section, key, L"");
    if (value.empty())
        return;
    set.rect = ExtractRect(value);
    set.enumName = ExtractToken(value);
}

void ReadText(const CIniFile& ini, const std::wstring& section, const wchar_t* key, TreeTextStyle& style)
{
    std::wstring value = ini.GetString(section, key, L"");
    if (value.empty())
        return;
    style.rect = ExtractRect(value);
    style.style = ExtractToken(value);
}

void ReadRect(const CIniFile& ini, const std::wstring& section, const wchar_t* key, RECT& rect)
{
    std::wstring value = ini.GetString(section, key, L"");
    if (!value.empty())
        rect = ExtractRect(value);
}

}  // namespace

void CTreeListAttribute::Load(const std::wstring& skinIni, const std::wstring& section)
{
    CIniFile ini(skinIni);
    std::wstring color = ini.GetString(section, L"BackgroundColor", L"");
    if (!color.empty())
        backgroundColor = ExtractColor(color);
    // The value is a file name relative to the folder holding the skin file; it is stored as a
    // full path.
    std::wstring guide = ini.GetString(section, L"GuidBmp", L"");
    if (!guide.empty())
        guideBitmap = nsSkin::SkinFilePath(nsSkin::SkinFolderOf(skinIni), guide);
    ReadPictures(ini, section, L"FirstTitle", firstTitle);
    ReadPictures(ini, section, L"FirstChapter", firstChapter);
    // Unlike the other keys, a missing ItemVSpan sets the gap to 0 rather than keeping the earlier
    // value. With a 64-high title row and a span of 4, TitlePitch gives 68.
    itemVSpan = static_cast<int>(ini.GetInt(section, L"ItemVSpan", 0));
    ReadPictures(ini, section, L"ExpandBtn", expandButton);
    ReadPictures(ini, section, L"MoveUpBtn", moveUp);
    ReadPictures(ini, section, L"MoveDownBtn", moveDown);
    ReadPictures(ini, section, L"DelBtn", remove);
    ReadPictures(ini, section, L"AddChapterBtn", addChapter);
    ReadPictures(ini, section, L"MoveUpChapterBtn", moveUpChapter);
    ReadPictures(ini, section, L"MoveDownChapterBtn", moveDownChapter);
    ReadPictures(ini, section, L"DelChapterBtn", removeChapter);
    ReadPictures(ini, section, L"EditChapterBtn", editChapter);
    ReadText(ini, section, L"TitleName", titleName);
    ReadText(ini, section, L"ChapterNum", chapterNum);
    ReadText(ini, section, L"TitleDuration", titleDuration);
    ReadText(ini, section, L"ChapterName", chapterName);
    ReadText(ini, section, L"FileInfo", fileInfo);
    ReadText(ini, section, L"AudioTrackNUm", audioTrackNum);
    ReadText(ini, section, L"SubtitleNum", subtitleNum);
    ReadText(ini, section, L"FilePath", filePath);
    ReadRect(ini, section, L"TitleSnapshot", titleSnapshot);
    ReadRect(ini, section, L"ChapterSnapshot", chapterSnapshot);
    // A row without height would make every row sit on the first one.
    if (firstTitle.rect.Height() <= 0)
        firstTitle.rect = {0, 0, 560, 64};
    if (firstChapter.rect.Height() <= 0)
        firstChapter.rect = {0, 0, 560, 48};
}
