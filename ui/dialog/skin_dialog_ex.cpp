/*
 * Implements the program's dialog on top of the shared skinned-dialog template. It chooses the
 * skin file, parses rectangle values, passes host messages to attached module views, and
 * translates message text and captions. OnInitDialog finishes the base initialisation before it
 * reads the BUTTONSEX and PROGRESSINFOEX extensions, so the controls those sections name already
 * exist. On WM_DESTROY the extended looks are released before the base handles the message.
 * PreTranslateMessage offers each message to the attached views before the skinned dialog handles
 * it itself.
 */
#include "ui/dialog/skin_dialog_ex.h"

#include "platform/controls/common_dialogs.h"
#include "platform/system/profile.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"
#include "skin/enum_manager.h"
#include "skin/skin_paths.h"
#include "ui/dialog/skin_dialog_base_impl.h"
#include "ui/dialog/skin_path.h"

#include <algorithm>

// Explicit instantiation puts the template's member definitions for nsSkin::CSkinDialog into this
// translation unit, so the declarations in the header link.
template class CSkinDialogBaseT<nsSkin::CSkinDialog>;

namespace {

// The numbers of a value: a missing one counts 0.
int NextNumber(std::wstring_view& rest)
{
    // Takes the text up to the next comma and moves rest past it. With no comma, the whole rest is
    // used and rest becomes empty, so any later call returns 0.
    size_t comma = rest.find(L',');
    std::wstring token = TrimSkinSpace(rest.substr(0, comma));
    rest = comma == std::wstring_view::npos ? std::wstring_view{} : rest.substr(comma + 1);
    try {
        // A token that cannot be parsed also gives 0, so "12, ,x" reads as 12, 0, 0.
        return token.empty() ? 0 : std::stoi(token);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

CSkinDialogEx::CSkinDialogEx() = default;

CSkinDialogEx::CSkinDialogEx(UINT templateId) : CSkinDialogBaseT(templateId) {}

CSkinDialogEx::~CSkinDialogEx() = default;

void CSkinDialogEx::SetSectionName(const wchar_t* name)
{
    // A null name leaves the current section unchanged.
    if (name)
        m_skinSection = name;
}

// --- views -------------------------------------------------------------------

void CSkinDialogEx::AttachView(IZintarAppModuleView* view)
{
    // Null views and views already attached are ignored, so each view is listed at most once and
    // is asked once per message.
    if (view && std::find(m_attachedViews.begin(), m_attachedViews.end(), view) == m_attachedViews.end())
        m_attachedViews.push_back(view);
}

void CSkinDialogEx::DetachView(IZintarAppModuleView* view)
{
    // Removes every matching entry; detaching a view that was never attached does nothing.
    std::erase(m_attachedViews, view);
}

LRESULT CSkinDialogEx::OnHostMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
    // A message that arrives while the dialog has no window returns 0.
    if (!m_hWnd)
        return 0;
    if (message == WM_SIZE) {
        // The dialog follows the parent's size only when anchored is set; the size values in the
        // message are not read here.
        if (anchored)
            FollowParentSize();
        return 0;
    }
    // lParam carries the MSG the host is pre-translating, and PreTranslateMessage's result goes
    // back to the host.
    if (message == VIEW_MSG_PRETRANSLATE)
        return PreTranslateMessage(reinterpret_cast<MSG*>(lParam));
    return 0;
}

// --- skin --------------------------------------------------------------------

std::filesystem::path CSkinDialogEx::SkinFile()
{
    // A skin path already set for the process wins. Otherwise the path is resolved again from the
    // settings and the current language on each call.
    std::filesystem::path path = ProcessSkinPath();
    return path.empty() ? ResolveSkinIniPath(settings, language) : path;
}

std::wstring CSkinDialogEx::SkinFilePath()
{
    return PathText(SkinFile());
}

std::wstring CSkinDialogEx::SkinKey(const std::wstring& section, const std::wstring& key)
{
    return GetPrivateProfileStringW(section, key, L"", SkinFile());
}

RECT CSkinDialogEx::SkinRect(std::wstring value) const
{
    std::wstring_view rest = value;
    // A value "x, y, w, h" becomes edge coordinates: "10,20,30,40" gives left 10, top 20, right 40
    // and bottom 60.
    const int x = NextNumber(rest), y = NextNumber(rest), w = NextNumber(rest), h = NextNumber(rest);
    return RECT{x, y, x + w, y + h};
}

std::wstring CSkinDialogEx::EnumItem(const std::wstring& name, int index) const
{
    return GetSkinEnumItem(name, index);
}

bool CSkinDialogEx::RefreshOwnButtonLook(nsSkin::CSkinButton& button, int value)
{
    const ExtendedSkinRecord* record = ExtendedSkinOf(button.m_hWnd);
    // False means the button has no extended record and nothing was loaded.
    if (!record)
        return false;
    // With the flag set, a value of 4 or more selects the picture part value modulo 4, so 6 shows
    // part 2. Lower values and records without the flag load the whole file.
    if (record->flag && value > 3)
        button.LoadImageFilePart(record->imagePath, value % 4);
    else
        button.LoadImageFile(record->imagePath);
    button.Invalidate(TRUE);
    return true;
}

bool CSkinDialogEx::MayFollowOwnRow(const wchar_t* name) const
{
    // A negative index from FindControl means the name has no row of its own.
    return executive->FindControl(name) >= 0;
}

void CSkinDialogEx::ApplyOwnSection(const wchar_t* section)
{
    nsSkin::CSkinDialog::ApplySection(section);
    // Runs after the base re-applies the section, so the BUTTONSEX fonts, formats, margins and
    // colours are set after the section's own.
    ReadButtonsEx();
}

// --- translation and message boxes ---------------------------------------------

std::wstring CSkinDialogEx::GetTranslatedText(const wchar_t* text, const wchar_t* section)
{
    // Returns an empty string, not the original text, when there is no language interface or no
    // text; Translated falls back to the text instead.
    if (!language || !text)
        return {};
    std::wstring copy = text;
    TranslateText(copy, section);
    return copy;
}

std::wstring CSkinDialogEx::Translated(const wchar_t* text, const wchar_t* section)
{
    std::wstring copy = text ? text : L"";
    TranslateText(copy, section);
    return copy;
}

int CSkinDialogEx::SkinMessageBox(const wchar_t* text, UINT type)
{
    if (!text)
        return 0;
    std::wstring caption;
    // Without settings the caption stays empty and is translated as an empty string.
    if (settings)
        settings->GetString(L"AppName", caption, 0);
    std::wstring body = text;
    TranslateText(body, nullptr);
    TranslateText(caption, nullptr);
    return MessageBox(m_hWnd, body.c_str(), caption.c_str(), type);
}

// --- window ------------------------------------------------------------------

BOOL CSkinDialogEx::OnInitDialog()
{
    CSkinDialogBaseT::OnInitDialog();
    ReadButtonsEx();
    ReadProgressInfoEx();
    return TRUE;
}

BOOL CSkinDialogEx::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Records are released while the control windows still exist, so each control's user-data
    // pointer can be checked and cleared.
    if (msg == WM_DESTROY)
        FreeExtendedSkins();
    return CSkinDialogBaseT::OnWndMsg(msg, wParam, lParam, result);
}

BOOL CSkinDialogEx::PreTranslateMessage(MSG* msg)
{
    // The first view that returns exactly 1 consumes the message. Any other result moves on to the
    // next view and finally to the skinned dialog.
    for (size_t i = 0; i < m_attachedViews.size(); ++i)
        if (m_attachedViews[i] &&
            m_attachedViews[i]->OnHostMessage(m_hWnd, VIEW_MSG_PRETRANSLATE, 0, reinterpret_cast<LPARAM>(msg)) == 1)
            return TRUE;
    return nsSkin::CSkinDialog::PreTranslateMessage(msg);
}
