/*
 * Implements the snapshot module's dialog base: typed finders over the base's control lists, skin
 * values read afresh from m_skinIniPath on each call, translation through the `language`
 * interface, button faces made from picture files, and a nested message pump. OnHostMessage makes
 * anchored dialogs follow the parent's size.
 */
#include "snapshot/dialog/skin_dialog_ex.h"

#include "platform/system/library.h"
#include "platform/system/process_info.h"
#include "platform/window/message_queue.h"
#include "snapshot/dialog/picture_thumbnail.h"
#include "snapshot/dialog/snapshot_skin_path.h"
#include "snapshot/skin/skin_values.h"
#include "ui/dialog/skin_dialog_base_impl.h"

#include <array>

// This explicit instantiation compiles every member of the shared base for this module's types
// here, where the base's implementation header is included.
template class CSkinDialogBaseT<Stillgrab::nsSkin::CSkinDialog, Stillgrab::ICommandExecutive>;

namespace Stillgrab {

namespace {

// Room the module's callers give a translated text.
constexpr size_t kTextRoom = 512;

// The folder of the snapshot module's own file, without a trailing separator.
std::wstring ModuleFolder()
{
    // The address of a static inside this module lies in the module's own image, so its file is
    // found rather than the host executable.
    static const int anchor = 0;
    return PathText(ModuleFileOfAddress(&anchor).parent_path());
}

}  // namespace

CSkinDialogEx::CSkinDialogEx() = default;

CSkinDialogEx::CSkinDialogEx(DefaultTemplate) : CSkinDialogBaseT(kDefaultTemplate, nullptr) {}

CSkinDialogEx::~CSkinDialogEx() = default;

// --- lookups -----------------------------------------------------------------

CSkinButton* CSkinDialogEx::FindButton(const wchar_t* name) const
{
    // FindByName returns the first match. The cast gives null when that control is of another
    // kind.
    return dynamic_cast<CSkinButton*>(FindByName(m_buttons, name));
}

CSkinLabel* CSkinDialogEx::FindLabel(const wchar_t* name) const
{
    return dynamic_cast<CSkinLabel*>(FindByName(m_labels, name));
}

CSkinEdit* CSkinDialogEx::FindEdit(const wchar_t* name) const
{
    return FindByName(m_edits, name);
}

CSkinProgress* CSkinDialogEx::FindProgress(const wchar_t* name) const
{
    return dynamic_cast<CSkinProgress*>(FindByName(m_progresses, name));
}

CSkinSlider* CSkinDialogEx::FindSlider(const wchar_t* name) const
{
    return FindByName(m_sliders, name);
}

CSkinComboBox* CSkinDialogEx::FindComboBox(const wchar_t* name) const
{
    return dynamic_cast<CSkinComboBox*>(FindByName(m_comboBoxes, name));
}

LRESULT CSkinDialogEx::OnHostMessage(HWND, UINT message, WPARAM, LPARAM)
{
    // Only WM_SIZE is acted on, and only with a window, anchored and m_windowType not 1. The
    // result is always 0.
    if (m_hWnd && message == WM_SIZE && anchored && m_windowType != 1)
        FollowParentSize();
    return 0;
}

// --- skin --------------------------------------------------------------------

std::wstring CSkinDialogEx::SkinFilePath()
{
    return ResolveSnapshotSkinFile(settings, ModuleFolder());
}

std::wstring CSkinDialogEx::SkinKey(const std::wstring& section, const std::wstring& key)
{
    // The file is opened on every call; a missing key gives an empty text.
    return nsSkin::CIniFile(m_skinIniPath).GetString(section, key, L"");
}

RECT CSkinDialogEx::SkinRect(std::wstring value) const
{
    return nsSkin::ExtractRect(value);
}

std::wstring CSkinDialogEx::EnumItem(const std::wstring& name, int index) const
{
    return Enums().GetItem(name, index);
}

::nsSkin::FrameParams CSkinDialogEx::TrackingFrame() const
{
    const nsSkin::CIniFile ini(m_skinIniPath);
    auto six = [&](const wchar_t* key) {
        std::array<int, 6> v{};
        std::wstring value = ini.GetString(m_skinSection, key, L"");
        // Six successive ExtractInt calls on the same text fill the array in order. A missing key
        // gives an empty text.
        for (int& n : v)
            n = nsSkin::ExtractInt(value);
        return v;
    };
    return {six(L"TopParam"), six(L"LeftParam"), six(L"BottomParam"), six(L"RightParam")};
}

// --- translation -------------------------------------------------------------

std::wstring& CSkinDialogEx::TranslateBuffer(std::wstring& buffer, const wchar_t* section)
{
    // A null section falls back to the dialog's own.
    if (language)
        language->TranslateText(buffer, section ? section : m_skinSection.c_str());
    return buffer;
}

void CSkinDialogEx::TranslateText(std::wstring& text, const wchar_t* section)
{
    text.reserve(kTextRoom);
    TranslateBuffer(text, section);
}

// --- pictures and message pumping ----------------------------------------------

BOOL CSkinDialogEx::SetButtonPictures(CSkinButton* button, const wchar_t* normal, const wchar_t* disabled,
                                      const wchar_t* hover, const wchar_t* pressed, BOOL keepAspect,
                                      COLORREF backColor)
{
    // It returns TRUE even without a button or its window, so callers can always ignore the
    // result.
    if (!button || !button->m_hWnd)
        return TRUE;
    RECT client{};
    button->GetClientRect(&client);
    auto make = [&](const wchar_t* path) {
        return MakeThumbnailBitmap(path, client.Width(), client.Height(), keepAspect, backColor);
    };
    SurfacePtr normalFace = make(normal);
    SurfacePtr disabledFace = make(disabled);
    SurfacePtr hoverFace = make(hover);
    SurfacePtr pressedFace = make(pressed);
    // When the normal face cannot be made, no faces are set and the button keeps its old ones, but
    // it is still repainted.
    if (normalFace) {
        auto orNormal = [&](const SurfacePtr& face) { return face ? face.get() : normalFace.get(); };
        button->SetStateBitmaps(normalFace.get(), orNormal(hoverFace), orNormal(pressedFace), orNormal(disabledFace));
    }
    button->Invalidate(FALSE);
    return TRUE;
}

void CSkinDialogEx::PumpMessages()
{
    MSG msg{};
    // The first peek only looks, so the loop ends once the queue is empty. A quit message is taken
    // out of the queue and ends the loop.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) || msg.message == WM_QUIT)
            break;
        // Pre-translation runs first; a message it handles is not dispatched.
        if (!RunPreTranslate(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // The 1 ms sleep yields the processor between steps of a long operation.
    Sleep(1);
}

}  // namespace Stillgrab
