/*
 * Backs the snapshot dialog. Init fetches the capture interface from the soft bus, CreateView
 * builds the dialog around it, and ShowSnapshotDialog runs the dialog modally over the module's
 * player. The dialog reads and writes named rows of one control table through GetState, GetValue,
 * SetState, SetValue and SetText. Execute hands a name to its row's handler, and only the progress
 * slider and progress update rows have one. The table is a single array at namespace scope, so
 * every instance shares its rows.
 */
#include "snapshot/app_module_stillgrab_ui.h"

#include "interfaces/soft_bus.h"
#include "interfaces/app_config.h"
#include "platform/system/format.h"
#include "platform/system/text.h"
#include "snapshot/com_loader.h"

namespace {

using Entry = CAppModuleStillgrabUI::Entry;

// A row as the table starts: enabled, value 0, no text.
Entry Row(const wchar_t* name, Entry::Handler handler = nullptr)
{
    Entry row;
    row.name = name;
    row.handler = handler;
    return row;
}

// Rows are found by case-insensitive name. A row without a handler only stores a state, a value
// and a text.
Entry SnapshotControlTable[] = {
    Row(L"Close"),
    Row(L"Cancel"),
    Row(L"Title"),
    Row(L"Play"),
    Row(L"TakeSnapshot"),
    Row(L"Save"),
    Row(L"PlayTime"),
    Row(L"ProgressSlider", &CAppModuleStillgrabUI::OnProgressSlider),
    Row(L"UpdateProgress", &CAppModuleStillgrabUI::OnUpdateProgress),
};

} // namespace

std::span<Entry> CAppModuleStillgrabUI::Table()
{
    return SnapshotControlTable;
}

HRESULT CAppModuleStillgrabUI::QueryInterface(const IID& iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_ICommandExecutive) {
        *out = static_cast<Stillgrab::ICommandExecutive*>(this);
        return S_OK;
    }
    if (iid == IID_IStillgrabUI) {
        *out = static_cast<IStillgrabUI*>(this);
        return S_OK;
    }
    if (iid == IID_IZintarAppModuleUICtrl) {
        *out = static_cast<IZintarAppModuleUICtrl*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT CAppModuleStillgrabUI::Init()
{
    if (!m_softBus)
        return E_POINTER;
    IZintarAppModule* capture = nullptr;
    HRESULT hr = m_softBus->QueryModule(&CLSID_Stillgrab, &capture);
    if (FAILED(hr))
        return hr;
    if (!capture)
        return E_POINTER;
    void* out = nullptr;
    if (FAILED(hr = capture->QueryInterface(IID_IStillgrab, &out)))
        return hr;
    // Init must succeed before CreateView, which hands m_capture to the dialog.
    m_capture = static_cast<IStillgrab*>(out);
    // The loader reads the host program's configuration file; without one the
    // graph uses its own classes.
    ComLoaderInit(nullptr);
    return S_OK;
}

HRESULT CAppModuleStillgrabUI::Uninit()
{
    ComLoaderTerm();
    return S_OK;
}

HRESULT CAppModuleStillgrabUI::CreateView(const wchar_t* name, HWND parent, const RECT* rect, UINT id,
                                          IZintarAppModuleView** out)
{
    if (!name || !parent || !rect)
        return E_INVALIDARG;
    // Only this view name builds a dialog. For any other name, *out must already hold a view, or
    // the call returns E_POINTER.
    if (EqualNoCase(name, L"SnapshotDialog")) {
        if (ISnapshotDialog* dialog = MakeSnapshotDialog()) {
            m_dialog = dialog;
            SnapshotDialogSetup setup;
            setup.executive = this;
            setup.hostViews = BusInterface<IZintarAppModuleUICtrl>(m_softBus, CLSID_UIMain, IID_IZintarAppModuleUICtrl);
            setup.settings = BusInterface<IAppSettings>(m_softBus, CLSID_Prefhub, IID_IAppSettings);
            setup.translater = BusInterface<ILanguageTranslater>(m_softBus, CLSID_Prefhub, IID_ILanguageTranslater);
            setup.capture = m_capture;
            setup.rect = *rect;
            setup.viewName = name;
            dialog->Setup(setup);
            if (out)
                *out = dialog->GetView();
        }
    }
    if (!out || !*out)
        return E_POINTER;
    return CZintarAppModuleBaseEx::CreateView(name, parent, rect, id, out);
}

HRESULT CAppModuleStillgrabUI::DestroyView(IZintarAppModuleView* view)
{
    // The dialog is forgotten when its view goes, so later ShowSnapshotDialog calls return
    // E_POINTER.
    if (m_dialog && view && view == m_dialog->GetView())
        m_dialog = nullptr;
    return CZintarAppModuleBaseEx::DestroyView(view);
}

HRESULT CAppModuleStillgrabUI::ShowSnapshotDialog(const wchar_t* file)
{
    if (!m_dialog)
        return E_POINTER;
    // A null file is passed on as an empty string, and a modal result of -1 becomes E_FAIL.
    return m_dialog->RunModal(&m_player, file ? file : L"") == -1 ? E_FAIL : S_OK;
}

// --- the control table ---------------------------------------------------------

Entry* CAppModuleStillgrabUI::Row(const wchar_t* name)
{
    if (!name)
        return nullptr;
    for (Entry& row : SnapshotControlTable)
        if (EqualNoCase(row.name, name))
            return &row;
    return nullptr;
}

int CAppModuleStillgrabUI::GetState(const wchar_t* name)
{
    Entry* row = Row(name);
    return row ? row->state : 0;
}

INT_PTR CAppModuleStillgrabUI::GetValue(const wchar_t* name, int kind)
{
    Entry* row = Row(name);
    if (!row)
        return -1;
    if (kind == CONTROL_VALUE_TEXT)
        return reinterpret_cast<INT_PTR>(row->text.c_str());
    return row->value;
}

HRESULT CAppModuleStillgrabUI::Execute(const wchar_t* name, WPARAM a, LPARAM b)
{
    // Null names, unknown names and rows without a handler all return S_OK without doing anything.
    if (!name)
        return S_OK;
    for (Entry& row : SnapshotControlTable)
        if (row.handler && EqualNoCase(row.name, name))
            return (this->*row.handler)(name, a, b);
    return S_OK;
}

void CAppModuleStillgrabUI::SetState(const wchar_t* name, int state)
{
    if (Entry* row = Row(name))
        row->state = state;
}

BOOL CAppModuleStillgrabUI::SetValue(const wchar_t* name, int value, BOOL)
{
    Entry* row = Row(name);
    if (!row)
        return FALSE;
    row->value = value;
    return TRUE;
}

BOOL CAppModuleStillgrabUI::SetText(const wchar_t* name, const wchar_t* text, BOOL)
{
    Entry* row = Row(name);
    if (!row || !text)
        return FALSE;
    // A text equal to the current one ignoring case is left as it is. A new text is cut to
    // kMaxText characters.
    if (!EqualNoCase(row->text, text))
        row->text = std::wstring(text).substr(0, kMaxText);
    return TRUE;
}

// --- handlers ------------------------------------------------------------------

std::wstring CAppModuleStillgrabUI::TimeText(long long position, long long length)
{
    // Example: 3725 seconds reads as 01:02:05.
    auto h = [](long long s) { return static_cast<int>(s / 3600); };
    auto m = [](long long s) { return static_cast<int>(s / 60 % 60); };
    auto sec = [](long long s) { return static_cast<int>(s % 60); };
    return FormatW(L"%.2d:%.2d:%.2d/%.2d:%.2d:%.2d", h(position), m(position), sec(position), h(length), m(length),
                   sec(length));
}

long long CAppModuleStillgrabUI::LengthSeconds() const
{
    return static_cast<long long>(m_player.m_length);
}

bool CAppModuleStillgrabUI::PlayerActive()
{
    OAFilterState state = State_Stopped;
    // The zero timeout asks for the state without waiting, and a failed query counts as inactive.
    return m_player.m_pMediaControl && SUCCEEDED(m_player.m_pMediaControl->GetState(0, &state)) &&
           state != State_Stopped;
}

HRESULT CAppModuleStillgrabUI::OnUpdateProgress(const wchar_t*, WPARAM, LPARAM params)
{
    const auto* event = reinterpret_cast<const ControlEventParams*>(params);
    LONGLONG position = 0;
    if (m_player.m_pMediaSeeking)
        m_player.m_pMediaSeeking->GetCurrentPosition(&position);
    // The seeking position is in kUnitsPerSecond units, divided down to whole seconds for the
    // text.
    SetText(L"PlayTime", TimeText(position / kUnitsPerSecond, LengthSeconds()).c_str());
    if (event)
        SetValue(L"ProgressSlider", static_cast<int>(event->value));
    if (m_dialog)
        m_dialog->UpdateControls(L"ProgressSlider,PlayTime");
    return S_OK;
}

HRESULT CAppModuleStillgrabUI::OnProgressSlider(const wchar_t*, WPARAM scrollCode, LPARAM params)
{
    const auto* event = reinterpret_cast<const ControlEventParams*>(params);
    if (!event)
        return E_POINTER;
    // The slider value is a percentage of the length. Example: 40 on a 300-second file seeks to
    // 120 s.
    const long long percent = event->value;
    if (PlayerActive()) {
        const bool wasPaused = m_player.m_paused;
        const long long length = LengthSeconds();
        const long long target = percent * length / 100;
        if (m_player.m_pMediaSeeking) {
            LONGLONG at = target * kUnitsPerSecond;
            m_player.m_pMediaSeeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr,
                                                   AM_SEEKING_NoPositioning);
        }
        SetText(L"PlayTime", TimeText(target, length).c_str());
        if (m_dialog)
            m_dialog->UpdateControls(L"PlayTime");
        // If the player was paused before the seek and is not both active and paused afterwards,
        // TogglePause is called once.
        if (wasPaused && !(PlayerActive() && m_player.m_paused))
            m_player.TogglePause();
    }
    SetValue(L"ProgressSlider", static_cast<int>(percent));
    // A release of the thumb (kThumbReleased) on an active, paused player asks the dialog for a
    // new burst.
    if (PlayerActive() && m_player.m_paused && scrollCode == kThumbReleased && m_dialog)
        m_dialog->ScheduleNewBurst();
    return S_OK;
}
