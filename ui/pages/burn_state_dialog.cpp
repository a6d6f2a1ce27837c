/*
 * Runs one build job on a worker thread behind a skinned progress dialog. The job reports through
 * the On* sinks on its own threads. Each sink sends a message that WindowProc handles on the
 * dialog's thread: it updates the step indicators, progress bar and status label, or asks the user
 * about the disc. The dialog ends only after the job reports its result or is cancelled, and the
 * worker is always joined before DoModal returns.
 */
#include "ui/pages/burn_state_dialog.h"

#include "platform/controls/common_dialogs.h"
#include "platform/controls/control_codes.h"
#include "platform/system/format.h"
#include "platform/system/text.h"
#include "platform/window/window.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace {
constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT kCloseDelayMs = 100;
// The number of entries in kStepNames; kBurnStep indexes the burn-disc entry.
constexpr int kStepCount = 8;
constexpr int kBurnStep = 6;

RECT OffsetBy(RECT place, int dy)
{
    place.top += dy;
    place.bottom += dy;
    return place;
}
} // namespace

const wchar_t* const CDlgBurnState::kStepNames[8] = {
    L"BSDBtnEncodeVideo", L"BSDBtnEncodeAudio", L"BSDBtnMuxStream", L"BSDBtnGeneralMenu",
    L"BSDBtnDiscwright",  L"BSDBtnCreateISO",   L"BSDBtnBurnDisc",  L"BSDBtnPackageDisc",
};

CDlgBurnState::CDlgBurnState() : Base(138) {}

CDlgBurnState::~CDlgBurnState()
{
    // Only reached with a run still going when the program is torn down under
    // it: the job must not outlive the sink it reports to.
    RequestCancel();
    if (m_worker.joinable())
        m_worker.join();
}

INT_PTR CDlgBurnState::DoModal()
{
    // A second DoModal while one is running returns -1 at once instead of starting another worker.
    if (m_running.exchange(true))
        return -1;
    m_finished = false;
    INT_PTR result = Base::DoModal();
    // The loop also ends when the program is quitting under a running job (its
    // display went away): the job is stopped rather than waited out.
    if (!m_finished)
        RequestCancel();
    if (m_worker.joinable())
        m_worker.join();
    // The job is dropped only after the join, and the running flag is released last, so each run
    // needs its job set anew.
    m_job = nullptr;
    m_running.store(false);
    return result;
}

BOOL CDlgBurnState::OnInitDialog()
{
    Base::OnInitDialog();
    for (int step = 0; step < kStepCount; ++step)
        SetValue(kStepNames[step], 0);
    SetValue(L"BSDSliderProgress", 0);
    SetText(L"BSDLabProgress", L"0%");
    SetText(L"BSDLabCurWorking", L"");
    // The indicators of outputs the job does not make stay out of the way.
    if (m_mode == ModeIso)
        SetState(kStepNames[kBurnStep], 0);
    else if (m_mode == ModeBurn)
        SetState(kStepNames[BUILD_STEP_ISO], 0);
    ArrangeRowsForMode();
    UpdateControls(nullptr);
    // Started last, once the controls are reset; its sent reports wait until the dialog thread
    // runs its message loop.
    StartJob();
    return TRUE;
}

void CDlgBurnState::ArrangeRowsForMode()
{
    if (m_mode != ModeIso && m_mode != ModeBurn)
        return;
    // Every row's place as the skin laid it out, before anything moves.
    std::vector<StepRow> rows;
    for (const wchar_t* button : kStepNames) {
        // A label's name is its button's with the six-character "BSDBtn" prefix replaced, so
        // "BSDBtnBurnDisc" pairs with "BSDLabBurnDisc".
        StepRow row{button, std::wstring(L"BSDLab") + (button + 6), {}, {}};
        row.buttonPlace = ControlPlace(row.button.c_str());
        row.labelPlace = ControlPlace(row.label.c_str());
        rows.push_back(std::move(row));
    }
    const StepRow& iso = rows[BUILD_STEP_ISO];
    const StepRow& burn = rows[kBurnStep];
    // ISO mode hides the burn row. Burn mode hides the ISO row and moves the burn row into its
    // place, leaving the burn row's old place empty.
    HideSkinControl((m_mode == ModeIso ? burn : iso).button.c_str());
    HideSkinControl((m_mode == ModeIso ? burn : iso).label.c_str());
    if (m_mode == ModeBurn) {
        // Without a placed ISO row the burn row stays put and no gap is closed.
        if (iso.buttonPlace.IsEmpty() && iso.labelPlace.IsEmpty())
            return;
        MoveSkinControl(burn.button.c_str(), iso.buttonPlace);
        MoveSkinControl(burn.label.c_str(), iso.labelPlace);
    }
    // In both modes the gap is the burn row's recorded place; in burn mode the hidden ISO row is
    // also kept from moving.
    CloseRowGap(rows, kBurnStep, m_mode == ModeIso ? kBurnStep : BUILD_STEP_ISO);
}

void CDlgBurnState::CloseRowGap(const std::vector<StepRow>& rows, size_t freed, size_t hidden)
{
    auto top = [](const StepRow& row) {
        if (row.buttonPlace.IsEmpty())
            return row.labelPlace.top;
        return row.labelPlace.IsEmpty() ? row.buttonPlace.top : std::min(row.buttonPlace.top, row.labelPlace.top);
    };
    const StepRow& gap = rows[freed];
    if (gap.buttonPlace.IsEmpty() && gap.labelPlace.IsEmpty())
        return;
    // The pitch is the distance from the freed row to its nearest neighbour in
    // the skin's column.
    int pitch = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const StepRow& row = rows[i];
        if (i == freed || (row.buttonPlace.IsEmpty() && row.labelPlace.IsEmpty()))
            continue;
        int distance = std::abs(top(row) - top(gap));
        if (distance > 0 && (pitch == 0 || distance < pitch))
            pitch = distance;
    }
    if (pitch == 0)
        return;
    // Each present row below the gap moves up one pitch, and rows at or above it stay. Example:
    // tops 100, 130 and 160 with the gap at 130 give a pitch of 30, and the row at 160 moves to
    // 130.
    for (size_t i = 0; i < rows.size(); ++i) {
        const StepRow& row = rows[i];
        if (i == freed || i == hidden || (row.buttonPlace.IsEmpty() && row.labelPlace.IsEmpty()) ||
            top(row) <= top(gap))
            continue;
        MoveSkinControl(row.button.c_str(), OffsetBy(row.buttonPlace, -pitch));
        MoveSkinControl(row.label.c_str(), OffsetBy(row.labelPlace, -pitch));
    }
}

void CDlgBurnState::MoveSkinControl(const wchar_t* name, const RECT& place)
{
    if (place.IsEmpty())
        return;
    if (CWnd* control = FindSkinControl(name); control && control->m_hWnd)
        control->MoveWindow(place, TRUE);
}

RECT CDlgBurnState::ControlPlace(const wchar_t* name) const
{
    RECT place{};
    CWnd* control = FindSkinControl(name);
    if (!control || !control->m_hWnd)
        return place;
    // Screen coordinates become dialog client coordinates, the space MoveWindow uses for a child.
    control->GetWindowRect(&place);
    ScreenToClient(&place);
    return place;
}

void CDlgBurnState::StartJob()
{
    // With no job, or a thread that cannot start, E_FAIL is posted rather than sent. It is handled
    // once the modal loop runs, so the dialog shows the failure and closes through the timer
    // instead of waiting forever.
    if (!m_job) {
        ::PostMessage(m_hWnd, WM_BURN_FINISHED, static_cast<WPARAM>(E_FAIL), static_cast<LPARAM>(E_FAIL));
        return;
    }
    try {
        m_worker = std::thread(m_job);
    } catch (const std::system_error&) {
        ::PostMessage(m_hWnd, WM_BURN_FINISHED, static_cast<WPARAM>(E_FAIL), static_cast<LPARAM>(E_FAIL));
    }
}

void CDlgBurnState::SetStepState(int step, BOOL finished)
{
    for (int i = 0; i < kStepCount; ++i) {
        // Steps before `step` get 2, the step itself 2 when finished or 1 otherwise, and later
        // steps 0; step 3 unfinished gives 2,2,2,1,0,0,0,0.
        int value = i < step ? 2 : i == step ? (finished ? 2 : 1) : 0;
        SetValue(kStepNames[i], value);
        UpdateControls(kStepNames[i]);
    }
}

void CDlgBurnState::ShowText(const wchar_t* name, const std::wstring& text)
{
    SetText(name, text.c_str());
    UpdateControls(name);
}

void CDlgBurnState::ShowValue(const wchar_t* name, int value)
{
    SetValue(name, value);
    UpdateControls(name);
}

// --- reports from the job's threads --------------------------------------------------

LRESULT CDlgBurnState::Report(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // SendMessage blocks the job's thread until the report is handled. Text pointers therefore
    // need only live for the call, and a question's answer comes back as the result. It is 0 once
    // the window is gone.
    HWND window = m_hWnd;
    return window ? ::SendMessage(window, msg, wParam, lParam) : 0;
}

BOOL CDlgBurnState::OnInsertDisc()
{
    return Report(WM_BURN_QUESTION, EVT_INSERT_DISC, 0) != 0;
}

BOOL CDlgBurnState::OnDiscNotEmpty()
{
    return Report(WM_BURN_QUESTION, EVT_DISC_NOT_EMPTY, 0) != 0;
}

void CDlgBurnState::OnPercent(int percent)
{
    Report(WM_BURN_PERCENT, static_cast<WPARAM>(percent), percent);
}

void CDlgBurnState::OnFinished(HRESULT result)
{
    // Passing through UINT lets WindowProc, casting back the same way, recover the same HRESULT
    // bits where WPARAM is wider.
    Report(WM_BURN_FINISHED, static_cast<WPARAM>(static_cast<UINT>(result)), result);
}

void CDlgBurnState::OnMessage(const wchar_t* text, UINT style)
{
    Report(WM_BURN_MESSAGE, reinterpret_cast<WPARAM>(text), static_cast<LPARAM>(style));
}

void CDlgBurnState::OnStep(int step, BOOL finished)
{
    Report(WM_BURN_STEP, finished ? 1 : 0, step);
}

void CDlgBurnState::OnStatusText(const wchar_t* text)
{
    Report(WM_BURN_STATUS, 0, reinterpret_cast<LPARAM>(text));
}

// --- on the dialog's thread ---------------------------------------------------------------

int CDlgBurnState::AskDisc(int code)
{
    // Insert-disc answers 1 for Retry. Not-empty answers nonzero for anything but No, which the
    // prompt offers as retry. Other codes answer 0.
    if (code == EVT_INSERT_DISC)
        return SkinMessageBox(L"Please insert one writeable disc into dvd-rom", MB_RETRYCANCEL | MB_ICONEXCLAMATION) ==
               IDRETRY;
    if (code == EVT_DISC_NOT_EMPTY)
        return SkinMessageBox(L"The disc is not empty.Click 'Yes' to erase the disc.Click 'NO' to retry.",
                              MB_YESNO | MB_ICONEXCLAMATION) != IDNO;
    return 0;
}

LRESULT CDlgBurnState::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_BURN_PERCENT: {
        int percent = static_cast<int>(wParam);
        // While the burn flag is set, percents strictly between 1 and 100 also mark the burn step
        // running; 0, 1 and 100 only move the bar and label.
        if (m_burning.load() && percent > 1 && percent < 100) {
            SetStepState(kBurnStep, FALSE);
            ShowText(L"BSDLabCurWorking", Translated(L"burning dvd disc..."));
        }
        ShowText(L"BSDLabProgress", FormatW(L"%d%%", percent));
        ShowValue(L"BSDSliderProgress", percent);
        return 1;
    }
    case WM_BURN_FINISHED: {
        auto result = static_cast<HRESULT>(static_cast<UINT>(wParam));
        const wchar_t* text = result == S_OK      ? L"Task has finished successfully."
                              : result == E_ABORT ? L"Task has been aborted by user."
                                                  : L"Task was failed.";
        // The icon tells the outcome at a glance.
        UINT icon = result == S_OK ? MB_ICONINFORMATION : result == E_ABORT ? MB_ICONEXCLAMATION : MB_ICONERROR;
        // Set before the box, so Close now ends the dialog instead of cancelling, and DoModal does
        // not cancel a job that has already reported. The box's answer is the reply OnFinished
        // waits for.
        m_finished = true;
        int answer = MessageBox(m_hWnd, Translated(text).c_str(), Translated(L"Daskeno").c_str(), MB_OK | icon | MB_TOPMOST);
        ::SetTimer(m_hWnd, kCloseTimer, kCloseDelayMs, nullptr);
        return answer;
    }
    case WM_BURN_MESSAGE:
        // Reports arriving after a cancel, and null texts, show nothing.
        if (!IsCancelled() && wParam)
            SkinMessageBox(reinterpret_cast<const wchar_t*>(wParam), static_cast<UINT>(lParam));
        return 1;
    case WM_BURN_QUESTION:
        return AskDisc(static_cast<int>(wParam));
    case WM_BURN_STEP:
        SetStepState(static_cast<int>(lParam), (wParam & 0xFF) != 0);
        return 1;
    case WM_BURN_STATUS:
        ShowText(L"BSDLabCurWorking", Translated(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L""));
        return 1;
    case WM_TIMER:
        // Killed first so it fires once; the dialog ends with 2, against 1 from Close.
        if (wParam == kCloseTimer) {
            ::KillTimer(m_hWnd, kCloseTimer);
            EndDialog(2);
            return 0;
        }
        break;
    default:
        break;
    }
    return Base::WindowProc(msg, wParam, lParam);
}

BOOL CDlgBurnState::OnSkinCommand(const wchar_t* name)
{
    if (name && EqualNoCase(name, L"BSDBtnClose")) {
        // While the job runs, Close stops it; the dialog ends once the job has
        // given its result, so no job outlives the dialog it reports to.
        if (m_finished)
            EndDialog(1);
        else
            RequestCancel();
        return TRUE;
    }
    // Abort cancels and still reaches the base handler, unlike Close, which is consumed above.
    if (name && EqualNoCase(name, L"BSDBtnAbort"))
        RequestCancel();
    return Base::OnSkinCommand(name);
}
