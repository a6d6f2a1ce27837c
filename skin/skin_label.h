// The skinned label: a text drawn over a part of a skin picture, scrolling one
// character at a time (a marquee) when it is wider than the label.
#pragma once

#include "skin/skin_button.h"

#include <string>

namespace nsSkin {

class CAnimatedLabel : public CBitmapBtn {
public:
    // Marquee timer id and the time one character stays.
    static constexpr UINT_PTR kScrollTimer = 1;
    static constexpr UINT kScrollMs = 150;

    // Sets the window text and the label text, starts the scroll again, repaints.
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return m_text; }
    void EnableScrolling(BOOL enable) { m_scrollAllowed = enable; }
    // Measures the label against its text and starts or stops the marquee.
    void UpdateScrolling();

    int GetScrollOffset() const { return m_scrollOffset; }
    BOOL IsScrolling() const { return m_timerRunning; }
    // The text as the label shows it now (from the scroll offset, repeated to fill).
    std::wstring ShownText() const;

protected:
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void DrawItem(const DRAWITEMSTRUCT& item) override;
    void ScrollStep();
    // The format the shown text is drawn with.
    virtual UINT ShownFormat() const;

    std::wstring m_text;
    SurfacePtr m_background;
    RECT m_backgroundPart{};
    int m_scrollOffset = 0;
    int m_visibleChars = 0;
    BOOL m_scrollAllowed = TRUE;
    BOOL m_timerRunning = FALSE;
};

// A label of a skin section: reports clicks and mouse moves to its dialog.
class CSkinLabel : public CAnimatedLabel {
public:
    void SetBackground(const RECT& part, SurfacePtr bitmap);

    std::wstring m_strName;  // skin name, case kept
    int m_nIndex = -1;       // the dialog's index (key number minus one)
    RECT m_rcSkin{};

protected:
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

}  // namespace nsSkin
