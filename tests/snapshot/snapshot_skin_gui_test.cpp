// The snapshot module's own skin as the build draws it: every section, key,
// control and sprite the module's dialogs look up is there, and it loads
// through the dialog base from the settings' skin folder.
#include "snapshot/dialog/skin_dialog_ex.h"

#include "platform/controls/controls.h"
#include "platform/system/utf8.h"
#include "platform/window/dialog_template.h"
#include "platform/window/headless_backend.h"
#include "skin/skin_slider.h"
#include "snapshot/skin/skin_values.h"

#include "support/dialog_fakes.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace snapshot_test;
using Stillgrab::CSkinDialogEx;

namespace {

// The skin the build produces under its binary folder, the same one the program loads.
const std::filesystem::path kSkinFolder = std::filesystem::path(DASKENO_BIN_DIR) / "Skins" / "Default";
constexpr UINT kTemplate = 9321;

class SnapshotSkinTest : public ::testing::Test {
protected:
    // The 300x200 template only gives CreateModeless something to build from; the skin sets the
    // real size (768 wide below).
    void SetUp() override
    {
        UseHeadlessBackend();
        InitCommonControls();
        DialogTemplate popup;
        popup.width = 300;
        popup.height = 200;
        popup.style = WS_POPUP;
        RegisterDialogTemplate(kTemplate, popup);
        // The dialog base finds the skin folder through this settings key.
        settings.values[L"CurrentSkinPath"] = PathText(kSkinFolder);
    }
    void TearDown() override
    {
        // Destroys every window a test left behind, then pumps messages so destruction finishes
        // before the next test starts.
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        PumpWaitingMessages();
    }
    void Open(CSkinDialogEx& dlg, const wchar_t* section)
    {
        // Settings and section must be set before CreateModeless, since creation loads the skin
        // from them.
        dlg.settings = &settings;
        dlg.SetSection(section);
        ASSERT_TRUE(dlg.CreateModeless(kTemplate));
    }
    FakeSettings settings;
};

TEST_F(SnapshotSkinTest, TheSnapshotDialogsSectionsLoad)
{
    CSkinDialogEx dlg;
    Open(dlg, L"SnapshotDialog");
    // The module reads its own skin.ini from a Snapshot folder inside the skin folder, not the
    // program's skin.ini.
    EXPECT_EQ(dlg.SkinIniPath(), PathText(kSkinFolder) + L"/Snapshot/skin.ini");
    for (const wchar_t* name : {L"Close", L"Cancel", L"Play", L"TakeSnapshot", L"Save"})
        EXPECT_TRUE(dlg.FindButton(name)) << WideToUtf8(name);
    // The twelve preview buttons are named Image_0 to Image_11.
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(dlg.FindButton((L"Image_" + std::to_wstring(i)).c_str())) << i;
    EXPECT_TRUE(dlg.FindSlider(L"ProgressSlider"));
    EXPECT_TRUE(dlg.FindLabel(L"PlayTime"));
    EXPECT_EQ(dlg.FindButton(L"Play")->m_strImageEnum, L"PLAYPAUSE");
    RECT r;
    dlg.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 768);

    const Stillgrab::nsSkin::CIniFile ini(dlg.SkinIniPath());
    for (const wchar_t* key : {L"PlayerRect", L"PreviewDlgRect", L"PreviewItemRect", L"PreviewItemVSpan"}) {
        std::wstring value = ini.GetString(L"SnapshotDialog", key, L"");
        EXPECT_FALSE(value.empty()) << WideToUtf8(key);
    }
    // Every sprite the enumerations of the module's buttons name is in its image list.
    const std::wstring closeEnum = ini.GetString(L"SnapshotDialog", L"PreviewCloseBtnImg", L"");
    for (const std::wstring& e : {closeEnum, std::wstring(L"PLAYPAUSE"), std::wstring(L"MINIPLAY")})
        for (int i = 0; i < (e == closeEnum ? 4 : 8); ++i) {
            const std::wstring sprite = dlg.Enums().GetItem(e, i);
            EXPECT_TRUE(dlg.ImageLists().GetImage(sprite)) << WideToUtf8(e) << " " << i;
        }
    // The labels' formats are decimal and the buttons' captions whole.
    EXPECT_EQ(dlg.FindLabel(L"PlayTime")->GetTextFormat(), 0x24u);
    EXPECT_EQ(dlg.FindButton(L"TakeSnapshot")->GetWindowText(), L"Take a picture");
}

TEST_F(SnapshotSkinTest, ThePreviewStripAndVideoRowSectionsLoad)
{
    CSkinDialogEx strip, row;
    Open(strip, L"PreviewWnd");
    EXPECT_TRUE(strip.MainImage());
    const Stillgrab::nsSkin::CIniFile ini(strip.SkinIniPath());
    EXPECT_FALSE(ini.GetString(L"PreviewWnd", L"BtnBkgrndClr", L"").empty());

    Open(row, L"PlayWnd");
    EXPECT_TRUE(row.FindLabel(L"LabVideoWnd"));
    EXPECT_TRUE(row.FindLabel(L"LabDuration"));
    EXPECT_TRUE(row.FindProgress(L"PlayProgress"));
    ASSERT_TRUE(row.FindButton(L"Play"));
    EXPECT_EQ(row.FindButton(L"Play")->m_strImageEnum, L"MINIPLAY");
    // The program's own section of that name has no controls.
    const CIniFile program(PathText(kSkinFolder / "skin.ini"));
    EXPECT_TRUE(program.GetString(L"PlayWnd/BUTTONS", L"1", L"").empty());
}

}  // namespace
