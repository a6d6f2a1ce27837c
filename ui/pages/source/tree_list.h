// The source page's list of DVD titles and their chapters: an owner-drawn,
// skinned view of the job document's rows. It keeps their order on screen and
// moves, deletes, expands and renames them in the document through buttons
// drawn in the rows; it lives on the user-interface thread, as the document.
#pragma once

#include "core/project_file.h"
#include "ui/dialog/dialog_glue.h"
#include "ui/pages/job_document.h"
#include "ui/pages/source/title_item.h"
#include "ui/pages/source/tree_list_attribute.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CZintarAppModuleUIMain;
class CHelperEdit;

class CTreeListCtrl : public CSkinDialogInfo<CSkinDialogEx, CZintarAppModuleUIMain> {
public:
    CTreeListCtrl();
    ~CTreeListCtrl() override;

    // The document the list shows and edits; it observes it from here on.
    void SetDocument(std::shared_ptr<CJobDocument> document);

    // --- rows, edited in the document ----------------------------------------------
    // A new empty title at the end ("title N"); answers its id.
    int AddEmptyTitle();
    void DeleteTitle(int titleId);
    void DeleteChapter(int titleId, int chapter);
    void SwapTitles(int a, int b);
    void SwapChapters(int titleId, int i, int j);
    void RenameTitle(int titleId, const std::wstring& name);
    void RenameChapter(int titleId, int chapter, const std::wstring& name);
    // Removes every row.
    void Clear();

    // --- the list's own state --------------------------------------------------------
    void ToggleExpand(int titleId);
    // The selected chapter's file; empty when no chapter row is selected.
    std::wstring GetSelectedFile();
    // The selected row: {title id, chapter index}; {-1, -1} for none.
    std::pair<int, int> GetSelection();
    void Select(int titleId, int chapter);

    int TitleCount();
    int ExpandedId();
    // What a row shows: its name; a title's chapter count; a title's length or
    // a chapter's details. Empty for a row that does not exist.
    struct RowTexts {
        std::wstring name;
        std::wstring count;
        std::wstring details;
    };
    RowTexts Texts(int titleId, int chapter);
    // Calls `fn` for every row in list order.
    void ForEachItem(const std::function<void(const CTitleItem&)>& fn);

    // A load runs: the list is disabled and the cancel flag is the load's.
    std::atomic<bool> cancel{false};
    std::atomic<bool> busy{false};

    // --- what the page learns ---------------------------------------------------------
    // The add-chapter button of a title row.
    std::function<void(int titleId)> onAddChapter;
    // A double click on a chapter row.
    std::function<void()> onPlayChapter;

    // --- view ----------------------------------------------------------------------------
    // The row's rectangle in client coordinates; empty when it is not shown.
    RECT RowRect(int titleId, int chapter);
    // Where a part of a row is, in client coordinates (for tests and the edit).
    RECT PartRect(int titleId, int chapter, int hit);
    int HitTest(POINT client, int* titleId, int* chapter);
    int ScrollPos() const { return m_scrollPos; }
    const CTreeListAttribute& Attributes() const { return m_attr; }
    // The thumbnails made for this list's rows; they are removed when the list goes.
    std::vector<std::filesystem::path> MadeThumbnails();
    void AddMadeThumbnail(std::filesystem::path made);
    // The edit over a row while it is renamed; null otherwise.
    HWND RenameEdit() const;
    // The edit ends: `accept` keeps a non-empty text as the row's new name.
    void EndRename(bool accept);

    BOOL OnInitDialog() override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    using Items = std::vector<std::unique_ptr<CTitleItem>>;

    CTitleItem* FindTitle(int titleId);
    CTitleItem* FindChapter(int titleId, int chapter);
    CTitleItem* FindRow(int titleId, int chapter);
    int ChapterCountOf(int titleId);
    // The document changed: the rows are made again from it, then redrawn.
    void Changed();
    void Rebuild();
    void OnChanged();
    void RecomputeScroll();
    int RowTop(const CTitleItem& item) const;
    bool IsShown(const CTitleItem& item) const;
    RECT RowRectOf(const CTitleItem& item) const;
    RECT PartRectOf(const CTitleItem& item, int hit) const;
    int HitTestRow(POINT client, CTitleItem** found);
    // The picture at `path`, read once while a row shows it.
    SurfacePtr Thumbnail(const std::wstring& path);
    void UpdateButtonStates();

    void Paint();
    std::wstring ChapterCountText(int count);
    RowTexts TextsOf(const CTitleItem& item);
    void DrawRow(Painter& painter, CTitleItem& item);
    void DrawPicture(Painter& painter, const TreePictureSet& set, int index, const RECT& where);
    void DrawTextStyle(Painter& painter, const TreeTextStyle& style, const std::wstring& text, const RECT& row);

    void OnMouseMove(POINT pt);
    void OnLButtonDown(POINT pt);
    void OnLButtonUp(POINT pt);
    void OnDoubleClick(POINT pt);
    void OnScroll(int code, int thumb);
    void ScrollTo(int pos);
    void BeginRename(int titleId, int chapter);

    std::shared_ptr<CJobDocument> m_document;
    int m_observer = -1;
    Items m_items;
    int m_titles = 0;
    int m_expandedKey = -1;  // the document's key of the open title
    int m_selectedKey = -1;  // and of the selected row
    int m_expandedId = -1;
    int m_expandedChapters = 0;
    int m_pageHeight = 0;
    int m_scrollPos = 0;
    int m_scrollRange = 0;
    std::vector<std::filesystem::path> m_madeThumbnails;
    std::map<std::wstring, SurfacePtr> m_thumbnails;
    CTreeListAttribute m_attr;
    SurfacePtr m_guide;
    std::unique_ptr<CHelperEdit> m_edit;
    int m_renameTitle = -1;
    int m_renameChapter = -1;
    int m_pressedHit = kHitNone;
};
