// The message box, the file dialog and the folder picker on a real X display
// in English and in German (through the program's language file), saved as PNG
// screenshots in the test output folder for a person to look at.
#include "support/control_host.h"
#include "tests/support/text_files.h"
#include "tests/support/surface_compare.h"
#include "tests/support/x_probe.h"

#include "platform/controls/common_dialogs.h"
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "platform/window/x11_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

class DialogOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(UseX11Backend(&error)) << error;
        InitCommonControls();
        out = fs::path(DASKENO_TEST_DIR) / "screenshots";
        fs::create_directories(out);
    }
    void TearDown() override
    {
        SetCommonDialogShownHook(nullptr);
        SetCommonDialogTranslator(nullptr);
    }

    // The dialogs speak the language of the program's language file, as the
    // program makes them; English is their own.
    static void SpeakLanguage(const std::string& file)
    {
        if (file.empty()) {
            SetCommonDialogTranslator(nullptr);
            return;
        }
        std::map<std::wstring, std::wstring> texts;
        std::istringstream lines(ReadText(fs::path(DASKENO_BIN_DIR) / "Language" / file));
        bool inSection = false;
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line[0] == '[')
                inSection = line == "[CommonDialogs]";
            else if (size_t eq = line.find('='); inSection && eq != std::string::npos)
                texts[Utf8ToWide(line.substr(0, eq))] = Utf8ToWide(line.substr(eq + 1));
        }
        ASSERT_FALSE(texts.empty()) << file;
        SetCommonDialogTranslator([texts](const std::wstring& english) {
            auto it = texts.find(english);
            return it != texts.end() ? it->second : english;
        });
    }

    static void Settle()
    {
        for (int i = 0; i < 30; ++i) {
            PumpWaitingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Shoots the dialog once it is up, then closes it with `closeId`. Every test
    // keeps to its own part of the screen: CI runs them side by side.
    void ShootWhenShown(std::string file, int closeId, POINT at)
    {
        SetCommonDialogShownHook([this, file, closeId, at](const CommonDialogRequest&, HWND dialog) {
            SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            Settle();
            shot = ProbeScreenshot(X11WindowOf(dialog));
            frame = CaptureWindowFrame(dialog);
            if (shot)
                saved = SavePng(*shot, out / file);
            closeText = GetWindowTextString(GetDlgItem(dialog, closeId));
            PostMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(closeId), BN_CLICKED), 0);
        });
    }

    // The screenshot shows what the layer drew.
    void ExpectShotMatchesFrame()
    {
        ASSERT_TRUE(shot && frame);
        EXPECT_EQ(DifferingPixels(*shot, *frame), 0);
    }

    fs::path out;
    SurfacePtr shot, frame;
    bool saved = false;
    std::wstring closeText;  // the caption of the button that closed the dialog
};

struct Language {
    const char* name;
    std::string file;     // the program's language file; empty for English
    std::wstring yes;     // what the message box's Yes button reads
    std::wstring cancel;  // what the dialogs' Cancel button reads
};

const Language kLanguages[] = {
    {"en", "", L"&Yes", L"Cancel"},
    {"de", "Deutsch.ini", L"&Ja", L"Abbrechen"},
};

// A folder like a user's, with folders and files of several types.
fs::path MakeProjectsFolder()
{
    fs::path folder = fs::path(DASKENO_TEST_DIR) / "screenshots" / "projects";
    fs::remove_all(folder);
    for (const char* sub : {"Holiday", "Wedding videos", "Summer 2026"})
        fs::create_directories(folder / sub);
    for (const char* name : {"wedding.kzv", "birthday.kzv", "notes.txt", "K\xC5\x8Dy\xC5\x8D trip.kzv"})
        std::ofstream(folder / name) << "x";
    return folder;
}

int PickStart(HWND picker, UINT message, LPARAM, LPARAM start)
{
    if (message == BFFM_INITIALIZED)
        SendMessage(picker, BFFM_SETSELECTIONW, TRUE, start);
    return 0;
}

TEST_F(DialogOnX, MessageBoxesInEachLanguageAndKind)
{
    const struct {
        const char* kind;
        UINT type;
        int close;
        const wchar_t* text;
    } boxes[] = {
        {"question", MB_YESNOCANCEL | MB_ICONQUESTION, IDYES,
         L"The project was changed and not saved. Do you want to save it now?"},
        {"error", MB_OK | MB_ICONERROR, IDOK, L"Create DVD menu failed."},
    };
    for (const Language& language : kLanguages) {
        SpeakLanguage(language.file);
        for (const auto& box : boxes) {
            SCOPED_TRACE(std::string(language.name) + " " + box.kind);
            saved = false;
            ShootWhenShown(std::string("message_box_") + box.kind + "_" + language.name + ".png", box.close, {80, 80});
            EXPECT_EQ(MessageBox(nullptr, box.text, L"Daskeno", box.type), box.close);
            EXPECT_TRUE(saved);
            ExpectShotMatchesFrame();
            if (box.close == IDYES) {
                EXPECT_EQ(closeText, language.yes);
            }
        }
    }
}

TEST_F(DialogOnX, FileDialogInEachLanguage)
{
    fs::path folder = MakeProjectsFolder();
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.name);
        SpeakLanguage(language.file);
        saved = false;
        ShootWhenShown(std::string("file_dialog_") + language.name + ".png", IDCANCEL, {120, 100});
        std::wstring initial = Utf8ToWide(folder.string()) + L"/";
        CFileDialog open(TRUE, nullptr, initial.c_str(), OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                         L"Project file(*.kzv)|*.kzv|All Files(*.*)|*.*||");
        open.m_ofn.lpstrTitle = L"Open File";
        EXPECT_EQ(open.DoModal(), IDCANCEL);
        EXPECT_TRUE(saved);
        ExpectShotMatchesFrame();
        EXPECT_EQ(closeText, language.cancel);
    }
}

TEST_F(DialogOnX, FolderPickerInEachLanguage)
{
    fs::path folder = MakeProjectsFolder();
    std::wstring start = Utf8ToWide(folder.string());
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.name);
        SpeakLanguage(language.file);
        saved = false;
        ShootWhenShown(std::string("folder_picker_") + language.name + ".png", IDCANCEL, {160, 120});
        BROWSEINFO bi;
        bi.lpszTitle = L"Select dest folder";
        bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
        bi.lpfn = PickStart;
        bi.lParam = reinterpret_cast<LPARAM>(start.c_str());
        EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
        EXPECT_TRUE(saved);
        ExpectShotMatchesFrame();
        EXPECT_EQ(closeText, language.cancel);
    }
}

}  // namespace
