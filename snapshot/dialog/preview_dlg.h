// CPreviewDlg: the preview strip of the snapshot dialog, a skinned child window
// with a skinned vertical scroll bar showing one row per file, top to bottom.
// A picture becomes a picture button kept in its aspect, any other file a
// video box that plays it; each row has a close button at its top-left corner.
// Files come from the dialog's grabs, from drops and from a start list.
#pragma once

#include "snapshot/dialog/skin_dialog_ex.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Stillgrab {

class CPlayWnd;

// The name ends in a picture extension (.jpg .jpeg .bmp .png .gif .jpe .tif
// .tiff .wmf .emf), letter case ignored.
BOOL IsImageFile(const wchar_t* path);

class CPreviewDlg : public CSkinDialogEx {
public:
    // The strip's dialog template: an empty child dialog with a vertical scroll bar.
    static constexpr UINT kTemplate = 2001;
    // Posted to the parent after files were dropped.
    static constexpr UINT WM_FILES_DROPPED = 0x0400 + 700;
    // The one-shot timer that adds the start list.
    static constexpr UINT_PTR kStartTimer = 0;

    struct PreviewRow {
        PreviewRow();
        ~PreviewRow();
        PreviewRow(PreviewRow&&) noexcept;
        PreviewRow& operator=(PreviewRow&&) noexcept;

        std::wstring file;
        int number = 0;
        // Owned by the dialog's button list.
        CSkinButton* closeButton = nullptr;
        CSkinButton* pictureButton = nullptr;
        std::unique_ptr<CPlayWnd> videoBox;
    };

    CPreviewDlg();
    ~CPreviewDlg() override;

    // Adds a row for an existing file not shown yet (letter case ignored).
    void AddItem(const wchar_t* path, BOOL updateScroll);
    // Every video box stopped and reset.
    void StopAllVideos();
    // Every row taken down; the scroll position back to 0.
    void ClearItems();
    // The row whose close button has that name goes; the rows below move up.
    void RemoveItem(const std::wstring& closeName);

    BOOL OnInitDialog() override;
    BOOL OnSkinCommand(const wchar_t* name) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    int pageHeight = 0;
    int scrollPos = 0;
    int contentHeight = 0;
    int nextId = 0;
    int itemWidth = 0, itemHeight = 0;
    int rowPitch = 0;
    int itemTop = 0, itemLeft = 0;
    COLORREF backColor = 0;
    std::wstring parentSection;
    std::wstring closeImage;
    std::vector<std::wstring> startList;
    std::vector<std::wstring> files;
    std::map<std::wstring, std::wstring> contentByClose;
    std::vector<PreviewRow> rows;

private:
    void CreateRowControls(PreviewRow& row, const std::wstring& path, const RECT& rect);
    CSkinButton* MakeRowButton(const std::wstring& name, int index, const RECT& rect);
    // Takes the button out of the dialog's list (and so deletes it).
    void DropButton(const std::wstring& name);
    void SetScrollRange(int total);
    // The scroll bar after the rows changed: as SetScrollRange while they
    // overflow the page, else range and position 0.
    void UpdateScrollAfterChange();
    void ApplyScroll(int delta);
    void OnVScroll(WORD code, int position);
};

// Registers the strip's dialog template (once per process).
void RegisterPreviewTemplate();

}  // namespace Stillgrab
