/*
 * Implements the module's skinned controls, each owning its caption font and its state pictures.
 * OwnedFont creates a copy of the stock GUI font at construction, replaces it with a font made
 * from a record, and deletes it on destruction. Picture setters cut a part of a source with
 * CopyBitmapPart and store the copy with a rect covering it whole, so the StateImage overrides
 * make drawing start at the copy's top-left corner. The CaptionFont overrides wrap the owned
 * handle and fall back to the default GUI font. Labels adjust their drawing format, and combo
 * boxes adjust their drop-down list after the base class opens it.
 */
#include "snapshot/skin/skin_controls.h"

#include "platform/graphics/painter.h"
#include "skin/gdi_routines.h"

namespace Stillgrab::nsSkin {

namespace {

LOGFONT StockGuiLogFont()
{
    LOGFONT lf{};
    GetObject(GetStockFont(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    return lf;
}

}  // namespace

// --- caption font ---------------------------------------------------------------

OwnedFont::OwnedFont()
{
    const LOGFONT lf = StockGuiLogFont();
    // The control has its own handle from construction on; it stays null if creation fails.
    m_captionFont = CreateFontIndirect(&lf);
}

OwnedFont::~OwnedFont()
{
    if (m_captionFont)
        DeleteFont(m_captionFont);
}

void OwnedFont::SetCaptionFont(const LOGFONT* font)
{
    // A null record keeps the current font.
    if (!font)
        return;
    // The old font is deleted before the new one is made, so at most one handle is owned.
    if (m_captionFont)
        DeleteFont(m_captionFont);
    m_captionFont = CreateFontIndirect(font);
}

// --- button ----------------------------------------------------------------------

void CSkinButton::PutState(int state, SurfacePtr picture)
{
    // A null copy keeps the state's earlier picture and rect, which is how a missing source leaves
    // a state as it was.
    if (!picture)
        return;
    m_parts[state] = RECT{0, 0, picture->Width(), picture->Height()};
    m_images[state] = std::move(picture);
}

void CSkinButton::SetStateImages(const RECT& part, const Surface* normal, const Surface* over, const Surface* down,
                                 const Surface* disabled)
{
    PutState(STATE_NORMAL, CopyBitmapPart(normal, part));
    PutState(STATE_HOVER, CopyBitmapPart(over, part));
    PutState(STATE_PRESSED, CopyBitmapPart(down, part));
    PutState(STATE_DISABLED, CopyBitmapPart(disabled, part));
    if (m_hWnd)
        ModifyStyle(WS_BORDER | WS_TABSTOP, 0);
}

void CSkinButton::SetStateBitmaps(const Surface* normal, const Surface* over, const Surface* down,
                                  const Surface* disabled)
{
    if (!normal)
        return;
    // Every picture is cut at the normal picture's size from its top-left, e.g. normal 40x20 gives
    // {0,0,40,20} for all four.
    const RECT part{0, 0, normal->Width(), normal->Height()};
    PutState(STATE_NORMAL, CopyBitmapPart(normal, part));
    PutState(STATE_HOVER, CopyBitmapPart(over, part));
    PutState(STATE_PRESSED, CopyBitmapPart(down, part));
    PutState(STATE_DISABLED, CopyBitmapPart(disabled, part));
    if (m_hWnd)
        Invalidate(TRUE);
}

void CSkinButton::SetStripImage(const Surface* strip)
{
    if (!strip)
        return;
    // Integer division: a 162-pixel strip gives quarters of 40 and leaves the last 2 columns
    // unused.
    const int quarter = strip->Width() / 4;
    const int height = strip->Height();
    for (int i = 0; i < 4; ++i) {
        // States are emptied first, so a failed cut leaves that state without a picture instead of
        // an older one.
        m_images[i].reset();
        m_parts[i] = RECT{};
        PutState(i, CopyBitmapPart(strip, RECT{i * quarter, 0, (i + 1) * quarter, height}));
    }
    if (m_hWnd) {
        // The window is resized to one quarter, keeping its position.
        SetWindowPos(nullptr, 0, 0, quarter, height, SWP_NOMOVE);
        Invalidate(TRUE);
    }
}

const Surface* CSkinButton::StateImage(int state, RECT* part) const
{
    // Masking keeps the index inside the four entries, e.g. state 5 reads entry 1.
    state &= 3;
    *part = m_parts[state];
    return m_images[state].get();
}

FontPtr CSkinButton::CaptionFont() const
{
    FontPtr font = FontFromHandle(m_captionFont);
    return font ? font : Font::DefaultGui();
}

// --- label ----------------------------------------------------------------------

CSkinLabel::CSkinLabel() = default;

void CSkinLabel::SetBackground(RECT part, const Surface* source)
{
    SurfacePtr copy = CopyBitmapPart(source, part);
    // A failed copy leaves the background unchanged.
    if (!copy)
        return;
    const RECT whole{0, 0, copy->Width(), copy->Height()};
    ::nsSkin::CSkinLabel::SetBackground(whole, std::move(copy));
}

void CSkinLabel::SetLabelFont(HFONT font)
{
    LOGFONT lf{};
    // A null or unreadable handle changes nothing; otherwise the label makes its own font, so the
    // caller may delete the handle.
    if (!font || !GetObject(font, sizeof(lf), &lf))
        return;
    SetCaptionFont(&lf);
    UpdateScrolling();
}

FontPtr CSkinLabel::CaptionFont() const
{
    FontPtr font = FontFromHandle(m_captionFont);
    return font ? font : Font::DefaultGui();
}

UINT CSkinLabel::ShownFormat() const
{
    const UINT own = m_format;
    const int length = static_cast<int>(m_text.size());
    // When fewer characters are visible than the text holds, the label's own flags give way to
    // DT_VCENTER alone. Example: text "abc", 2 visible, own DT_END_ELLIPSIS: starts as DT_VCENTER,
    // the ellipsis test 3 >= 2 passes, result DT_VCENTER|DT_END_ELLIPSIS|DT_SINGLELINE.
    UINT flags = m_visibleChars < length ? DT_VCENTER : own;
    if (own & DT_WORDBREAK)
        flags = DT_WORDBREAK | DT_CENTER;
    // A newline in the text forces word breaking and drops single-line drawing.
    if (m_text.find(L'\n') != std::wstring::npos)
        flags = (flags & ~DT_SINGLELINE) | DT_WORDBREAK;
    if ((own & DT_END_ELLIPSIS) && length >= m_visibleChars)
        flags |= DT_END_ELLIPSIS | DT_SINGLELINE;
    else if ((own & DT_CALCRECT) && length <= m_visibleChars)
        flags &= ~DT_CALCRECT;
    return flags;
}

// --- progress bar -----------------------------------------------------------------

void CSkinProgress::SetImages(const RECT& part, const Surface* background, const Surface* bar, const Surface* limit)
{
    // Each layer is stored only when its copy exists, with a rect covering the whole copy; the
    // thumb layer is not touched here.
    auto put = [&](int layer, const Surface* source) {
        if (SurfacePtr copy = CopyBitmapPart(source, part)) {
            const RECT whole{0, 0, copy->Width(), copy->Height()};
            SetLayer(layer, std::move(copy), whole);
        }
    };
    put(LAYER_BACKGROUND, background);
    put(LAYER_BAR, bar);
    put(LAYER_LIMIT, limit);
    if (m_hWnd)
        ModifyStyle(WS_BORDER | WS_TABSTOP, 0);
}

void CSkinProgress::SetThumbImage(const Surface* thumb)
{
    if (!thumb)
        return;
    SurfacePtr copy = CopyBitmapPart(thumb, RECT{0, 0, thumb->Width(), thumb->Height()});
    if (copy) {
        const RECT whole{0, 0, copy->Width(), copy->Height()};
        SetLayer(LAYER_THUMB, std::move(copy), whole);
    }
}

// --- combo box ----------------------------------------------------------------------

void CSkinComboBox::SetStateImages(const RECT& part, const Surface* normal, const Surface* over, const Surface* down,
                                   const Surface* disabled)
{
    const Surface* sources[4] = {normal, over, down, disabled};
    for (int i = 0; i < 4; ++i)
        if (SurfacePtr copy = CopyBitmapPart(sources[i], part)) {
            m_parts[i] = RECT{0, 0, copy->Width(), copy->Height()};
            m_images[i] = std::move(copy);
        }
}

void CSkinComboBox::ShowDropDown()
{
    ::nsSkin::CSkinComboBox::ShowDropDown();
    if (!m_pDropDown || !m_pDropDown->m_hWnd)
        return;
    if (m_bLayeredList)
        m_pDropDown->SetLayeredWindowAttributes(0, kListAlpha, LWA_ALPHA);
    m_pDropDown->UseStepScrollRange();
}

const Surface* CSkinComboBox::StateImage(int state, RECT* part) const
{
    state &= 3;
    *part = m_parts[state];
    return m_images[state].get();
}

FontPtr CSkinComboBox::CaptionFont() const
{
    FontPtr font = FontFromHandle(m_captionFont);
    return font ? font : Font::DefaultGui();
}

}  // namespace Stillgrab::nsSkin
