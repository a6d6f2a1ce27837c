// The settings page, the burning page and the progress dialog on an X display
// with the built default skin, as the screen shows them; the pictures go to
// screenshots/ui/ in the test output folder.
#include "support/pages_fixture.h"
#include "tests/support/x_probe.h"

#include "platform/controls/common_dialogs.h"
#include "platform/graphics/picture.h"
#include "platform/system/format.h"
#include "platform/system/utf8.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/x11_backend.h"
#include "ui/shell/main_window.h"

#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A message box as it showed: its text and its picture.
struct ShownBox {
    std::wstring text;
    SurfacePtr shot;
};

// What the progress dialog showed while its job stood at one step.
struct MidJob {
    SurfacePtr shot;
    bool visible = false;
    std::wstring status;  // the status line
    int result = 0;       // of DoModal
};

class PagesOnX : public PagesTest {
protected:
    void SetUp() override
    {
        onX11 = true;
        builtSkin = true;
        PagesTest::SetUp();
        if (HasFatalFailure())
            return;
        Start();
        if (HasFatalFailure())
            return;
        module->MainWindow()->ShowWindow(SW_SHOW);
        Settle();
    }

    // Lets the display catch up with what the windows drew.
    void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    static fs::path Shots()
    {
        fs::path shots = fs::path(DASKENO_TEST_DIR) / "screenshots" / "ui";
        fs::create_directories(shots);
        return shots;
    }

    // The part of the screen a window covers, as a picture of its own.
    static SurfacePtr ShotOf(HWND window)
    {
        RECT r{};
        GetWindowRect(window, &r);
        return ProbeScreenPart(r);
    }

    // A page's picture: not one colour, and saved under `name`.
    static void Save(const SurfacePtr& shot, const char* name)
    {
        ASSERT_TRUE(shot);
        int differing = 0;
        for (std::uint32_t p : shot->Pixels())
            differing += (p & 0xFFFFFFu) != (shot->Pixel(0, 0) & 0xFFFFFFu);
        EXPECT_GT(differing, shot->Width() * shot->Height() / 20) << name << " is nearly blank";
        EXPECT_TRUE(SavePng(*shot, Shots() / name));
    }

    // Runs the dialog with a job that reports `step`, `status` and `percent`, looks,
    // then finishes; the result box is answered.
    MidJob RunToMidJob(RecordingBurnState* dialog, int step, const wchar_t* status, int percent)
    {
        MidJob seen;
        dialog->SetJob([&] {
            dialog->OnStep(step, FALSE);
            dialog->OnStatusText(status);
            dialog->OnPercent(percent);
            // Reports are messages: once this one is answered the dialog has
            // taken the ones before it; then give the display a moment to show them.
            RunOnWindowThread(dialog->m_hWnd, [&]() -> LRESULT {
                seen.visible = dialog->IsWindowVisible();
                CWnd* label = dialog->FindSkinControl(L"BSDLabCurWorking");
                seen.status = label ? label->GetWindowText() : L"";
                dialog->UpdateWindow();
                return 0;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            RECT r{};
            GetWindowRect(dialog->m_hWnd, &r);
            seen.shot = ProbeScreenPart(r);
            dialog->OnFinished(S_OK);
        });
        dialog->m_pParentWnd = Burning();
        Answer({{IDOK, {}}});
        seen.result = dialog->DoModal();
        return seen;
    }
};

TEST_F(PagesOnX, ScreenshotsOfTheSettingsAndBurningPages)
{
    struct Case {
        int tab;
        CWnd* page;
        const char* file;
    } cases[] = {{2, Setting(), "settings_page.png"}, {3, Burning(), "burning_page.png"}};
    for (const Case& c : cases) {
        module->SwitchTab(c.tab);
        Settle();
        ASSERT_TRUE(c.page->IsWindowVisible()) << c.file;
        Save(ShotOf(c.page->m_hWnd), c.file);
    }
}

TEST_F(PagesOnX, ScreenshotOfTheProgressDialogDuringTheVideoStep)
{
    module->SwitchTab(3);
    Settle();
    RecordingBurnState* dialog = Burning()->Recorder();
    ASSERT_NE(dialog, nullptr);
    struct Case {
        int mode;
        const char* file;
    } cases[] = {{CDlgBurnState::ModeIso, "progress.png"}, {CDlgBurnState::ModeBurn, "progress_disc.png"}};
    for (const Case& c : cases) {
        dialog->SetMode(c.mode);
        const MidJob seen = RunToMidJob(dialog, 0, L"Encoding video: title 2 of 3", 40);
        EXPECT_EQ(seen.result, 2) << c.file;
        EXPECT_TRUE(seen.visible) << c.file;
        EXPECT_EQ(dialog->Lines().back(), "finished ok") << c.file;
        Save(seen.shot, c.file);
    }
}

TEST_F(PagesOnX, TheProgressDialogMidJobInGerman)
{
    // The shipped languages, then Tools > Language > German.
    fs::copy(fs::path(DASKENO_BIN_DIR) / "Language", layout.Folder() / "Language", fs::copy_options::recursive);
    Click(L"MenuID", static_cast<INT_PTR>(LANGUAGE_COMMAND_BASE + 1031));
    module->SwitchTab(3);
    Settle();
    RecordingBurnState* dialog = Burning()->Recorder();
    ASSERT_NE(dialog, nullptr);
    dialog->SetMode(CDlgBurnState::ModeBurn);
    const MidJob seen = RunToMidJob(dialog, 6, L"Begin to burn dvd disc.", 60);
    EXPECT_EQ(seen.result, 2);
    EXPECT_EQ(seen.status, L"Die DVD wird gebrannt.");
    Save(seen.shot, "de_progress_mid_job.png");
}

// The messages that carry values, in German: each pattern is translated before
// its values go in. The boxes show for real; each is shot, then closed.
TEST_F(PagesOnX, MessagesWithValuesInGerman)
{
    fs::copy(fs::path(DASKENO_BIN_DIR) / "Language", layout.Folder() / "Language", fs::copy_options::recursive);
    Click(L"MenuID", static_cast<INT_PTR>(LANGUAGE_COMMAND_BASE + 1031));
    module->SwitchTab(3);
    Settle();
    std::vector<ShownBox> shown;
    SetCommonDialogHook(nullptr);
    SetCommonDialogShownHook([&](const CommonDialogRequest& request, HWND box) {
        SetWindowPos(box, nullptr, 60, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Settle();
        shown.push_back({request.text, ProbeScreenshot(X11WindowOf(box))});
        // Cancel where there is one: the page keeps what it had.
        const int close = (request.flags & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
        PostMessage(box, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(close), BN_CLICKED), 0);
    });
    struct Reset {
        ~Reset() { SetCommonDialogShownHook(nullptr); }
    } reset;

    // A folder that does not exist, typed into the folder edit and left.
    CWnd* folder = Burning()->FindSkinControl(L"editDestFolder");
    CWnd* label = Burning()->FindSkinControl(L"editDiscLabel");
    ASSERT_TRUE(folder && folder->m_hWnd && label && label->m_hWnd);
    Burning()->OnButtonClicked(L"checkCreateISO");
    Settle();
    folder->SetFocus();
    folder->SetWindowText(L"/no/such");
    label->SetFocus();
    Settle();

    // The build's checks of the job, reported through the progress dialog: a
    // title without chapters, and an image name with a folder in it.
    CJobDocument& job = module->Document();
    job.AddTitle();
    JobChapter chapter;
    chapter.media.m_name = L"clip";
    chapter.media.m_sourceFile = L"/videos/clip.mpg";
    job.AddChapter(job.AddTitle(), chapter);
    JobOutput output = job.Output();
    output.m_createIso = TRUE;
    output.m_isoFileName = L"Urlaub/Sommer.iso";
    job.SetOutput(output);
    RecordingBurnState* dialog = Burning()->Recorder();
    ASSERT_NE(dialog, nullptr);
    dialog->SetJob([&] {
        RunOnWindowThread(dialog->m_hWnd, [&]() -> LRESULT {
            CProject titles, outputs;
            job.FillProject(&titles, dialog);
            job.FillOutput(&outputs, dialog);
            return 0;
        });
        // The disc job's size check, with the pattern the page translates.
        dialog->OnMessage(FormatW(Burning()
                                      ->TranslatedPattern(L"Current movie size %d exceeds your specified target size "
                                                          L"%d, \nplease remove some unecessary content.\n")
                                      .c_str(),
                                  4620, 4483)
                              .c_str(),
                          0x40040);
        dialog->OnFinished(E_FAIL);
    });
    dialog->m_pParentWnd = Burning();
    dialog->DoModal();

    const std::wstring expected[] = {
        L"Der Ordner \"/no/such\" existiert nicht! Soll stattdessen der Standardordner gelten?",
        L"Leere Titel: 1. Sie werden von selbst entfernt.",
        L"Der Name der ISO-Datei \"Urlaub/Sommer.iso\" muss ein einfacher Dateiname ohne \"/\" sein.",
        L"Der Film (4620 MB) ist größer als die gewählte Zielgröße (4483 MB).\nBitte entfernen Sie Inhalte, die nicht "
        L"nötig sind.\n",
        L"Der Auftrag ist fehlgeschlagen.",
    };
    ASSERT_EQ(shown.size(), std::size(expected));
    const char* files[] = {"de_missing_folder.png", "de_empty_titles.png", "de_iso_name.png", "de_movie_size.png",
                           "de_job_failed.png"};
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].text, expected[i]) << i;
        Save(shown[i].shot, files[i]);
    }
}

}  // namespace
