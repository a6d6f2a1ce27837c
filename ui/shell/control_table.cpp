// The control table of the user-interface module: every skin control of the
// program's dialogs by name, with the state, value and text the dialogs show and
// the handler a control's use runs.
#include "ui/shell/ui_module.h"

#include "platform/window/messages.h"

namespace {

using M = CZintarAppModuleUIMain;
using Entry = M::Entry;

// Row defaults give state 1, value 0 and no handler. Rows without a handler only hold state, value
// and text for the dialogs.
Entry Row(const wchar_t* name, int state = 1, int value = 0, Entry::Handler handler = nullptr)
{
    Entry e;
    e.name = name;
    e.state = state;
    e.value = value;
    e.handler = handler;
    return e;
}

std::vector<Entry> MakeTable()
{
    // VK_MENU is the Alt key, so Power_off answers Alt+F4. This is the only row given a shortcut.
    Entry powerOff = Row(L"Power_off", 1, 0, &M::OnPowerOff);
    powerOff.shortcutKey = VK_F4;
    powerOff.shortcutModifier = VK_MENU;
    // Where a row names a handler, using that control runs the member function through the module.
    // BtnAddTitle and BtnCreateTitleTree share OnAddTitle. The two volume sliders start at value
    // 100, and the controls given state 0 start in that state rather than the default 1.
    return {
        powerOff,
        Row(L"Minimize", 1, 0, &M::OnMinimize),
        Row(L"TabSource"),
        Row(L"TabMenu"),
        Row(L"TabSetting"),
        Row(L"TabBurning"),
        Row(L"labAuthor"),
        Row(L"labDescription"),
        Row(L"labCopyrights"),
        Row(L"BtnOpenProject", 1, 0, &M::OnOpenProject),
        Row(L"BtnCreateTitleTree", 1, 0, &M::OnAddTitle),
        Row(L"BtnAddEmptyTitle", 1, 0, &M::OnAddEmptyTitle),
        Row(L"BtnAddTitle", 1, 0, &M::OnAddTitle),
        Row(L"BtnCreateTitleGroup", 1, 0, &M::OnCreateTitleGroup),
        Row(L"BtnSaveProject", 1, 0, &M::OnSaveProject),
        Row(L"BtnPlayPause", 1, 0, &M::OnPlayPause),
        Row(L"BtnStopPlay", 0, 0, &M::OnStopPlay),
        // Sound is on at start: the button shows so (0 is the muted picture).
        Row(L"BtnMute", 1, 1, &M::OnMute),
        Row(L"BtnDelTitle", 1, 0, &M::OnDeleteTitle),
        Row(L"Progress_Volume", 0, 100, &M::OnPlayerVolume),
        Row(L"PlayProgress", 0, 0, &M::OnPlayerSeek),
        Row(L"MediaTime", 0),
        Row(L"LDLabTitle", 0),
        Row(L"LDLabProgress", 0),
        Row(L"LDSliderProgress", 0),
        Row(L"LDBtnClose"),
        Row(L"LDBtnCancel"),
        Row(L"coboTargetSizeG"),
        Row(L"coboEncoderPrioritieG"),
        Row(L"coboEncoderThreadG"),
        Row(L"coboVideoEncoderFormatV"),
        Row(L"coboVideoEncodeProfileV"),
        Row(L"coboVideoBitrateV"),
        Row(L"coboVideoAspectV"),
        Row(L"coboPlayTitleFinished"),
        Row(L"coboAudioChannelsA"),
        Row(L"coboAudioBitrateA"),
        Row(L"checkLogPSNRValueG"),
        Row(L"checkCopyMpeg2VideoV"),
        Row(L"checkLoopToFirstTitlePB"),
        Row(L"editVolumnModificationA"),
        Row(L"sliderTragetVolumn", 1, 100, &M::OnTargetVolume),
        Row(L"checkCreateISO"),
        Row(L"checkBurnToDisc"),
        Row(L"checkAutoEarseDisc"),
        Row(L"coboBurnEngine"),
        Row(L"coboBurnDrive"),
        Row(L"editDiscLabel"),
        Row(L"BtnBurnOrStop", 1, 0, &M::OnBurnOrStop),
        Row(L"editProjectTitle"),
        Row(L"BtnVolumnAdd"),
        Row(L"BtnVolumnDec"),
        Row(L"editDestFolder", 0),
        Row(L"labCupUsage"),
        Row(L"BtnSelectDestFolder", 0),
        Row(L"BSDBtnClose"),
        Row(L"BSDBtnAbort"),
        Row(L"BSDSliderProgress", 0),
        Row(L"BSDBtnEncodeVideo"),
        Row(L"BSDBtnEncodeAudio"),
        Row(L"BSDBtnMuxStream"),
        Row(L"BSDBtnGeneralMenu"),
        Row(L"BSDBtnDiscwright"),
        Row(L"BSDBtnCreateISO"),
        Row(L"BSDBtnBurnDisc"),
        Row(L"BSDBtnPackageDisc"),
        Row(L"BSDLabCurWorking"),
        Row(L"BSDLabProgress"),
        Row(L"editISOFileName"),
        Row(L"labTitleEx", 0),
        Row(L"MenuID", 0, 0, &M::OnMenuCommand),
        Row(L"Upgrade", 1, 0, &M::OnUpgrade),
        Row(L"checkBackgroundMusic"),
        Row(L"checkBackgroundImage"),
        Row(L"BtnBackgroundMusic"),
        Row(L"BtnBackgroundImage"),
        Row(L"editBackgroundMusic"),
        Row(L"editBackgroundImage"),
        Row(L"BtnPlayer"),
        Row(L"BtnRetPreview"),
        Row(L"BtnPreTitle"),
        Row(L"BtnNextTitle"),
        Row(L"BtnTopTitle"),
        Row(L"BtnBottomTitle"),
        Row(L"PrePlayTitle", 1, 0, &M::OnPrePlayTitle),
    };
}

} // namespace

// A function-local static is built once, on first call, even with several threads. The vector is
// never resized afterwards, so the rows' addresses, and the span returned over them, stay valid
// for the whole run.
std::span<Entry> CZintarAppModuleUIMain::ControlTable()
{
    // Filled once and kept for the whole run: views hold addresses of row texts.
    static std::vector<Entry> table = MakeTable();
    return table;
}
