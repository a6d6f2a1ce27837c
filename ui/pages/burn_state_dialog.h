// The progress dialog of a DVD job: the sink every step of the job reports to.
// Reports from the job's threads reach the dialog as window messages, so the
// dialog draws and asks the user on its own thread; its Abort sets the cancel
// flag the steps poll. The dialog starts the job once it is up and ends only
// after the job has given its one result.
#pragma once

#include "interfaces/burn_event_sink.h"
#include "ui/dialog/dialog_glue.h"
#include "platform/window/messages.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class CZintarAppModuleUIMain;

constexpr UINT WM_BURN_PERCENT = WM_USER + 205;
constexpr UINT WM_BURN_FINISHED = WM_USER + 206;
constexpr UINT WM_BURN_MESSAGE = WM_USER + 207;
// A disc question (wParam: the event code), answered on the dialog's thread.
constexpr UINT WM_BURN_QUESTION = WM_USER + 208;
constexpr UINT WM_BURN_STEP = WM_USER + 209;
constexpr UINT WM_BURN_STATUS = WM_USER + 210;

class CDlgBurnState : public CSkinDialogInfo<CSkinDialogEx, CZintarAppModuleUIMain>, public IBurnEventSink {
    using Base = CSkinDialogInfo<CSkinDialogEx, CZintarAppModuleUIMain>;

public:
    // What the indicators show: 0 nothing, 1 the ISO image only, 2 the disc
    // only, 3 both.
    enum Mode { ModeNone = 0, ModeIso = 1, ModeBurn = 2, ModeIsoAndBurn = 3 };

    CDlgBurnState();
    ~CDlgBurnState() override;

    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    // The job the next run starts on a thread of its own once the dialog is up.
    // It must end with exactly one OnFinished, from whichever thread finishes it.
    void SetJob(std::function<void()> job) { m_job = std::move(job); }
    // Between the start of a run and the end of its modal loop.
    bool IsRunning() const { return m_running.load(); }
    // Set by the disc job while it burns.
    void SetBurning(bool burning) { m_burning.store(burning); }

    // Runs the dialog and its job; answers when the job is over and its thread
    // joined: 2 when the dialog closed itself after the result, 1 for Close.
    INT_PTR DoModal() override;

    // Sets the indicators: the ones before `step` done, `step` current (or done
    // when `finished`), the ones after pending.
    void SetStepState(int step, BOOL finished);

    // IBurnEventSink, from the job's threads.
    BOOL OnInsertDisc() override;
    BOOL OnDiscNotEmpty() override;
    void OnPercent(int percent) override;
    void OnFinished(HRESULT result) override;
    void OnMessage(const wchar_t* text, UINT style) override;
    void OnStep(int step, BOOL finished) override;
    void OnStatusText(const wchar_t* text) override;

    BOOL OnInitDialog() override;
    BOOL OnSkinCommand(const wchar_t* name) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    static const wchar_t* const kStepNames[8];

private:
    LRESULT Report(UINT msg, WPARAM wParam, LPARAM lParam);
    void ShowText(const wchar_t* name, const std::wstring& text);
    void ShowValue(const wchar_t* name, int value);
    void StartJob();
    int AskDisc(int code);
    // One indicator row: the step's button and its label, where the skin put them.
    struct StepRow {
        std::wstring button;
        std::wstring label;
        RECT buttonPlace;
        RECT labelPlace;
    };
    // Takes away the rows of the output the job does not make; a disc-only job
    // shows its burn row in the ISO row's place. The rows below the place left
    // free move up, so the column has no gap.
    void ArrangeRowsForMode();
    // Moves every row below row `freed` up by one row (not `freed` itself,
    // which is hidden or moved, nor the hidden row `hidden`).
    void CloseRowGap(const std::vector<StepRow>& rows, size_t freed, size_t hidden);
    void MoveSkinControl(const wchar_t* name, const RECT& place);
    // The control's place in client coordinates; empty when there is none.
    RECT ControlPlace(const wchar_t* name) const;

    int m_mode = ModeNone;
    std::function<void()> m_job;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_burning{false};
    bool m_finished = false;
};
