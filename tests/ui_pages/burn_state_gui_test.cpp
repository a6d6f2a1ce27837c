// The progress dialog with scripted jobs: reports become indicators, percent
// and status on the dialog's thread; the result closes it; Close stops the job
// and waits for it; disc questions are asked on the dialog's thread.
#include "support/pages_fixture.h"
#include "tests/support/event_wait.h"

#include "platform/system/utf8.h"
#include "platform/window/window.h"

#include <chrono>
#include <map>
#include <thread>

namespace {

// Start runs in SetUp, so the thread id stored here is the thread of the windows that the disc
// questions are checked against.
class ProgressDialog : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        Start();
        dialog = Burning()->Recorder();
        ASSERT_NE(dialog, nullptr);
        uiThread = std::this_thread::get_id();
    }

    // Runs the dialog with `job` on its worker; answers DoModal's result.
    INT_PTR Run(std::function<void()> job)
    {
        dialog->SetJob(std::move(job));
        INT_PTR result = -1;
        // DoModal runs inside WithClock while the job runs on the dialog's worker; the value
        // returned is the dialog's result.
        WithClock([&] { result = dialog->DoModal(); });
        return result;
    }
    // The rows of the eight indicators, read on the dialog's thread.
    std::vector<int> Indicators()
    {
        std::vector<int> values;
        // The indicator values are read on the dialog's thread, one per entry of kStepNames, in
        // that order.
        RunOnWindowThread(dialog->m_hWnd, [&]() -> LRESULT {
            for (const wchar_t* name : CDlgBurnState::kStepNames)
                values.push_back(static_cast<int>(module->GetValue(name, 0)));
            return 0;
        });
        return values;
    }
    std::wstring Row(const wchar_t* name)
    {
        std::wstring text;
        RunOnWindowThread(dialog->m_hWnd, [&]() -> LRESULT {
            text = RowText(name);
            return 0;
        });
        return text;
    }

    CDlgBurnState* dialog = nullptr;
    std::thread::id uiThread;
};

TEST_F(ProgressDialog, StepsSetTheIndicatorsInOrder)
{
    std::vector<std::vector<int>> seen;
    Answer({{IDOK, {}}});
    Run([&] {
        // The trace shows the encoding: OnStep(3, FALSE) marks rows 0 to 2 done (2), row 3 current
        // (1) and the rest pending (0); with TRUE row 3 becomes done as well.
        dialog->OnStep(3, FALSE);
        seen.push_back(Indicators());
        dialog->OnStep(3, TRUE);
        seen.push_back(Indicators());
        // Going back to step 0 resets every later row to pending, as the third expected row shows.
        dialog->OnStep(0, FALSE);
        seen.push_back(Indicators());
        dialog->OnFinished(S_OK);
    });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::vector<int>{2, 2, 2, 1, 0, 0, 0, 0}));
    EXPECT_EQ(seen[1], (std::vector<int>{2, 2, 2, 2, 0, 0, 0, 0}));
    EXPECT_EQ(seen[2], (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ProgressDialog, PercentAndStatusShowOnTheDialog)
{
    std::vector<std::wstring> texts;
    std::vector<int> sliders;
    Answer({{IDOK, {}}});
    Run([&] {
        dialog->OnPercent(40);
        texts.push_back(Row(L"BSDLabProgress"));
        // The slider takes the same value as the percent label.
        sliders.push_back(static_cast<int>(module->GetValue(L"BSDSliderProgress", 0)));
        // One of three gives 33% on the label.
        dialog->OnProgress(1, 3);
        texts.push_back(Row(L"BSDLabProgress"));
        dialog->OnStatusText(L"Encoding video");
        texts.push_back(Row(L"BSDLabCurWorking"));
        dialog->OnFinished(S_OK);
    });
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"40%", L"33%", L"Encoding video"}));
    EXPECT_EQ(sliders, std::vector<int>{40});
}

TEST_F(ProgressDialog, WhileBurningAPercentMarksTheBurnStep)
{
    struct Case {
        int percent;
        bool marks;
    } cases[] = {{50, true}, {1, false}, {100, false}};
    for (const Case& c : cases) {
        std::vector<int> indicators;
        std::wstring status;
        Answer({{IDOK, {}}});
        Run([&] {
            dialog->OnStep(5, TRUE);
            dialog->OnStatusText(L"before");
            // The burning flag is cleared again before the rows are read, so the test sees what
            // the percent left behind.
            dialog->SetBurning(true);
            dialog->OnPercent(c.percent);
            dialog->SetBurning(false);
            indicators = Indicators();
            status = Row(L"BSDLabCurWorking");
            dialog->OnFinished(S_OK);
        });
        EXPECT_EQ(indicators[6], c.marks ? 1 : 0) << c.percent;
        EXPECT_EQ(status, c.marks ? L"burning dvd disc..." : L"before") << c.percent;
    }
}

TEST_F(ProgressDialog, TheResultIsShownAndTheDialogClosesItself)
{
    // The icon tells the outcome: information, warning, error.
    struct Case {
        HRESULT result;
        const wchar_t* text;
        UINT icon;
    } cases[] = {
        {S_OK, L"Task has finished successfully.", MB_ICONINFORMATION},
        {E_ABORT, L"Task has been aborted by user.", MB_ICONEXCLAMATION},
        {E_FAIL, L"Task was failed.", MB_ICONERROR},
        {E_OUTOFMEMORY, L"Task was failed.", MB_ICONERROR},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so exactly one box is expected: the one for this result.
        asked.clear();
        Answer({{IDOK, {}}});
        // The dialog closes itself with 2 after the result box, whatever the result.
        EXPECT_EQ(Run([&] { dialog->OnFinished(c.result); }), 2);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, c.text);
        EXPECT_EQ(asked[0].caption, L"Daskeno");
        EXPECT_EQ(asked[0].flags, static_cast<UINT>(MB_OK | c.icon | MB_TOPMOST)) << c.text;
        EXPECT_FALSE(dialog->IsRunning());
    }
}

// With the built default skin, whose indicator rows the job's mode arranges.
class ProgressDialogRows : public ProgressDialog {
protected:
    void SetUp() override
    {
        // This must be set before the base SetUp, since Start loads the skin there.
        builtSkin = true;
        ProgressDialog::SetUp();
    }
};

TEST_F(ProgressDialogRows, RowsOfAnOutputTheJobDoesNotMakeAreHidden)
{
    struct Case {
        int mode;
        bool isoShown, burnShown;
        // True where the burn row must take the place of the hidden ISO row.
        bool burnInIsoPlace;
    } cases[] = {
        // The first case shows every row where the skin puts it.
        {CDlgBurnState::ModeNone, true, true, false},
        {CDlgBurnState::ModeIso, true, false, false},
        {CDlgBurnState::ModeBurn, false, true, true},
        {CDlgBurnState::ModeIsoAndBurn, true, true, false},
    };
    struct Control {
        bool shown = false;
        RECT place{};
    };
    // Every indicator row: the step's button and its label.
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    for (const wchar_t* button : CDlgBurnState::kStepNames)
        rows.emplace_back(button, std::wstring(L"BSDLab") + (button + 6));
    // Filled from the first case, ModeNone, where every row is shown where the skin puts it; the
    // later cases are measured against it.
    std::map<std::wstring, Control> skinPlaces;
    for (const Case& c : cases) {
        std::map<std::wstring, Control> seen;
        Answer({{IDOK, {}}});
        dialog->SetMode(c.mode);
        Run([&] {
            RunOnWindowThread(dialog->m_hWnd, [&]() -> LRESULT {
                for (const auto& [button, label] : rows)
                    for (const std::wstring& name : {button, label}) {
                        CWnd* control = dialog->FindSkinControl(name.c_str());
                        // Controls the skin lacks are skipped here; the size check below fails the
                        // case if any row is missing.
                        if (!control || !control->m_hWnd)
                            continue;
                        Control& seenControl = seen[name];
                        // Shown means the WS_VISIBLE style is set; the window rectangle is in
                        // screen coordinates.
                        seenControl.shown = (control->GetStyle() & WS_VISIBLE) != 0;
                        control->GetWindowRect(&seenControl.place);
                    }
                return 0;
            });
            dialog->OnFinished(S_OK);
        });
        ASSERT_EQ(seen.size(), 2 * rows.size()) << "the default skin has every row";
        if (skinPlaces.empty())
            skinPlaces = seen;
        EXPECT_EQ(seen[L"BSDBtnCreateISO"].shown, c.isoShown) << c.mode;
        EXPECT_EQ(seen[L"BSDLabCreateISO"].shown, c.isoShown) << c.mode;
        EXPECT_EQ(seen[L"BSDBtnBurnDisc"].shown, c.burnShown) << c.mode;
        EXPECT_EQ(seen[L"BSDLabBurnDisc"].shown, c.burnShown) << c.mode;
        EXPECT_EQ(seen[L"BSDBtnBurnDisc"].place == seen[L"BSDBtnCreateISO"].place, c.burnInIsoPlace) << c.mode;
        EXPECT_EQ(seen[L"BSDLabBurnDisc"].place == seen[L"BSDLabCreateISO"].place, c.burnInIsoPlace) << c.mode;
        // No gap in the column: the rows shown, in their order, take the skin's
        // rows from the top.
        size_t place = 0;
        for (const auto& [button, label] : rows) {
            if (!seen[button].shown)
                continue;
            EXPECT_EQ(seen[button].place, skinPlaces[rows[place].first].place) << c.mode << " " << WideToUtf8(button);
            EXPECT_EQ(seen[label].place, skinPlaces[rows[place].second].place) << c.mode << " " << WideToUtf8(label);
            ++place;
        }
    }
}

// Clicks on the skinned buttons, whose names the skin gives in capitals.
TEST_F(ProgressDialogRows, AbortOrCloseClickedDuringTheJobCancelsIt)
{
    for (const wchar_t* button : {L"BSDBtnAbort", L"BSDBtnClose"}) {
        bool cancelled = false;
        Answer({{IDOK, {}}});
        Run([&] {
            RunOnWindowThread(dialog->m_hWnd, [&]() -> LRESULT {
                CWnd* control = dialog->FindSkinControl(button);
                if (control && control->m_hWnd)
                    ClickOn(control);
                return 0;
            });
            // Waits up to kEventPatience, checking every 2 ms, for the click to register as a
            // cancel.
            auto deadline = std::chrono::steady_clock::now() + kEventPatience;
            while (!dialog->IsCancelled() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            cancelled = dialog->IsCancelled();
            // The cancel is reset so that the next button's case starts uncancelled, then the job
            // ends as aborted.
            dialog->ResetCancel();
            dialog->OnFinished(E_ABORT);
        });
        EXPECT_TRUE(cancelled) << WideToUtf8(button);
    }
}

TEST_F(ProgressDialog, CloseStopsTheJobAndWaitsForIt)
{
    // Atomic because it is written on the worker and read on the test's thread.
    std::atomic<bool> jobEnded{false};
    Answer({{IDOK, {}}});
    INT_PTR result = Run([&] {
        dialog->OnStep(0, FALSE);
        // The user presses Close while the step works.
        RunOnWindowThread(dialog->m_hWnd, [&]() -> LRESULT {
            dialog->OnButtonClicked(L"BSDBtnClose");
            return 0;
        });
        // No deadline here: the job waits until the Close click has set the cancel.
        while (!dialog->IsCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The step goes on winding down after it saw the cancel.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        dialog->ResetCancel();
        dialog->OnFinished(E_ABORT);
        jobEnded.store(true);
    });
    EXPECT_TRUE(jobEnded.load());
    EXPECT_EQ(result, 2);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, L"Task has been aborted by user.");
}

TEST_F(ProgressDialog, MessagesAreShownUnlessTheUserCancelled)
{
    // Two answers: one for the first message and one for the result box.
    Answer({{IDOK, {}}, {IDOK, {}}});
    Run([&] {
        dialog->OnMessage(L"Encode video failed.", 0);
        // A message given while a cancel is requested is not shown, so only two boxes are
        // recorded.
        dialog->RequestCancel();
        dialog->OnMessage(L"not shown", 0);
        dialog->ResetCancel();
        dialog->OnFinished(E_FAIL);
    });
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, L"Encode video failed.");
    EXPECT_EQ(asked[1].text, L"Task was failed.");
}

TEST_F(ProgressDialog, DiscQuestionsAreAskedOnTheDialogsThreadAndTheJobWaitsForTheAnswer)
{
    std::vector<std::thread::id> askedOn;
    // The hook answers by the order of the requests: the first not-empty question gets No and the
    // second Yes; the third request, the first insert question, gets Retry and later ones Cancel.
    SetCommonDialogHook([&](const CommonDialogRequest& r) -> std::optional<CommonDialogAnswer> {
        askedOn.push_back(std::this_thread::get_id());
        asked.push_back(r);
        if (r.text.find(L"not empty") != std::wstring::npos)
            return CommonDialogAnswer{askedOn.size() == 1 ? IDNO : IDYES, {}};
        if (r.text.find(L"insert") != std::wstring::npos)
            return CommonDialogAnswer{askedOn.size() == 3 ? IDRETRY : IDCANCEL, {}};
        return CommonDialogAnswer{IDOK, {}};
    });
    std::vector<int> answers;
    Run([&] {
        answers.push_back(dialog->OnEvent(EVT_DISC_NOT_EMPTY, 0, 0, 0));
        answers.push_back(dialog->OnEvent(EVT_DISC_NOT_EMPTY, 0, 0, 0));
        answers.push_back(dialog->OnEvent(EVT_INSERT_DISC, 0, 0, 0));
        answers.push_back(dialog->OnEvent(EVT_INSERT_DISC, 0, 0, 0));
        dialog->OnFinished(S_OK);
    });
    // The answers map to No 0, Yes 1, Retry 1 and Cancel 0.
    EXPECT_EQ(answers, (std::vector<int>{0, 1, 1, 0}));
    // Five boxes: the four questions and the result box.
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].text, L"The disc is not empty.Click 'Yes' to erase the disc.Click 'NO' to retry.");
    EXPECT_EQ(asked[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
    EXPECT_EQ(asked[2].text, L"Please insert one writeable disc into dvd-rom");
    EXPECT_EQ(asked[2].flags, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONEXCLAMATION));
    // Every box, the result box included, was shown on the thread that started the dialog.
    for (std::thread::id id : askedOn)
        EXPECT_EQ(id, uiThread);
}

TEST_F(ProgressDialog, OneJobAtATimeAndTheProgramWaitsForIt)
{
    // The starting values are the opposite of the expected ones, so the test fails if they are
    // never read.
    bool busy = false, canQuit = true;
    int runs = 0;
    Answer({{IDOK, {}}});
    Run([&] {
        ++runs;
        RunOnWindowThread(dialog->m_hWnd, [&]() -> LRESULT {
            busy = Burning()->IsBusy();
            canQuit = module->CanQuit();
            // A second start while the job runs is left alone.
            Burning()->BurnOrStop();
            return 0;
        });
        dialog->OnFinished(S_OK);
    });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(canQuit);
    EXPECT_FALSE(Burning()->IsBusy());
    EXPECT_TRUE(module->CanQuit());
}

// The worker reads no page: the project is made in one call on the pages' thread.
TEST_F(ProgressDialog, TheJobsProjectIsMadeOnTheWindowsThread)
{
    std::vector<std::thread::id> madeOn;
    // The page's own filler is kept and wrapped, so the job is made as usual while the thread it
    // runs on is recorded.
    JobProjectFiller fill = Burning()->fillJobProject;
    ASSERT_TRUE(fill);
    Burning()->fillJobProject = [&](CProject* project, IBurnEventSink* sink) {
        madeOn.push_back(std::this_thread::get_id());
        return fill(project, sink);
    };
    // Two boxes are answered: the first is the no-title report, the second the result.
    Answer({{IDOK, {}}, {IDOK, {}}});
    WithClock([&] { Burning()->BurnOrStop(); });
    ASSERT_EQ(madeOn.size(), 1u);
    EXPECT_EQ(madeOn[0], uiThread);
    const std::vector<std::string> lines = Burning()->Recorder()->Lines();
    ASSERT_FALSE(lines.empty());
    // No project was opened, so the first line the job reports is that there is no title to burn.
    EXPECT_NE(lines.front().find("There is no title need to burn"), std::string::npos) << lines.front();
    EXPECT_FALSE(Burning()->IsBusy());
}

} // namespace
