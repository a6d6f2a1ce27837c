/*
 * Implements the combo boxes: the box is an owner-drawn bitmap button whose items live in m_items,
 * and a click or key press opens a CSkinListPopup listing them all. An editable box also owns a
 * CSearchEdit child; each EN_CHANGE filters the items by the typed prefix into m_filtered and
 * opens a completion list, held as the process's single g_completionList. Choices and closes come
 * back as messages handled in OnWndMsg, which leads to SetCurSel and Commit. The history file is
 * read into the items on creation, on edit focus and before each drop-down, and written when a
 * committed text adds an item and when the window is destroyed. CSkinComboBox turns selections and
 * committed texts into reports to its dialog.
 */
#include "skin/skin_combobox.h"

#include "platform/controls/controls.h"
#include "platform/system/text.h"
#include "skin/combo_history.h"
#include "skin/control_reports.h"

#include <algorithm>
#include <cstdlib>

namespace nsSkin {

namespace {

// The completion list open in the process (at most one).
CSkinListPopup* g_completionList = nullptr;

// Where the inner edit sits by default: the client area less the arrow on the right.
constexpr int kEditRightGap = 17;
// The inner edit starts one pixel below the top and ends three above the bottom; e.g. a 100x22
// client gives the edit (0,1)-(83,19).
constexpr int kEditTopGap = 1;
constexpr int kEditBottomGap = 3;
// Period of the timer that checks the completion list still hangs at the edit (OnFollowTimer).
constexpr UINT kFollowPeriodMs = 50;

// Case-sensitive exact match, unlike the case-insensitive prefix match of the completion; -1 when
// no item equals the text, the same value as kComboNoSelection.
int FindExact(const std::vector<std::wstring>& items, const std::wstring& text)
{
    auto it = std::find(items.begin(), items.end(), text);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

}  // namespace

CSkinListPopup* OpenCompletionList()
{
    return g_completionList;
}

CBitmapComboBox::CBitmapComboBox() : m_historyPath(DefaultHistoryPath())
{
    // Black caption for normal, hover and pressed; the disabled and shadow colours are passed back
    // as the base holds them, so they stay unchanged.
    SetTextColors(RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), m_textColors[STATE_DISABLED], m_shadowColor);
    SetTextFormat(DT_VCENTER | DT_SINGLELINE);
    SetTextMargins({5, 0, 0, 0});
}

CBitmapComboBox::~CBitmapComboBox()
{
    // The window goes while this object can still see its messages.
    if (m_hWnd)
        DestroyWindow();
    // The drop-down was opened with &m_pDropDown as its holder; it is detached so the list keeps
    // no pointer into this object.
    if (m_pDropDown)
        m_pDropDown->RemoveHolder(&m_pDropDown);
}

BOOL CBitmapComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The editable bit is taken out of the style given to the button window; it only decides
    // whether the inner edit is made.
    if (!CBitmapBtn::Create(L"", style & ~CBS_SKIN_EDITABLE, rect, parent, id))
        return FALSE;
    if (!(style & CBS_SKIN_EDITABLE)) {
        // A plain box shows its first item; with no items yet SelectItem falls back to
        // kComboNoSelection.
        SelectItem(0);
        return TRUE;
    }
    RECT client;
    GetClientRect(&client);
    RECT inner{client.left, client.top + kEditTopGap, client.right - kEditRightGap, client.bottom - kEditBottomGap};
    m_pEdit = std::make_unique<CSearchEdit>();
    // If the edit cannot be made the box still counts as created, with no edit, follow timer or
    // history, and no first item selected.
    if (!m_pEdit->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | ES_AUTOHSCROLL, inner, this, kComboEditId)) {
        m_pEdit.reset();
        return TRUE;
    }
    // Runs OnFollowTimer every 50 ms while the window lives; WM_DESTROY kills it.
    SetTimer(kComboFollowTimer, kFollowPeriodMs);
    LoadHistory(m_historyPath);
    return TRUE;
}

int CBitmapComboBox::AddString(const wchar_t* text)
{
    // A null text adds an empty item; the answer is the new item's index, as items are only
    // appended.
    m_items.emplace_back(text ? text : L"");
    return static_cast<int>(m_items.size()) - 1;
}

void CBitmapComboBox::ResetContent()
{
    m_items.clear();
    m_filtered.clear();
    m_bFiltered = FALSE;
    // Also drops the filtered state, so a later SetCurSel index counts rows of the full list.
    m_nSelection = kComboNoSelection;
}

void CBitmapComboBox::GetItemText(int index, std::wstring& text) const
{
    if (index == kComboFreeText)
        text = m_strFreeText;
    else if (index >= 0 && index < GetCount())
        text = m_items[static_cast<size_t>(index)];
    else
        text.clear();
}

void CBitmapComboBox::SetEditText(const std::wstring& text)
{
    // Text set from here is no typing: it opens no completion list.
    m_strLastEditText = text;
    // Callers check m_pEdit first; the change notice this causes finds the remembered text and so
    // opens no list.
    m_pEdit->SetWindowText(text.c_str());
    int end = static_cast<int>(text.size());
    m_pEdit->SetSel(end, end);
}

HRESULT CBitmapComboBox::SetCurSel(int index)
{
    // Answers 1 (no failure, but not S_OK) for the current selection before any other check, so
    // reselecting does not rewrite the edit text.
    if (index == m_nSelection)
        return 1;
    // Free text has no item to show; only the selection value changes.
    if (index == kComboFreeText) {
        m_nSelection = kComboFreeText;
        return S_OK;
    }
    if (index < 0 || index >= GetCount())
        return E_INVALIDARG;
    // While the completion list shows, index counts rows of m_filtered: the list is let go and the
    // row mapped back to the full list without case; e.g. items {"Apple","Apricot"} filtered to
    // {"Apricot"} turn index 0 into 1.
    if (m_bFiltered) {
        if (g_completionList)
            g_completionList->RemoveHolder(&g_completionList);
        g_completionList = nullptr;
        if (m_pEdit)
            m_pEdit->SetPopup(nullptr);
        if (index >= static_cast<int>(m_filtered.size()))
            return E_INVALIDARG;
        const std::wstring& chosen = m_filtered[static_cast<size_t>(index)];
        auto it = std::find_if(m_items.begin(), m_items.end(),
                               [&](const std::wstring& item) { return EqualNoCase(item, chosen); });
        if (it != m_items.end())
            index = static_cast<int>(it - m_items.begin());
        m_bFiltered = FALSE;
    }
    m_nSelection = index;
    const std::wstring& text = m_items[static_cast<size_t>(index)];
    // An editable box writes the text into its edit (no completion opens); a plain box shows it as
    // its window caption.
    if (m_pEdit)
        SetEditText(text);
    else if (m_hWnd)
        SetWindowText(text.c_str());
    if (m_hWnd)
        Invalidate(FALSE);
    return S_OK;
}

void CBitmapComboBox::SelectItem(int index)
{
    // Any out-of-range index, kComboFreeText included, becomes kComboNoSelection.
    if (index < 0 || index >= GetCount())
        index = kComboNoSelection;
    m_nSelection = index;
    // An editable box's edit text is left alone.
    if (!m_pEdit && m_hWnd) {
        SetWindowText(index >= 0 ? m_items[static_cast<size_t>(index)].c_str() : L"");
        Invalidate(FALSE);
    }
}

void CBitmapComboBox::ShowDropDown()
{
    // Nothing opens for an empty box or before the window exists.
    if (m_items.empty() || !m_hWnd)
        return;
    // The full list is shown, so its rows count in m_items for a later SetCurSel.
    m_bFiltered = FALSE;
    RECT anchor;
    GetWindowRect(&anchor);
    // Anchored at the box's screen rectangle with row 0 first; the popup records itself through
    // &m_pDropDown while open.
    CSkinListPopup::Open(anchor, m_items, 0, this, m_bLayeredList, m_listColors, FALSE, &m_pDropDown);
}

void CBitmapComboBox::SetColors(COLORREF caption, const ListColors& list)
{
    SetTextColors(caption, caption, caption, m_textColors[STATE_DISABLED], m_shadowColor);
    m_listColors = list;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CBitmapComboBox::SetEditRect(int left, int top, int right, int bottom)
{
    // No effect for a plain box or before the edit window exists; coordinates are in the box's
    // client area.
    if (m_pEdit && m_pEdit->m_hWnd)
        m_pEdit->MoveWindow(left, top, right - left, bottom - top, TRUE);
}

void CBitmapComboBox::SetEditFont(HFONT font)
{
    if (m_pEdit && m_pEdit->m_hWnd)
        m_pEdit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

BOOL CBitmapComboBox::LoadHistory(const std::filesystem::path& path)
{
    // Only editable boxes have a history; a plain box keeps its items.
    if (!m_pEdit)
        return FALSE;
    bool read = ReadHistoryFile(path, &m_items);
    // The selection is reset whether or not the file could be read.
    m_nSelection = kComboNoSelection;
    return read ? TRUE : FALSE;
}

BOOL CBitmapComboBox::SaveHistory(const std::filesystem::path& path)
{
    if (!m_pEdit)
        return FALSE;
    return WriteHistoryFile(path, m_items) ? TRUE : FALSE;
}

void CBitmapComboBox::CloseCompletionList()
{
    if (g_completionList) {
        // The box settles the selection itself; the closing list's row is no answer.
        g_completionList->Dismiss();
        g_completionList = nullptr;
    }
    if (m_pEdit)
        m_pEdit->SetPopup(nullptr);
}

void CBitmapComboBox::OnEditChange()
{
    std::wstring text = m_pEdit->GetWindowText();
    if (text.empty()) {
        // Typing the same text again after clearing the edit completes again.
        m_strLastEditText.clear();
        return;
    }
    // Unchanged text, compared without case, does nothing; this is how texts set by SetEditText
    // are ignored.
    if (EqualNoCase(text, m_strLastEditText))
        return;
    m_strLastEditText = text;
    m_filtered.clear();
    // Only items longer than the typed text and starting with it in any case are offered: typing
    // "ab" against {"abc","AB","Abd"} keeps "abc" and "Abd", while "AB" equals the text and is
    // left out.
    for (const std::wstring& item : m_items)
        if (item.size() > text.size() && EqualNoCase(std::wstring_view(item).substr(0, text.size()), text))
            m_filtered.push_back(item);
    // Any list already open, this box's or another's, closes before a new one opens.
    CloseCompletionList();
    if (m_filtered.empty()) {
        m_bFiltered = FALSE;
        return;
    }
    m_bFiltered = TRUE;
    RECT anchor;
    m_pEdit->GetWindowRect(&anchor);
    CSkinListPopup* list =
        CSkinListPopup::Open(anchor, m_filtered, 0, m_pEdit.get(), m_bLayeredList, m_listColors, TRUE, &g_completionList);
    // Focus goes back to the edit so typing continues.
    m_pEdit->SetFocus();
    m_pEdit->SetPopup(list);
}

void CBitmapComboBox::Commit()
{
    // Without an edit the text is empty and the selection becomes none.
    std::wstring text = m_pEdit ? m_pEdit->GetWindowText() : std::wstring();
    bool added = false;
    if (!text.empty()) {
        m_nSelection = FindExact(m_items, text);
        // A text matching no item becomes a new item and is selected.
        if (m_nSelection < 0) {
            m_nSelection = AddString(text.c_str());
            added = true;
        }
    } else {
        m_nSelection = kComboNoSelection;
    }
    CloseCompletionList();
    m_bFiltered = FALSE;
    // Kept at once: the history is read again whenever the box is used.
    if (added)
        SaveHistory(m_historyPath);
    // The text pointer lives only during this synchronous send; the base answers 0 and
    // CSkinComboBox reports the text to its dialog.
    SendMessage(WM_SKINCOMBO_TEXTCOMMITTED, static_cast<WPARAM>(m_nSelection), reinterpret_cast<LPARAM>(text.c_str()));
}

void CBitmapComboBox::OnEditKillFocus(HWND newFocus)
{
    m_strFreeText.clear();
    std::wstring text = m_pEdit->GetWindowText();
    if (!text.empty()) {
        // Text equal to an item selects it; any other text is kept as free text under
        // kComboFreeText.
        m_nSelection = FindExact(m_items, text);
        if (m_nSelection < 0) {
            m_strFreeText = text;
            m_nSelection = kComboFreeText;
        }
    } else {
        m_nSelection = kComboNoSelection;
    }
    // Focus moving into the completion list, or staying on the edit, keeps the list open and sends
    // nothing.
    bool toList = g_completionList && newFocus && newFocus == g_completionList->m_hWnd;
    if (newFocus == m_pEdit->m_hWnd || toList)
        return;
    CloseCompletionList();
    m_bFiltered = FALSE;
    // Sent to the box itself: the handler passes the selection to SetCurSel, which finds it
    // already current and answers 1.
    SendMessage(WM_SKINLIST_CLOSED, static_cast<WPARAM>(m_nSelection), 0);
}

void CBitmapComboBox::OnFollowTimer()
{
    CSkinListPopup* list = g_completionList;
    if (!list || list->IsClosing() || !list->m_hWnd || !m_pEdit)
        return;
    RECT l, e;
    list->GetWindowRect(&l);
    m_pEdit->GetWindowRect(&e);
    // The list sits under the edit, or above it when there was no room below.
    bool below = std::abs(l.top - e.bottom) <= 5;
    bool above = std::abs(l.bottom - e.top) <= 5;
    if ((!below && !above) || std::abs(l.left - e.left) >= 6)
        CloseCompletionList();
}

BOOL CBitmapComboBox::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_COMMAND:
        // Only notices from this box's own edit are taken here; other WM_COMMANDs go to the base.
        if (m_pEdit && LOWORD(wParam) == kComboEditId && reinterpret_cast<HWND>(lParam) == m_pEdit->m_hWnd) {
            switch (HIWORD(wParam)) {
            case EN_CHANGE:
                OnEditChange();
                break;
            case EN_KILLFOCUS:
                OnEditKillFocus(::GetFocus());
                break;
            case EN_SETFOCUS:
                // Focusing the edit re-reads the history and forgets the free text.
                LoadHistory(m_historyPath);
                m_strFreeText.clear();
                break;
            default:
                break;
            }
            *result = 0;
            return TRUE;
        }
        break;
    case WM_LBUTTONUP: {
        // The base's press handling runs first (default processing when it declines), then the
        // list opens; the message counts as handled either way.
        BOOL handled = CBitmapBtn::OnWndMsg(msg, wParam, lParam, result);
        if (!handled)
            *result = DefWindowProc(msg, wParam, lParam);
        if (m_pEdit)
            LoadHistory(m_historyPath);
        ShowDropDown();
        return TRUE;
    }
    case WM_SKINCOMBO_COMMIT:
        Commit();
        *result = 0;
        return TRUE;
    // The plain box ignores committed texts; CSkinComboBox answers this message before it gets
    // here.
    case WM_SKINCOMBO_TEXTCOMMITTED:
        *result = 0;
        return TRUE;
    case WM_SKINLIST_CLOSED:
        // The double cast keeps negative selections such as kComboFreeText (-10) from the unsigned
        // wParam.
        SetCurSel(static_cast<int>(static_cast<INT_PTR>(wParam)));
        *result = 0;
        return TRUE;
    case WM_TIMER:
        if (wParam == kComboFollowTimer) {
            OnFollowTimer();
            *result = 0;
            return TRUE;
        }
        break;
    case WM_SETCURSOR:
        if (m_pEdit && reinterpret_cast<HWND>(wParam) == m_pEdit->m_hWnd) {
            ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
            *result = TRUE;
            return TRUE;
        }
        break;
    case WM_DESTROY:
        // The timer stops and an editable box saves its history before the base handles the
        // destroy.
        KillTimer(kComboFollowTimer);
        if (m_pEdit)
            SaveHistory(m_historyPath);
        break;
    default:
        break;
    }
    return CBitmapBtn::OnWndMsg(msg, wParam, lParam, result);
}

BOOL CBitmapComboBox::PreTranslateMessage(MSG* msg)
{
    return CBitmapBtn::PreTranslateMessage(msg);
}

HRESULT CSkinComboBox::SetCurSel(int index)
{
    HRESULT hr = CBitmapComboBox::SetCurSel(index);
    // Answer 1 (already selected) is reported too, since only failures are left out.
    if (!FAILED(hr))
        ReportComboSelChanged(*this, m_nIndex);
    return hr;
}

BOOL CSkinComboBox::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg == WM_SKINCOMBO_TEXTCOMMITTED) {
        // The text is copied at once; a null pointer counts as empty, an empty text is not
        // reported, and the message is not passed on.
        std::wstring text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        *result = 0;
        if (!text.empty())
            ReportEditChanged(*this, m_strName, text);
        return TRUE;
    }
    return CBitmapComboBox::OnWndMsg(msg, wParam, lParam, result);
}

}  // namespace nsSkin
