// The base of the common dialogs: a modal dialog in the program's own look
// that lays out its own controls, draws its caption band (it can be dragged by
// it), its fields and buttons, and tells the shown hook when it is up.
#pragma once

#include "platform/controls/common_dialogs.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog_look.h"
#include "platform/graphics/painter.h"
#include "platform/window/dialog.h"

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

class PlainDialog : public CDialog {
public:
    PlainDialog(CommonDialogRequest request, CWnd* parent);

    INT_PTR DoModal() override;

protected:
    static constexpr int kCaptionHeight = dialog_look::kCaptionHeight;
    static constexpr int kButtonWidth = dialog_look::kButtonWidth;
    static constexpr int kButtonHeight = dialog_look::kButtonHeight;

    // Makes a child control in the dialog's face; push buttons are drawn in
    // the program's look, the default one in the accent colour. Answers its handle.
    HWND AddControl(const wchar_t* cls, const wchar_t* text, int id, DWORD style, const RECT& rect);
    // An edit or list inside a framed field that fills `rect`.
    HWND AddField(const wchar_t* cls, const wchar_t* text, int id, DWORD style, const RECT& rect);
    // Sizes the dialog's client area and centres it over its owner.
    void SetClientSize(int width, int height);
    virtual void PaintBody(Painter&) {}
    // What a row of an owner-drawn list shows before its text.
    enum class RowGlyph { None, Folder, File };
    virtual RowGlyph GlyphOf(int /*listId*/, int /*row*/) const { return RowGlyph::None; }
    // An owner-drawn button that is no push button (a drop-down).
    virtual bool DrawOwnButton(const DRAWITEMSTRUCT&) { return false; }

    // The path bar: one step per folder from the root to `folder`, each a
    // button that leads there; the steps that do not fit leave from the left.
    void SetPathBarArea(const RECT& area) { m_pathBar = area; }
    // The button before the path bar that goes to the parent folder, at the
    // left margin; answers its width.
    int AddUpButton(int id, int top);
    void ShowPathBar(const std::filesystem::path& folder);
    // The folder a WM_COMMAND's step leads to, if it came from the path bar.
    std::optional<std::filesystem::path> PathBarTarget(WPARAM command) const;

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    CommonDialogRequest m_request;
    // Where the strip with the dialog's buttons begins; 0 for none.
    int m_stripTop = 0;

private:
    void DrawItem(const DRAWITEMSTRUCT& item);
    void DrawPathStep(const DRAWITEMSTRUCT& item);

    // The dialog's brushes, given to its controls for their backgrounds.
    struct Brush {
        explicit Brush(COLORREF color) : handle(CreateSolidBrush(color)) {}
        ~Brush() { DeleteBrush(handle); }
        Brush(const Brush&) = delete;
        Brush& operator=(const Brush&) = delete;
        HBRUSH handle;
    };
    Brush m_windowBrush{look::kWindow};
    Brush m_fieldBrush{look::kField};
    std::map<HWND, RECT> m_fields;  // control -> its frame in the dialog
    RECT m_pathBar;
    std::filesystem::path m_pathBarFolder;
    std::vector<HWND> m_steps;
};

// The dialogs' own English text in the program's language.
std::wstring CommonDialogText(const wchar_t* english);

// Answers the hook's answer to the request, if it gives one.
std::optional<CommonDialogAnswer> AskCommonDialogHook(const CommonDialogRequest& request);
// Wildcard match without regard to case ('*' and '?').
bool MatchesPattern(const std::wstring& name, const std::wstring& pattern);
