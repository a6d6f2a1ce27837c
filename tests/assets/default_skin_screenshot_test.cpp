// The default skin as a person sees it: every tab of the main window, the two
// pop-up dialogs and the sprite sheet, saved under screenshots/skin for review.
#include "support/skin_preview.h"

#include "platform/graphics/painter.h"
#include "platform/graphics/picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// These paths come from the build: the skin is read from the built binary tree, and the shots are
// written under the test folder.
const fs::path kBin = DASKENO_BIN_DIR;
const fs::path kSkin = kBin / "Skins" / "Default";
const fs::path kShots = fs::path(DASKENO_TEST_DIR) / "screenshots" / "skin";

// Fails the running test when the picture is null or cannot be written as PNG, with the shot's
// name in the message; an ASSERT in a void helper returns only from the helper, so later shots are
// still attempted.
void SaveShot(const SurfacePtr& picture, const char* name)
{
    ASSERT_TRUE(picture) << name;
    // Runs on every call; a folder that already exists is not an error.
    fs::create_directories(kShots);
    ASSERT_TRUE(SavePng(*picture, kShots / name)) << name;
}

// Builds the state for one tab of the main window: `hidden` lists the other tab views, and the
// three pop-up views are always added to it so that none of them is drawn over the tab.
PreviewState Tab(const wchar_t* tab, std::set<std::wstring> hidden)
{
    PreviewState s;
    s.chosenTab = tab;
    s.hiddenViews = std::move(hidden);
    s.hiddenViews.insert({L"LoadingFileDlg", L"BurnStateDlg", L"MenuPrePlayer"});
    // Control values and texts are keyed by control name, so every tab draws its controls filled
    // in; each tab gets the same sets, and names that are not on the tab are simply present too.
    s.values = {{L"checkLogPSNRValueG", 4}, {L"checkCopyMpeg2VideoV", 4}, {L"checkLoopToFirstTitlePB", 0},
        {L"checkCreateISO", 0}, {L"checkBurnToDisc", 4}, {L"checkAutoEarseDisc", 4}, {L"checkBackgroundImage", 4},
        {L"checkBackgroundMusic", 0}, {L"BtnPlayPause", 4}, {L"BtnMute", 1}, {L"PlayProgress", 35},
        {L"Progress_Volume", 80}, {L"sliderTragetVolumn", 100}};
    s.texts = {{L"editProjectTitle", L"Summer 2025"}, {L"editDiscLabel", L"My DVD"}, {L"editISOFileName", L"My DVD.iso"},
        {L"editDestFolder", L"/home/anna/Videos"}, {L"editBackgroundImage", L"/home/anna/Pictures/beach.jpg"},
        {L"editVolumnModificationA", L"100"}, {L"coboBurnEngine", L"Built-in engine"}, {L"coboBurnDrive", L"/dev/sr0"},
        {L"labAuthor", L"Daskeno"}, {L"labDescription", L"Six titles a page on a dusk gradient with five buttons."},
        {L"labCopyrights", L"Free to use on any disc."}, {L"labCupUsage", L"23 %"},
        {L"MediaTime", L"00:01:12/00:03:40"}};
    return s;
}

}  // namespace

TEST(DefaultSkinScreenshots, MainWindowOnEveryTabAndThePopUps)
{
    // One preview object draws every shot from the same skin folder and binary folder.
    SkinPreview preview(kSkin, kBin);
    SaveShot(preview.Draw(L"MainDlg", Tab(L"TabSource", {L"DVDMenu", L"DVDSetting", L"DVDBurning"})),
             "main_source.png");
    SaveShot(preview.Draw(L"MainDlg", Tab(L"TabMenu", {L"DVDSource", L"DVDSetting", L"DVDBurning"})), "main_menu.png");
    SaveShot(preview.Draw(L"MainDlg", Tab(L"TabSetting", {L"DVDSource", L"DVDMenu", L"DVDBurning"})),
             "main_settings.png");
    SaveShot(preview.Draw(L"MainDlg", Tab(L"TabBurning", {L"DVDSource", L"DVDMenu", L"DVDSetting"})),
             "main_burning.png");

    // The progress dialog is drawn on its own, with its step buttons set to differing values and
    // its bar at 40 to match the "40%" label.
    PreviewState burn;
    burn.values = {{L"BSDBtnEncodeVideo", 2}, {L"BSDBtnEncodeAudio", 2}, {L"BSDBtnMuxStream", 1},
        {L"BSDBtnGeneralMenu", 0}, {L"BSDBtnDiscwright", 0}, {L"BSDBtnCreateISO", 0}, {L"BSDBtnBurnDisc", 0},
        {L"BSDBtnPackageDisc", 0}, {L"BSDSliderProgress", 40}};
    burn.texts = {{L"BSDLabProgress", L"40%"}, {L"BSDLabCurWorking", L"Joining title 2 of 3"}};
    SaveShot(preview.Draw(L"BurnStateDlg", burn), "progress_dialog.png");

    // The loading dialog likewise, with its bar at 60 and a count text beside it.
    PreviewState loading;
    loading.values = {{L"LDSliderProgress", 60}};
    loading.texts = {{L"LDLabTitle", L"loading all file into a new title:"}, {L"LDLabProgress", L"3 / 5"}};
    SaveShot(preview.Draw(L"LoadingFileDlg", loading), "loading_dialog.png");

    // The longer German texts must fit the same places.
    for (auto [tab, hidden, file] : {std::tuple{L"TabSource", std::set<std::wstring>{L"DVDMenu", L"DVDSetting", L"DVDBurning"}, "de_main_source.png"},
             std::tuple{L"TabMenu", std::set<std::wstring>{L"DVDSource", L"DVDSetting", L"DVDBurning"}, "de_main_menu.png"},
             std::tuple{L"TabSetting", std::set<std::wstring>{L"DVDSource", L"DVDMenu", L"DVDBurning"}, "de_main_settings.png"},
             std::tuple{L"TabBurning", std::set<std::wstring>{L"DVDSource", L"DVDMenu", L"DVDSetting"}, "de_main_burning.png"}}) {
        // Each German shot starts from the same state as its English counterpart, and only the
        // language file differs; Tab still hides the pop-ups.
        PreviewState german = Tab(tab, hidden);
        german.language = kBin / "Language" / "Deutsch.ini";
        SaveShot(preview.Draw(L"MainDlg", german), file);
    }
    // `burn` is reused, so the German progress dialog has the same values and texts as the English
    // one.
    burn.language = kBin / "Language" / "Deutsch.ini";
    SaveShot(preview.Draw(L"BurnStateDlg", burn), "de_progress_dialog.png");

    // The sprite sheet is saved as loaded; SaveShot fails the test when ImageList.png does not
    // load.
    SurfacePtr sheet = LoadPicture(kSkin / "ImageList.png");
    SaveShot(sheet, "sprite_sheet.png");
}
