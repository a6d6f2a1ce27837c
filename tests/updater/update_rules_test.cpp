// Numbers, versions, the command line, the update decision and the INI edits.
#include "support/updater_layout.h"

#include "updater/checked_number.h"
#include "updater/command_line_update.h"
#include "updater/file_manager.h"
#include "updater/install_finished.h"
#include "updater/path_inside.h"
#include "updater/update_paths.h"
#include "updater/version.h"

#include "platform/system/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <optional>

// ParseInt32 reads like _wtoi: it skips leading spaces, takes one sign, and stops at the first
// non-digit, and text without digits reads as 0. A value outside the int32 range gives nullopt
// instead of wrapping.
TEST(CheckedNumber, ReadsLikeWtoiButCatchesOverflow)
{
    struct Case {
        const wchar_t* text;
        std::optional<int> value;
    };
    // For example, "+3x" stops at x and reads 3, while "abc" and "" read 0, not nullopt.
    // "2147483648" is one past INT32_MAX and gives nullopt, as does a twenty-digit number.
    const Case cases[] = {
        {L"42", 42},          {L"  -7", -7},         {L"+3x", 3},
        {L"abc", 0},          {L"", 0},              {L"2147483647", 2147483647},
        {L"-2147483648", INT32_MIN}, {L"2147483648", std::nullopt}, {L"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseInt32(c.text), c.value) << c.text;
    // ParseCount turns both a negative value and one beyond the unsigned 32-bit range (4294967296
    // is 2^32) into 0, and keeps 12 as it is.
    EXPECT_EQ(ParseCount(L"-1"), 0);
    EXPECT_EQ(ParseCount(L"4294967296"), 0);
    EXPECT_EQ(ParseCount(L"12"), 12);
}

// CVersion::Parse fills four numbers from dot-separated pieces. Each piece reads like _wtoi, and
// an overflowing piece marks the whole version invalid.
TEST(Version, ParsesFourPiecesAndOrders)
{
    struct Case {
        const wchar_t* text;
        std::array<int, 4> numbers;
        bool valid;
    };
    // "1..5" drops the empty piece and gives {1,5,0,0}. A fifth piece is ignored, "3a.b" reads 3
    // and 0, and the empty string is a valid all-zero version. "9999999999" overflows an int,
    // reads 0 and makes the version invalid.
    const Case cases[] = {
        {L"1.2.3.4", {1, 2, 3, 4}, true},   {L"2.1", {2, 1, 0, 0}, true},
        {L"1..5", {1, 5, 0, 0}, true},      {L"1.2.3.4.5", {1, 2, 3, 4}, true},
        {L"3a.b", {3, 0, 0, 0}, true},      {L"", {0, 0, 0, 0}, true},
        {L"1.9999999999", {1, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        const CVersion v = CVersion::Parse(c.text);
        EXPECT_EQ(v.Numbers(), c.numbers) << c.text;
        EXPECT_EQ(v.IsValid(), c.valid) << c.text;
    }
    // The comparison is by number, piece by piece: 2 < 10, so 1.2 comes before 1.10, unlike a
    // comparison of the text.
    EXPECT_LT(CVersion::Parse(L"1.2"), CVersion::Parse(L"1.10"));
    // Missing pieces count as zero, so two and four pieces compare equal.
    EXPECT_EQ(CVersion::Parse(L"1.0"), CVersion::Parse(L"1.0.0.0"));
    EXPECT_TRUE(CVersion::Parse(L"0.0").IsZero());
}

// Parse takes the first argument after the program name as the address, unless it starts with '/'.
// It reads /pid with the following number and /s as the silent flag; the prefix may be '/' or '-',
// and the case does not matter.
TEST(CommandLine, UrlPidAndSilentFlags)
{
    struct Case {
        std::vector<const wchar_t*> args;
        std::wstring url;
        int pid;
        bool silent;
    };
    // Only the argument right after /pid is read, so a trailing "34" is ignored. A bare "55" is no
    // pid, a negative or overflowing pid leaves 0, and a first argument starting with '/' leaves
    // the address empty while later flags still count.
    const Case cases[] = {
        {{L"http://u/x", L"/pid", L"1234", L"/s"}, L"http://u/x", 1234, true},
        {{L"http://u/x", L"-PID", L"1234", L"-S"}, L"http://u/x", 1234, true},
        {{L"http://u/x", L"/pid", L"12", L"34"}, L"http://u/x", 12, false},
        {{L"77", L"/pid", L"12"}, L"77", 12, false},
        {{L"http://u/x", L"55"}, L"http://u/x", 0, false},
        {{L"http://u/x", L"/pid", L"-5"}, L"http://u/x", 0, false},
        {{L"http://u/x", L"/pid", L"99999999999"}, L"http://u/x", 0, false},
        {{L"/other", L"/s"}, L"", 0, true},
    };
    for (const Case& c : cases) {
        // argv[0] holds the program name, as Parse expects; the const_cast only matches its
        // wchar_t** signature.
        std::vector<wchar_t*> argv{const_cast<wchar_t*>(L"update")};
        for (const wchar_t* a : c.args)
            argv.push_back(const_cast<wchar_t*>(a));
        CCommandLineUpdate line;
        // A fresh parser for each case, so no field is left over from an earlier line.
        line.Parse(argv.data(), static_cast<int>(argv.size()));
        EXPECT_EQ(line.url, c.url);
        EXPECT_EQ(line.pid, c.pid);
        EXPECT_EQ(line.silent, c.silent);
    }
}

TEST(UpdatePaths, OneSpellingForEveryBase)
{
    // UpdateFileIn puts a name under the base's "update" subfolder. SignatureFileOf appends ".p7s"
    // to the whole name rather than replacing the extension.
    EXPECT_EQ(UpdateFileIn("/opt/d", L"update.log"), std::filesystem::path("/opt/d/update/update.log"));
    EXPECT_EQ(SignatureFileOf("/a/update.cab"), std::filesystem::path("/a/update.cab.p7s"));
}

// Once the update folder can be written by others (mode 0777), UpdateFolder and UpdateLogPath both
// come back empty. The file manager then neither loads the local log nor downloads anything.
TEST(UpdatePaths, FolderOthersCanWriteIsRefused)
{
    UpdaterLayout layout;
    // The log is written first, so that the path is known to be found while the folder's mode is
    // still the usual one.
    layout.WriteLog("1.0", 1);
    EXPECT_EQ(UpdateLogPath(), layout.UpdateFile("update.log"));
    std::filesystem::permissions(layout.Folder() / "update", std::filesystem::perms(0777));
    EXPECT_TRUE(UpdateFolder().empty());
    EXPECT_TRUE(UpdateLogPath().empty());
    CFileManager manager;
    EXPECT_EQ(manager.LoadLocal(), nullptr);
    // The download gives null as well, the refused folder being where it would be stored.
    EXPECT_EQ(manager.DownloadRemote(L"http://127.0.0.1:9/update.ini"), nullptr);
}

TEST(PathInside, OnlyPlainPathsBelowTheFolder)
{
    ScratchFolder scratch;
    // The root is made canonical so that the prefix check below compares like with like, even when
    // the scratch path runs through a symbolic link.
    const auto root = std::filesystem::canonical(scratch.Path());
    std::filesystem::create_directories(root / "app" / "sub");
    std::filesystem::create_directories(root / "outside");
    // A link inside the folder that points outside it. "link/x" and "link" must be refused, though
    // their text stays below the folder.
    std::filesystem::create_directory_symlink(root / "outside", root / "app" / "link");
    const auto app = root / "app";
    struct Case {
        const wchar_t* relative;
        bool inside;
    };
    // "sub/new/x" is accepted although "new" does not exist. Both separators are accepted, and
    // parent steps, absolute and drive paths, the link, the empty path, a newline and "." are
    // refused.
    const Case cases[] = {
        {L"x.dll", true},         {L"sub\\x.ini", true},     {L"sub/new/x", true},
        {L"..\\outside\\x", false}, {L"sub/../../x", false}, {L"/etc/passwd", false},
        {L"\\x", false},          {L"C:\\x", false},         {L"link/x", false},
        {L"link", false},         {L"", false},              {L"a\nb", false},
        {L".", false},
    };
    for (const Case& c : cases) {
        const auto path = PathInsideFolder(app, c.relative);
        EXPECT_EQ(path.has_value(), c.inside) << c.relative;
        if (path && c.inside) {
            // rfind at position 0 is a prefix test: the result must lie strictly below the folder,
            // after app plus "/".
            EXPECT_EQ(path->string().rfind(app.string() + "/", 0), 0u);
        }
    }
    // "<app>" stands for the folder itself. Any other prefix, an escape with "..", and an absolute
    // path all give no path.
    EXPECT_EQ(AppPathInsideFolder(app, L"<app>\\x.ini"), app / "x.ini");
    EXPECT_FALSE(AppPathInsideFolder(app, L"<appdata>\\x.ini"));
    EXPECT_FALSE(AppPathInsideFolder(app, L"<app>\\..\\x.ini"));
    EXPECT_FALSE(AppPathInsideFolder(app, L"/tmp/x.ini"));
}

namespace {

// The decision over an update.log and an update.ini written by the test.
struct Decision {
    std::string local;      // version
    // Service pack written to the local log next to the version.
    int localPack;
    std::string remote;     // MajorVerson
    // ServicePack of the remote section; a negative value counts as no pack.
    int remotePack;
    std::string extra;      // further keys of the remote section
    // The expected result of Analyse(FALSE), and with it whether the log gains an [Update]
    // Version.
    bool offered;
};

// Builds the remote client section with a fixed UpdateInfo of "New+things", appending the case's
// extra keys last.
std::string RemoteIni(const Decision& d)
{
    return "[OEMClient_Daskeno]\nMajorVerson=" + d.remote + "\nServicePack=" + std::to_string(d.remotePack) +
           "\nUpdateInfo=New+things\n" + d.extra;
}

} // namespace

TEST(Analyse, VersionAndServicePackRules)
{
    const Decision cases[] = {
        {"1.0", 3, "1.0", 3, "CanUpdate=1\n", false},            // same version and pack
        {"1.0", 3, "1.0", 4, "CanUpdate=1\n", true},             // same text, higher pack
        {"1.0", 3, "1.0.0.0", 3, "CanUpdate=1\n", true},         // numbers equal: valid version decides
        {"1.0", 3, "2.0", 3, "CanUpdate=1\n", false},            // newer, pack not higher
        {"1.0", 3, "2.0", 4, "CanUpdate=1\n", true},             // newer, higher pack
        {"2.0", 3, "1.0", 9, "CanUpdate=1\n", false},            // installed is newer
        {"1.0", 3, "2.0", 4, "CanUpdate=1\nValidVersion=1.5\n", false},
        {"1.6", 3, "2.0", 4, "CanUpdate=1\nValidVersion=1.5\n", true},
        {"1.0", 3, "2.0", 4, "", false},                         // CanUpdate missing reads 0
        {"1.0", 3, "2.99999999999", 4, "CanUpdate=1\n", false},  // out of range
        {"1.0", 0, "2.0", -1, "CanUpdate=1\n", false},           // a negative pack is no pack
    };
    for (const Decision& d : cases) {
        UpdaterLayout layout;
        layout.WriteLog(d.local, d.localPack);
        WriteText(layout.UpdateFile("update.ini"), RemoteIni(d));
        CFileManager manager;
        // Not silent, so that refusals would show their tips, as in the next test.
        manager.SetSilent(false);
        // ASSERT, because without a loaded log nothing is compared.
        ASSERT_TRUE(manager.LoadLocal());
        manager.ReadRemote(layout.UpdateFile("update.ini"));
        // Analyse takes FALSE here; the professional-channel test shows TRUE offering where FALSE
        // does not.
        EXPECT_EQ(manager.Analyse(FALSE), d.offered ? TRUE : FALSE) << d.local << " -> " << d.remote << " " << d.extra;
        // The log's [Update] Version is written only when the update is offered. The empty default
        // makes a missing key read as empty.
        const auto written = GetPrivateProfileStringW(L"Update", L"Version", L"", layout.UpdateFile("update.log"));
        EXPECT_EQ(written.empty(), !d.offered);
        if (d.offered) {
            // The log keeps Info as the remote wrote it, with '+' in it.
            EXPECT_EQ(GetPrivateProfileStringW(L"Update", L"Info", L"", layout.UpdateFile("update.log")),
                      L"New+things");
            // GetUpdateText turns the '+' into "\r\n".
            EXPECT_EQ(manager.GetUpdateText(), L"New\r\nthings");
        }
    }
}

TEST(Analyse, RefusedUpdateShowsTipsAndPageUnlessSilent)
{
    // With CanUpdate=0 the update is refused either way. Only when not silent is the Tips text
    // shown once and the DownloadURL page opened.
    for (bool silent : {false, true}) {
        UpdaterLayout layout;
        layout.WriteLog("1.0", 1);
        WriteText(layout.UpdateFile("update.ini"),
                  "[OEMClient_Daskeno]\nMajorVerson=2.0\nServicePack=2\nCanUpdate=0\nTips=Get it by hand\n"
                  "DownloadURL=https://example.invalid/get\n");
        CFileManager manager;
        manager.SetSilent(silent);
        manager.LoadLocal();
        manager.ReadRemote(layout.UpdateFile("update.ini"));
        EXPECT_FALSE(manager.Analyse(FALSE));
        if (silent) {
            EXPECT_TRUE(layout.ui.messages.empty());
            EXPECT_TRUE(layout.ui.pages.empty());
        } else {
            EXPECT_EQ(layout.ui.messages, std::vector<std::wstring>{L"Get it by hand"});
            EXPECT_EQ(layout.ui.pages, std::vector<std::wstring>{L"https://example.invalid/get"});
        }
    }
}

// A file: address in DownloadURL is not opened, though the tips message is still shown, so only
// web pages are handed on.
TEST(Analyse, NonWebDownloadPageIsNotOpened)
{
    UpdaterLayout layout;
    layout.WriteLog("1.0", 1);
    WriteText(layout.UpdateFile("update.ini"), "[OEMClient_Daskeno]\nMajorVerson=2.0\nServicePack=2\nCanUpdate=0\n"
                                               "Tips=Get it by hand\nDownloadURL=file:///etc/passwd\n");
    CFileManager manager;
    manager.SetSilent(false);
    manager.LoadLocal();
    manager.ReadRemote(layout.UpdateFile("update.ini"));
    EXPECT_FALSE(manager.Analyse(FALSE));
    EXPECT_EQ(layout.ui.messages.size(), 1u);
    EXPECT_TRUE(layout.ui.pages.empty());
}

// The remote ServicePack equals the logged 5, so the standard channel offers nothing. IsPro
// follows the IsProUpdate key of the Config section, and only with it set does Analyse(FALSE)
// offer the update.
TEST(Analyse, ProfessionalChannelFromCarepoint)
{
    for (bool pro : {false, true}) {
        UpdaterLayout layout;
        layout.WriteLog("1.0", 5, 1);
        // The configuration file lies in the program folder itself, next to the update folder.
        WriteText(layout.Folder() / "Carepoint.ini", pro ? "[Config]\nIsProUpdate=1\n" : "[Config]\n");
        WriteText(layout.UpdateFile("update.ini"),
                  "[OEMClient_Daskeno]\nMajorVerson=2.0\nServicePack=5\nServiceProPack=2\nCanUpdate=1\n");
        CFileManager manager;
        manager.LoadLocal();
        manager.ReadRemote(layout.UpdateFile("update.ini"));
        EXPECT_EQ(manager.Analyse(FALSE), pro ? TRUE : FALSE);
        EXPECT_EQ(manager.IsPro(), pro);
        // With TRUE the update is offered on both channels.
        EXPECT_TRUE(manager.Analyse(TRUE));
    }
}

// Before any remote read, the title, version and text come from the log's [Dialog] UpdateTitle and
// [Update] Version and Info, with '+' becoming "\r\n". Once a remote section is selected, the
// version comes from MajorVerson and the text joins ShortDesc and LongDesc with "\r\n".
TEST(UpdateTexts, FromRemoteOrLog)
{
    UpdaterLayout layout;
    layout.WriteLog("1.0", 1, 0, "Daskeno", "[Update]\nVersion=0.9\nInfo=Old+text\n[Dialog]\nUpdateTitle=Upgrade\n");
    CFileManager manager;
    EXPECT_EQ(manager.GetTitle(), L"Upgrade");
    EXPECT_EQ(manager.GetVersionText(), L"0.9");
    EXPECT_EQ(manager.GetUpdateText(), L"Old\r\ntext");
    WriteText(layout.UpdateFile("update.ini"),
              "[OEMClient_Daskeno]\nMajorVerson=2.1\nShortDesc=Short\nLongDesc=Long\n");
    // ReadRemote returns an object whose SelectClient picks which OEMClient_ section is read.
    manager.ReadRemote(layout.UpdateFile("update.ini"))->SelectClient(L"Daskeno");
    EXPECT_EQ(manager.GetVersionText(), L"2.1");
    EXPECT_EQ(manager.GetUpdateText(), L"Short\r\nLong");
}

// ApplyIniItems reads IniItemCount entries of the form Filename, Section, Keyname, Value. The
// labels are matched without regard to case, and spaces around values are trimmed (" S " becomes
// S). An item missing its Value is skipped, and only paths under <app> or <appdata> are written.
TEST(IniItems, WritesOnlyCompleteItemsInsideTheProgramOrApplicationDataFolder)
{
    UpdaterLayout layout;
    ScratchFolder config;
    // The old value is kept for restoring, since the environment is shared by the whole test
    // process.
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    // <appdata> is resolved under XDG_CONFIG_HOME, which is pointed into scratch so that the test
    // writes nothing to the user's own configuration.
    setenv("XDG_CONFIG_HOME", (config.Path() / "config").c_str(), 1);
    std::filesystem::create_directories(layout.Folder() / "conf");
    WriteText(layout.UpdateFile("update.ini"),
              "[OEMClient_Daskeno]\nIniItemCount=7\n"
              "IniItem0=Filename:<app>\\x.ini, Section: S , Keyname:K,Value:V\n"
              "IniItem1=Filename:<app>\\x.ini,Section:S,Keyname:Three\n"
              "IniItem2=Filename:<app>\\..\\escape.ini,Section:S,Keyname:K,Value:V\n"
              "IniItem3=Filename:<appdata>\\y.ini,Section:S,Keyname:K,Value:V\n"
              "IniItem4=Filename:/tmp/abs.ini,Section:S,Keyname:K,Value:V\n"
              "IniItem5=fileNAME:<app>conf\\z.ini,SECTION:T,keyname:L,value:W\n"
              "IniItem6=Filename:<app>\\x.ini,Section:S,Keyname:Odd,Value:a:b\n");
    CFileManager manager;
    manager.ReadRemote(layout.UpdateFile("update.ini"))->SelectClient(L"Daskeno");
    manager.ApplyIniItems();
    // x.ini holds item 0 and item 6 only. Item 1 lacked a Value, and item 6's "Value:a:b" is
    // written as an empty value.
    EXPECT_EQ(ReadText(layout.Folder() / "x.ini"), "[S]\nK=V\nOdd=\n");
    // "<app>conf\z.ini", with no separator after the prefix, still lands in the conf subfolder.
    EXPECT_EQ(GetPrivateProfileStringW(L"T", L"L", L"", layout.Folder() / "conf" / "z.ini"), L"W");
    EXPECT_FALSE(std::filesystem::exists(layout.Folder().parent_path() / "escape.ini"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/abs.ini"));
    EXPECT_EQ(GetPrivateProfileStringW(L"S", L"K", L"", config.Path() / "config" / "y.ini"), L"V");
    // The variable is put back as it was, or removed if it was unset.
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// Without an UpgradeFinished key in the log's [Dialog] section the built-in text is returned.
// After the log is rewritten with the key, its value is returned.
TEST(InstallFinished, MessageFromTheLogOrBuiltIn)
{
    UpdaterLayout layout;
    layout.WriteLog("1.0", 1);
    EXPECT_EQ(InstallFinishedText(), L"安装完成");
    layout.WriteLog("1.0", 1, 0, "Daskeno", "[Dialog]\nUpgradeFinished=Daskeno is up to date\n");
    EXPECT_EQ(InstallFinishedText(), L"Daskeno is up to date");
}
