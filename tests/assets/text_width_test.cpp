// On the default skin every text of every dialog, in each shipped language,
// fits the control that shows it: captions, labels, painted strings, every combo
// box item and the menu bar's items, and so do the snapshot module's. German
// has the longest texts.
#include "support/skin_preview.h"

#include "platform/system/utf8.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(DefaultSkinTexts, EveryTextFitsItsControlInEveryLanguage)
{
    const fs::path bin = DASKENO_BIN_DIR;
    SkinPreview preview(bin / "Skins" / "Default", bin);
    for (const char* language : {"English.ini", "Deutsch.ini"}) {
        PreviewState state;
        state.language = bin / "Language" / language;
        ASSERT_TRUE(fs::exists(state.language));
        // The main window draws every page and view it holds.
        for (const wchar_t* section : {L"MainDlg", L"BurnStateDlg", L"LoadingFileDlg"})
            for (const std::wstring& text : preview.TooBig(section, state))
                ADD_FAILURE() << language << ", " << WideToUtf8(section) << ": " << WideToUtf8(text);
    }
}

TEST(DefaultSkinTexts, TheSnapshotDialogsTextsFitInEveryLanguage)
{
    const fs::path bin = DASKENO_BIN_DIR;
    SkinPreview preview(bin / "Skins" / "Default" / "Snapshot", bin);
    for (const char* language : {"English.ini", "Deutsch.ini"}) {
        PreviewState state;
        state.language = bin / "Language" / language;
        ASSERT_TRUE(fs::exists(state.language));
        for (const wchar_t* section : {L"SnapshotDialog", L"PlayWnd"})
            for (const std::wstring& text : preview.TooBig(section, state))
                ADD_FAILURE() << language << ", " << WideToUtf8(section) << ": " << WideToUtf8(text);
    }
}
