// Skinned combo boxes: a bitmap button that opens its own drop-down list. An
// editable box has an inner edit that completes typed text from the items and
// keeps a small history of committed texts. The skinned form binds a box to a
// /COMBOBOXINFO line and reports selections and committed texts to its dialog.
#pragma once

#include "platform/system/com.h"
#include "skin/search_edit.h"
#include "skin/skin_button.h"
#include "skin/skin_list_popup.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nsSkin {

// The style bit that makes a combo box editable.
constexpr DWORD CBS_SKIN_EDITABLE = 0x10;
// The inner edit's control id and the box's timer that follows a moved window.
constexpr UINT kComboEditId = 10000;
constexpr UINT_PTR kComboFollowTimer = 1;
// Selections that are no item: none, and a free text typed into the edit.
constexpr int kComboNoSelection = -1;
constexpr int kComboFreeText = -10;

class CBitmapComboBox : public CBitmapBtn {
public:
    CBitmapComboBox();
    ~CBitmapComboBox() override;

    // Makes the box; with CBS_SKIN_EDITABLE in `style` also the inner edit, the
    // follow timer and the history. Without it the first item is selected.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int AddString(const wchar_t* text);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_nSelection; }
    // The item's text; kComboFreeText gives the free text, an index out of range "".
    void GetItemText(int index, std::wstring& text) const;
    // Answers 0 when selected, 1 when `index` is already the selection,
    // E_INVALIDARG when out of range.
    virtual HRESULT SetCurSel(int index);
    // Opens the list of every item under the box.
    virtual void ShowDropDown();
    // Sets the selection (and, without an inner edit, the window text) without
    // telling anyone; -1 for an index out of range.
    void SelectItem(int index);
    void SetColors(COLORREF caption, const ListColors& list);
    const ListColors& GetListColors() const { return m_listColors; }
    void SetLayeredPopup(BOOL layered) { m_bLayeredList = layered; }
    BOOL GetLayeredPopup() const { return m_bLayeredList; }
    void SetEditRect(int left, int top, int right, int bottom);
    void SetEditFont(HFONT font);
    CSearchEdit* GetEdit() const { return m_pEdit.get(); }
    // The history of an editable box (DefaultHistoryPath unless set).
    BOOL LoadHistory(const std::filesystem::path& path);
    BOOL SaveHistory(const std::filesystem::path& path);
    void SetHistoryPath(const std::filesystem::path& path) { m_historyPath = path; }
    const std::filesystem::path& GetHistoryPath() const { return m_historyPath; }
    const std::vector<std::wstring>& GetItems() const { return m_items; }
    const std::vector<std::wstring>& GetFilteredItems() const { return m_filtered; }
    BOOL IsFiltered() const { return m_bFiltered; }
    // The list this box opened and that is still open, or null.
    CSkinListPopup* GetDropDown() const { return m_pDropDown; }

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // An editable box's stop is its edit; any other box is a stop itself.
    bool IsKeyboardStop() const override { return !m_pEdit; }

protected:
    // Space or Enter opens the list, as a click does.
    void PressFromKeyboard() override { ShowDropDown(); }
    void OnEditChange();
    void OnEditKillFocus(HWND newFocus);
    void Commit();
    void OnFollowTimer();
    void CloseCompletionList();
    void SetEditText(const std::wstring& text);

    std::vector<std::wstring> m_items;
    std::vector<std::wstring> m_filtered;
    int m_nSelection = kComboNoSelection;
    std::unique_ptr<CSearchEdit> m_pEdit;
    BOOL m_bFiltered = FALSE;
    std::wstring m_strLastEditText;
    std::wstring m_strFreeText;
    std::filesystem::path m_historyPath;
    BOOL m_bLayeredList = FALSE;
    ListColors m_listColors;
    CSkinListPopup* m_pDropDown = nullptr;
};

class CSkinComboBox : public CBitmapComboBox {
public:
    // The skin identity the dialog gives the box: name (as in the skin file),
    // index (line number less one) and rectangle on the Main picture.
    std::wstring m_strName;
    int m_nIndex = -1;
    RECT m_rcSkin{};

    // The base's answer; unless it failed the dialog hears of the selection,
    // also when it did not change.
    HRESULT SetCurSel(int index) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// The completion list open in the process, or null.
CSkinListPopup* OpenCompletionList();

}  // namespace nsSkin
