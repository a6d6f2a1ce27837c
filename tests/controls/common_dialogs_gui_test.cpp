// The common dialogs answered by the test hook, and driven like a user through
// input injected once each dialog is up.
#include "support/control_host.h"

#include "platform/controls/common_dialogs.h"
#include "platform/controls/dialog_folders.h"
#include "platform/system/utf8.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The user's configuration folder moved into the test's own for its lifetime:
// the folders the dialogs remember and the user folders are read from there.
struct ConfigHome {
    // Keeps any old value of XDG_CONFIG_HOME and points the variable at home.
    explicit ConfigHome(const fs::path& home)
    {
        if (const char* config = std::getenv("XDG_CONFIG_HOME"))
            old = config;
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    }
    // Puts the old value back, or removes the variable when there was none; an old value that was
    // set but empty is removed too.
    ~ConfigHome()
    {
        if (old.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", old.c_str(), 1);
    }
    // The value before the constructor ran; empty stands for unset.
    std::string old;
};

// Each test gets an owner window, a folder of its own holding sub/deeper and three files, and both
// hooks cleared after it.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        b = &UseHeadlessBackend();
        InitCommonControls();
        // Windows an earlier test left open, say one that failed mid-dialog, are closed before
        // this test's owner is made.
        CloseAll();
        ASSERT_TRUE(host.Make({100, 100, 500, 400}));
        // Lets the owner's creation messages run before any dialog opens over it.
        PumpWaitingMessages();
        // Named after the test so no two tests share a folder, and removed first so a previous
        // run's files cannot change the listings.
        folder = fs::path(DASKENO_TEST_DIR) / "dialogs" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder / "sub" / "deeper");

        // Two project files whose extensions differ in case and one other file: the *.kzv listings
        // below show both project files and leave out c.txt.
        for (const char* name : {"a.kzv", "B.KZV", "c.txt"})
            std::ofstream(folder / name) << "x";
    }
    void TearDown() override
    {
        // Cleared after each test so a hook capturing this test's locals is never called by the
        // next test's dialogs.
        SetCommonDialogHook(nullptr);
        SetCommonDialogShownHook(nullptr);
        CloseAll();
    }

    // The test folder as the wide path the dialogs report.
    std::wstring Folder() const { return Utf8ToWide(folder.string()); }
    // Clicks the middle of the dialog's control with the given id.
    void ClickButton(HWND dialog, int id) { b->Click(Centre(GetDlgItem(dialog, id))); }

    HeadlessBackend* b = nullptr;
    ControlHost host;
    fs::path folder;
};

// --- answered by the hook ------------------------------------------------------

TEST_F(DialogTest, HookAnswersEachDialogWithoutAWindow)
{
    std::vector<CommonDialogRequest> seen;
    // The hook answers by kind and records each request, so no dialog window is shown.
    SetCommonDialogHook([&](const CommonDialogRequest& r) -> std::optional<CommonDialogAnswer> {
        seen.push_back(r);
        switch (r.kind) {
        case CommonDialogRequest::Kind::MessageBox:
            return CommonDialogAnswer{IDNO, {}};
        case CommonDialogRequest::Kind::OpenFile:
            return CommonDialogAnswer{IDOK, {L"/x/one.kzv", L"/x/two.kzv"}};
        case CommonDialogRequest::Kind::SaveFile:
            return CommonDialogAnswer{IDCANCEL, {}};
        case CommonDialogRequest::Kind::Folder:
            return CommonDialogAnswer{IDOK, {L"/x/out"}};
        }
        return std::nullopt;
    });
    EXPECT_EQ(MessageBox(host.m_hWnd, L"Save it now?", L"Daskeno", MB_YESNOCANCEL), IDNO);

    CFileDialog open(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                     L"Project file(*.kzv)|*.kzv|All Files(*.*)|*.*||", &host);
    open.m_ofn.lpstrTitle = L"Open File";
    // With multiselect both answered paths come back, through GetPathNames and through the
    // position walk, which ends on a null position.
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathNames(), (std::vector<std::wstring>{L"/x/one.kzv", L"/x/two.kzv"}));
    void* pos = open.GetStartPosition();
    EXPECT_EQ(open.GetNextPathName(pos), L"/x/one.kzv");
    EXPECT_EQ(open.GetNextPathName(pos), L"/x/two.kzv");
    EXPECT_EQ(pos, nullptr);

    CFileDialog save(FALSE, L"kzv", nullptr, 0, L"Project file(*.kzv)|*.kzv", &host);
    EXPECT_EQ(save.DoModal(), IDCANCEL);

    // The picker writes the answer's last part, out, into pszDisplayName, while
    // SHGetPathFromIDList gives the whole path.
    wchar_t display[MAX_PATH] = {};
    BROWSEINFO bi;
    bi.hwndOwner = host.m_hWnd;
    bi.lpszTitle = L"Select dest folder";
    bi.ulFlags = BIF_EDITBOX;
    bi.pszDisplayName = display;
    LPITEMIDLIST item = SHBrowseForFolder(&bi);
    ASSERT_NE(item, nullptr);
    wchar_t path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDList(item, path));
    EXPECT_EQ(std::wstring(path), L"/x/out");
    EXPECT_EQ(std::wstring(display), L"out");
    // The returned item belongs to the caller and is freed with CoTaskMemFree.
    CoTaskMemFree(item);

    // One request per call, in call order: the file dialog's lpstrTitle becomes its caption, its
    // filter string becomes two described filters, and the picker's lpszTitle arrives as text.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].caption, L"Daskeno");
    EXPECT_EQ(seen[0].text, L"Save it now?");
    EXPECT_EQ(seen[0].flags, MB_YESNOCANCEL);
    EXPECT_EQ(seen[1].caption, L"Open File");
    ASSERT_EQ(seen[1].filters.size(), 2u);
    EXPECT_EQ(seen[1].filters[0].description, L"Project file(*.kzv)");
    EXPECT_EQ(seen[1].filters[0].patterns, std::vector<std::wstring>{L"*.kzv"});
    EXPECT_EQ(seen[1].filters[1].patterns, std::vector<std::wstring>{L"*.*"});
    EXPECT_NE(seen[1].flags & OFN_ALLOWMULTISELECT, 0u);
    EXPECT_EQ(seen[2].kind, CommonDialogRequest::Kind::SaveFile);
    EXPECT_EQ(seen[2].defaultExtension, L"kzv");
    EXPECT_EQ(seen[3].text, L"Select dest folder");
}

TEST_F(DialogTest, AFileDialogStartsWhereTheLastOneOfItsPurposeWasLeft)
{
    // The folders the dialogs remember are kept with the test, not the user.
    ConfigHome config(folder / "config");
    std::vector<CommonDialogRequest> seen;
    std::vector<std::wstring> next;
    // Every dialog is answered OK with whatever next holds, and each request is kept for its
    // folder.
    SetCommonDialogHook([&](const CommonDialogRequest& r) -> std::optional<CommonDialogAnswer> {
        seen.push_back(r);
        return CommonDialogAnswer{IDOK, {next}};
    });
    // Opens a file dialog with the given filter, answers it with answer, and returns the folder
    // the dialog was about to start in.
    auto open = [&](const wchar_t* filter, const std::wstring& answer) {
        next = {answer};
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, filter, &host);
        dialog.DoModal();
        return seen.back().folder;
    };
    const wchar_t* projects = L"Project file(*.kzv)|*.kzv||";
    const wchar_t* pictures = L"PNG(*.PNG)|*.png||";
    const std::wstring sub = Utf8ToWide((folder / "sub").string());
    const std::wstring deeper = Utf8ToWide((folder / "sub" / "deeper").string());
    open(projects, sub + L"/a.kzv");
    // The project dialog starts where its last answer was: sub after sub/a.kzv, then deeper after
    // deeper/b.kzv.
    EXPECT_EQ(open(projects, deeper + L"/b.kzv"), sub);
    EXPECT_EQ(open(projects, sub + L"/c.kzv"), deeper);
    EXPECT_EQ(open(pictures, deeper + L"/p.png"), L"") << "another purpose starts where it would";
    // The picture dialog's answer did not move where project dialogs start; they still follow
    // their own last answer, sub/c.kzv.
    EXPECT_EQ(open(projects, sub + L"/c.kzv"), sub);
    // A folder that went away is not offered.
    fs::remove_all(folder / "sub");
    // The remembered folder no longer exists, so no folder is offered.
    EXPECT_EQ(open(projects, L"/x/c.kzv"), L"");
}

TEST(FileFilter, ParsesTheFiltersThePagesUse)
{
    // Descriptions and pattern lists alternate between bars, patterns split at semicolons, and the
    // closing bars end the list.
    auto f = ParseFileFilter(L"Supported Files|*.RM;*.RMVB;*.AVI|MP3|*.mp3|All Files(*.*)|*.*||");
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].patterns, (std::vector<std::wstring>{L"*.RM", L"*.RMVB", L"*.AVI"}));
    EXPECT_EQ(f[1].description, L"MP3");
    // A single closing bar is enough, and an empty string gives no filters.
    EXPECT_EQ(ParseFileFilter(L"MP3|*.mp3|").size(), 1u);
    EXPECT_TRUE(ParseFileFilter(L"").empty());
}

// --- driven by a user ----------------------------------------------------------

struct BoxCase {
    const char* name;
    UINT type;
    // Run from the shown hook once the box is up, given the fixture, the backend and the box's
    // window.
    std::function<void(DialogTest&, HeadlessBackend&, HWND)> user;
    // The value MessageBox must return.
    int result;
};

// Makes the fixture's protected ClickButton public so the case lambdas, written outside the
// fixture, can call it through a cast.
class MessageBoxUser : public DialogTest, public ::testing::WithParamInterface<BoxCase> {
public:
    using DialogTest::ClickButton;
};

// Gives each parameter its name in the test output.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

TEST_P(MessageBoxUser, AnswersWhatTheUserChose)
{
    const BoxCase& c = GetParam();
    std::vector<HWND> buttons;
    SetCommonDialogShownHook([&](const CommonDialogRequest&, HWND dialog) {
        for (HWND child : GetChildWindows(dialog))
            if (GetClassNameString(child) == WC_BUTTON)
                buttons.push_back(child);
        // The case's input goes in only after the box exists, since this hook runs once it is
        // shown.
        c.user(*this, *b, dialog);
    });
    EXPECT_EQ(MessageBox(host.m_hWnd, L"The disc is not empty.", L"Daskeno", c.type), c.result);
    // The owner is disabled while the box is modal and must be enabled again after it returns.
    EXPECT_TRUE(IsWindowEnabled(host.m_hWnd)) << "the owner is enabled again";
}

// Enter takes the default button, the first unless MB_DEFBUTTON2; Escape answers Cancel where
// there is one, OK for a lone OK, and nothing in yes/no; Tab moves from Abort to Retry; a button's
// marked letter chooses it in either case, and an unmarked letter does nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxUser,
    ::testing::Values(
        BoxCase{"ok by enter", MB_OK | MB_ICONEXCLAMATION, [](DialogTest&, HeadlessBackend& k, HWND) { k.Key(VK_RETURN); }, IDOK},
        BoxCase{"ok by escape", MB_OK, [](DialogTest&, HeadlessBackend& k, HWND) { k.Key(VK_ESCAPE); }, IDOK},
        BoxCase{"no by click", MB_YESNOCANCEL | MB_ICONQUESTION,
                [](DialogTest& t, HeadlessBackend&, HWND d) { static_cast<MessageBoxUser&>(t).ClickButton(d, IDNO); }, IDNO},
        BoxCase{"cancel by escape", MB_YESNOCANCEL, [](DialogTest&, HeadlessBackend& k, HWND) { k.Key(VK_ESCAPE); }, IDCANCEL},
        BoxCase{"second button is the default", MB_RETRYCANCEL | MB_DEFBUTTON2,
                [](DialogTest&, HeadlessBackend& k, HWND) { k.Key(VK_RETURN); }, IDCANCEL},
        BoxCase{"yes/no ignores escape", MB_YESNO | MB_ICONHAND,
                [](DialogTest&, HeadlessBackend& k, HWND) { k.Key(VK_ESCAPE); k.Key(VK_RETURN); }, IDYES},
        BoxCase{"retry by tab and enter", MB_ABORTRETRYIGNORE,
                [](DialogTest&, HeadlessBackend& k, HWND) { k.Key(VK_TAB); k.Key(VK_RETURN); }, IDRETRY},
        BoxCase{"no by its marked letter", MB_YESNOCANCEL | MB_ICONQUESTION,
                [](DialogTest&, HeadlessBackend& k, HWND) { k.Key('N', L'n'); }, IDNO},
        BoxCase{"ignore by its marked letter in capitals", MB_ABORTRETRYIGNORE,
                [](DialogTest&, HeadlessBackend& k, HWND) { k.Key('I', L'I'); }, IDIGNORE},
        BoxCase{"a letter no button marks does nothing", MB_YESNO,
                [](DialogTest&, HeadlessBackend& k, HWND) { k.Key('Q', L'q'); k.Key(VK_RETURN); }, IDYES}));

TEST_F(DialogTest, OpenDialogListsTheFilteredFolderAndTakesATypedName)
{
    // Stays -1 unless the hook runs, so a dialog that never appears fails the count.
    int listed = -1;
    SetCommonDialogShownHook([&](const CommonDialogRequest& r, HWND dialog) {
        if (r.kind != CommonDialogRequest::Kind::OpenFile) {
            ADD_FAILURE() << WideToUtf8(r.text);
            b->Key(VK_ESCAPE);
            return;
        }
        HWND list = GetDlgItem(dialog, 1102);
        listed = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        // A typed name is resolved against the folder the dialog shows.
        Type(*b, L"a.kzv");
        b->Key(VK_RETURN);
    });
    // A folder with a trailing slash and no name, so the dialog starts there with nothing typed.
    std::wstring initial = Folder() + L"/";
    CFileDialog open(TRUE, nullptr, initial.c_str(), OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     L"Project file(*.kzv)|*.kzv", &host);
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(listed, 3) << "the folder sub and the two project files, not c.txt";
    EXPECT_EQ(open.GetPathName(), Folder() + L"/a.kzv");
    // The extension comes back without its dot.
    EXPECT_EQ(open.GetFileExt(), L"kzv");
}

TEST_F(DialogTest, OpenDialogIsUsedWithTheKeyboard)
{
    std::vector<std::wstring> seen;
    SetCommonDialogShownHook([&](const CommonDialogRequest&, HWND dialog) {
        HWND list = GetDlgItem(dialog, 1102);
        // Pumps first so each listing shows the effect of the last key.
        auto rows = [&] {
            PumpWaitingMessages();
            std::wstring all;
            for (int i = 0; i < static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); ++i) {
                wchar_t text[256] = {};
                SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                all += (all.empty() ? L"" : L"|") + std::wstring(text);
            }
            return all;
        };
        seen.push_back(rows());  // folders first, then the project files
        RECT first;
        SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
        b->Click(At(list, first.left + 10, (first.top + first.bottom) / 2));
        b->Advance(1000);
        b->Key(VK_RETURN);  // the folder in the list: into it
        seen.push_back(rows());
        b->Key(VK_BACK);  // back to the parent
        seen.push_back(rows());
        b->Key(VK_TAB);  // from the list past the name
        b->Key(VK_TAB);  // to the file types
        b->Key(VK_DOWN);  // the next type: every file
        seen.push_back(rows());
        b->KeyDown(VK_MENU);
        b->Key(VK_UP);  // Alt+Up: the parent from anywhere
        b->KeyUp(VK_MENU);
        // The parent's listing depends on where the tests run, so only whether it holds this
        // test's folder is recorded.
        seen.push_back(rows().find(folder.filename().wstring()) != std::wstring::npos ? L"parent" : rows());
        b->Key(VK_ESCAPE);
    });
    std::wstring initial = Folder() + L"/";
    CFileDialog open(TRUE, nullptr, initial.c_str(), OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     L"Project file(*.kzv)|*.kzv|All Files(*.*)|*.*||", &host);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // Folders come before files, and c.txt appears only under the every-file type.
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"sub|a.kzv|B.KZV", L"deeper", L"sub|a.kzv|B.KZV",
                                               L"sub|a.kzv|B.KZV|c.txt", L"parent"}));
}

TEST_F(DialogTest, OpenDialogTakesSeveralFilesPickedInTheList)
{
    SetCommonDialogShownHook([&](const CommonDialogRequest&, HWND dialog) {
        HWND list = GetDlgItem(dialog, 1102);
        // Screen point in the middle of row i's height, a little in from its left edge.
        auto row = [&](int i) {
            RECT r;
            SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
            return At(list, r.left + 10, (r.top + r.bottom) / 2);
        };
        b->Click(row(1));  // row 0 is the folder
        // Control-click adds row 2 to the selection instead of replacing it.
        b->KeyDown(VK_CONTROL);
        b->Click(row(2));
        b->KeyUp(VK_CONTROL);
        b->Click(Centre(GetDlgItem(dialog, IDOK)));
    });
    std::wstring initial = Folder() + L"/";
    CFileDialog open(TRUE, nullptr, initial.c_str(), OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                     L"Project file(*.kzv)|*.kzv", &host);
    ASSERT_EQ(open.DoModal(), IDOK);
    // Both picked files in list order, each with the full folder.
    EXPECT_EQ(open.GetPathNames(), (std::vector<std::wstring>{Folder() + L"/a.kzv", Folder() + L"/B.KZV"}));
}

TEST_F(DialogTest, AFileWhoseNameIsNotUtf8IsListedAndChosenByItsBytes)
{
    // "café" with é as the one Latin-1 byte 0xE9: the list shows the name
    // (drawn escaped), and choosing it answers the file's own bytes.
    const fs::path latin1 = folder / "caf\xE9.kzv";
    std::ofstream(latin1) << "x";
    std::wstring listed;
    SetCommonDialogShownHook([&](const CommonDialogRequest&, HWND dialog) {
        HWND list = GetDlgItem(dialog, 1102);
        for (int i = 0; i < static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); ++i) {
            wchar_t text[256] = {};
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            listed += (listed.empty() ? L"" : L"|") + std::wstring(text);
        }
        RECT r;
        // Row 3 comes after sub, a.kzv and B.KZV: the Latin-1 name.
        SendMessage(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
        b->Click(At(list, r.left + 10, (r.top + r.bottom) / 2));
        b->Click(Centre(GetDlgItem(dialog, IDOK)));
    });
    std::wstring initial = Folder() + L"/";
    CFileDialog open(TRUE, nullptr, initial.c_str(), OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     L"Project file(*.kzv)|*.kzv", &host);
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(listed, L"sub|a.kzv|B.KZV|caf\xDCE9.kzv");
    // WidePath turns the answer back into the file's own path, that byte included.
    EXPECT_EQ(WidePath(open.GetPathName()), latin1);
}

TEST_F(DialogTest, OpenDialogRefusesAMissingFileAndCancelAnswersNothing)
{
    int complaints = 0;
    SetCommonDialogShownHook([&](const CommonDialogRequest& r, HWND) {
        // With OFN_FILEMUSTEXIST a typed missing name raises a message box instead of closing the
        // dialog.
        if (r.kind == CommonDialogRequest::Kind::MessageBox) {
            ++complaints;
            b->Key(VK_RETURN);
            b->Key(VK_ESCAPE);  // then cancel the file dialog
            return;
        }
        Type(*b, L"missing.kzv");
        b->Key(VK_RETURN);
    });
    std::wstring initial = Folder() + L"/";
    CFileDialog open(TRUE, nullptr, initial.c_str(), OFN_FILEMUSTEXIST, L"Project file(*.kzv)|*.kzv", &host);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(complaints, 1);
    // A cancelled dialog leaves no path.
    EXPECT_TRUE(open.GetPathName().empty());
}

TEST_F(DialogTest, SaveDialogAddsTheExtensionAndAsksBeforeReplacing)
{
    std::vector<CommonDialogRequest::Kind> shown;
    SetCommonDialogShownHook([&](const CommonDialogRequest& r, HWND dialog) {
        shown.push_back(r.kind);
        if (r.kind == CommonDialogRequest::Kind::MessageBox) {
            // The default extension is added to a before the check, so the replace question names
            // a.kzv, which SetUp made.
            EXPECT_NE(r.text.find(L"a.kzv already exists"), std::wstring::npos);
            // Yes accepts the replacement and the save dialog closes with OK.
            ClickButton(dialog, IDYES);
            return;
        }
        Type(*b, L"a");
        b->Key(VK_RETURN);
    });
    std::wstring initial = Folder() + L"/";
    CFileDialog save(FALSE, L"kzv", initial.c_str(), OFN_OVERWRITEPROMPT, L"Project file(*.kzv)|*.kzv", &host);
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), Folder() + L"/a.kzv");
    // The question appears after the save dialog is up, from within it.
    EXPECT_EQ(shown, (std::vector<CommonDialogRequest::Kind>{CommonDialogRequest::Kind::SaveFile,
                                                             CommonDialogRequest::Kind::MessageBox}));
}

TEST(FirstDialogFolder, TheCurrentFolderWhenItHoldsAFileOfTheTypeElseTheDocumentsFolder)
{
    const fs::path root = fs::path(DASKENO_TEST_DIR) / "dialogs" / "first_folder";
    fs::remove_all(root);
    const fs::path projects = root / "projects", texts = root / "texts", named = root / "named", documents = root / "docs";
    // named / old.kzv is made as a folder, so a folder matching the pattern must not count as a
    // project file.
    for (const fs::path& made : {projects, texts, named / "old.kzv", documents})
        fs::create_directories(made);
    std::ofstream(projects / "Trip.KZV") << "x";
    std::ofstream(texts / "notes.txt") << "x";
    struct Case {
        const char* what;
        fs::path current;
        fs::path documents;
        std::vector<std::wstring> patterns;
        fs::path expected;
    };
    // Trip.KZV matches *.kzv in another case; *.* makes any file enough; a missing or unknown
    // documents folder falls back to the current one.
    const Case cases[] = {
        {"a project here", projects, documents, {L"*.kzv"}, projects},
        {"only other files here", texts, documents, {L"*.kzv"}, documents},
        {"a folder named like a project", named, documents, {L"*.kzv"}, documents},
        {"any file, for all files", texts, documents, {L"*.kzv", L"*.*"}, texts},
        {"no documents folder", texts, root / "missing", {L"*.kzv"}, texts},
        {"no documents folder known", texts, {}, {L"*.kzv"}, texts},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstDialogFolder(c.current, c.documents, c.patterns), c.expected) << c.what;
}

// A dialog with no folder of its own, given or kept, in a program started in a
// folder with no file of its type (its own folder, say): the documents folder.
TEST_F(DialogTest, ASaveDialogWithNoFolderOfItsOwnStartsInTheDocumentsFolder)
{
    // The documents folder is named in user-dirs.dirs inside the configuration folder that
    // ConfigHome points at below.
    const fs::path documents = folder / "docs";
    fs::create_directories(documents);
    fs::create_directories(folder / "config");
    std::ofstream(folder / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << documents.string() << "\"\n";
    // The font library reads the configuration folder when it first finds a
    // font: a text drawn now lets it start with the user's own.
    ::UpdateWindow(host.Add(WC_STATIC, L"Fonts", 1, WS_VISIBLE, {0, 0, 80, 20}));
    // Placed after the drawn text, not before it, for the reason given above.
    ConfigHome config(folder / "config");
    // Runs the test from sub/deeper, which holds no project file, and restores the working folder
    // on exit.
    struct CurrentFolder {
        explicit CurrentFolder(const fs::path& to) : old(fs::current_path()) { fs::current_path(to); }
        ~CurrentFolder() { fs::current_path(old); }
        fs::path old;
    } current(folder / "sub" / "deeper");

    SetCommonDialogShownHook([&](const CommonDialogRequest&, HWND) {
        Type(*b, L"holiday");
        b->Key(VK_RETURN);
    });
    CFileDialog save(FALSE, L"kzv", nullptr, OFN_OVERWRITEPROMPT, L"Project file(*.kzv)|*.kzv", &host);
    ASSERT_EQ(save.DoModal(), IDOK);
    // With no initial folder, nothing remembered and no project file in the working folder, the
    // dialog starts in the documents folder.
    EXPECT_EQ(save.GetPathName(), Utf8ToWide((documents / "holiday.kzv").string()));
}

// The picker's caller side as the snapshot dialog uses it: preselect a start
// folder when the picker is up and show each selection in the status line.
struct PickerCaller {
    std::wstring start;
    std::vector<std::wstring> changes;
    // Called by the picker with the PickerCaller that bi.lParam carries as data.
    static int Callback(HWND picker, UINT msg, LPARAM param, LPARAM data)
    {
        auto* self = reinterpret_cast<PickerCaller*>(data);
        if (msg == BFFM_INITIALIZED) {
            // TRUE marks the parameter as a path string, not an item list.
            SendMessage(picker, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(self->start.c_str()));
            SendMessage(picker, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(self->start.c_str()));
        } else if (msg == BFFM_SELCHANGED) {
            wchar_t path[MAX_PATH] = {};
            // On a change, param is the newly selected item; its path is recorded and shown as the
            // status.
            SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(param), path);
            self->changes.push_back(path);
            SendMessage(picker, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
        }
        return 0;
    }
};

TEST_F(DialogTest, FolderPickerStartsInTheGivenFolderAndShowsTheStatus)
{
    PickerCaller caller;
    caller.start = Folder();
    std::wstring statusAtStart, statusAfter;
    SetCommonDialogShownHook([&](const CommonDialogRequest& r, HWND dialog) {
        ASSERT_EQ(r.kind, CommonDialogRequest::Kind::Folder);
        // Read before any click, so it shows the status the callback set at BFFM_INITIALIZED.
        statusAtStart = GetWindowTextString(GetDlgItem(dialog, 1201));
        HWND list = GetDlgItem(dialog, 1203);
        // -1 searches the whole list; the row named sub must be there.
        int sub = static_cast<int>(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"sub")));
        ASSERT_GE(sub, 0);
        RECT row;
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(sub), reinterpret_cast<LPARAM>(&row));
        POINT p = At(list, row.left + 10, (row.top + row.bottom) / 2);
        b->Click(p);
        b->Click(p);  // double click: into sub
        b->Advance(1000);
        // Enter accepts the folder now open, sub.
        b->Key(VK_RETURN);
    });
    // No answering hook, so the real picker is shown and driven.
    SetCommonDialogHook(nullptr);
    BROWSEINFO bi;
    bi.hwndOwner = host.m_hWnd;
    bi.lpszTitle = L"Select dest folder";
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    bi.lpfn = PickerCaller::Callback;
    bi.lParam = reinterpret_cast<LPARAM>(&caller);
    LPITEMIDLIST item = SHBrowseForFolder(&bi);
    ASSERT_NE(item, nullptr);
    wchar_t path[MAX_PATH] = {};
    SHGetPathFromIDList(item, path);
    CoTaskMemFree(item);
    EXPECT_EQ(std::wstring(path), Folder() + L"/sub");
    EXPECT_EQ(statusAtStart, Folder());
    // Entering sub fired a selection change, and its path is the last one recorded.
    ASSERT_FALSE(caller.changes.empty());
    EXPECT_EQ(caller.changes.back(), Folder() + L"/sub");
}

TEST_F(DialogTest, FolderPickerCancelledAnswersNull)
{
    // Escape cancels the picker, which answers a null item.
    SetCommonDialogShownHook([&](const CommonDialogRequest&, HWND) { b->Key(VK_ESCAPE); });
    BROWSEINFO bi;
    bi.lpszTitle = L"Pick";
    EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
}

}  // namespace
