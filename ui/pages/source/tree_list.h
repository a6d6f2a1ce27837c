// The source page's list of DVD titles and their chapters: an owner-drawn,
// skinned view with its own rows. It adds files (probing each and grabbing a
// thumbnail), keeps the rows in title and chapter order, and moves, deletes,
// expands and renames them through buttons drawn in the rows.
//
// Loads run on the page's loader thread: the rows change only under the list's
// lock, and everything a change means for the screen (scroll range, repaint,
// the title list's listeners) happens on the window's own thread.
#pragma once

#include "core/project_file.h"
#include "ui/dialog/dialog_glue.h"
#include "ui/pages/source/loading_sink.h"
#include "ui/pages/source/title_item.h"
#include "ui/pages/source/tree_list_attribute.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CZintarAppModuleUIMain;
class CHelperEdit;

class CTreeListCtrl : public CSkinDialogInfo<CSkinDialogEx, CZintarAppModuleUIMain> {
public:
    // Posted to the list when a change of its rows needs the window's attention.
    static constexpr UINT WM_TREE_CHANGED = WM_USER + 150;
    static constexpr const wchar_t* kEncoder = L"ffmpeg";

    CTreeListCtrl();
    ~CTreeListCtrl() override;

    // --- rows (any thread) -------------------------------------------------------
    // A new empty title at the end ("title N"); answers its id.
    int AddEmptyTitle();
    // Probes `path` and adds it as the next chapter of title `titleId`; false when
    // the title does not exist or the probe rejects the file. `duration` gets its
    // length in seconds.
    bool AddFile(int titleId, const std::wstring& path, int* duration);
    void DeleteTitle(int titleId);
    void DeleteChapter(int titleId, int chapter);
    void SwapTitles(int a, int b);
    void SwapChapters(int titleId, int i, int j);
    void ToggleExpand(int titleId);
    void RenameTitle(int titleId, const std::wstring& name);
    void RenameChapter(int titleId, int chapter, const std::wstring& name);
    // Removes every row and the pending files.
    void Clear();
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
    // Calls `fn` for every row in list order, under the lock: `fn` must not
    // call back into the list.
    void ForEachItem(const std::function<void(const CTitleItem&)>& fn);

    // --- loads (the loader thread) ------------------------------------------------
    // Mode 0: the pending files into one new title; 1: a title per file; 2: the
    // files as chapters of title `titleId`. Reports through `sink`; stops between
    // files when the cancel flag is set. A mode-0 title that got no file goes again.
    void Load(int mode, int titleId, ILoadingEventSink* sink);
    // The titles of a project file, with their names, after the rows there are.
    void LoadTitles(const std::vector<ProjectFileTitle>& titles, ILoadingEventSink* sink);
    void SetPendingFiles(std::vector<std::wstring> files);
    bool PendingEmpty();
    std::atomic<bool> cancel{false};
    std::atomic<bool> busy{false};

    // --- what the page learns ---------------------------------------------------------
    // The rows that make titles changed (on the window's thread).
    std::function<void()> onTitlesChanged;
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
    // The thumbnails this list made; they are removed when the list goes.
    std::vector<std::filesystem::path> MadeThumbnails();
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
    int ChapterCountOf(int titleId);
    CTitleItem* AddEmptyTitleLocked();
    void SortAndRenumber();
    // The rows changed: the window's thread recomputes, repaints and tells the page.
    void Changed();
    void OnChanged();
    void RecomputeScroll();
    int RowTop(const CTitleItem& item) const;
    bool IsShown(const CTitleItem& item) const;
    RECT RowRectLocked(const CTitleItem& item) const;
    RECT PartRectLocked(const CTitleItem& item, int hit) const;
    int HitTestLocked(POINT client, CTitleItem** found);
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

    std::recursive_mutex m_lock;
    Items m_items;
    int m_titles = 0;
    int m_expandedId = -1;
    int m_expandedChapters = 0;
    CTitleItem* m_selected = nullptr;
    int m_pageHeight = 0;
    int m_scrollPos = 0;
    int m_scrollRange = 0;
    std::vector<std::wstring> m_pending;
    std::vector<std::filesystem::path> m_madeThumbnails;
    std::thread::id m_uiThread;
    CTreeListAttribute m_attr;
    SurfacePtr m_guide;
    std::unique_ptr<CHelperEdit> m_edit;
    int m_renameTitle = -1;
    int m_renameChapter = -1;
    int m_pressedHit = kHitNone;
};
