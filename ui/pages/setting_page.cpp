/*
 * Shows the job's general, video, audio and playback settings and writes each change back into the
 * shared CJobDocument. The settings are read from the defaults file when the dialog initializes,
 * then shown through the combo boxes, checks and volume controls. Every edit copies the document's
 * SettingParam, changes fields and stores the whole copy back. The page observes the document and
 * shows the settings again when a whole job comes in. One static table describes each combo box's
 * items and its key in the defaults file.
 */
#include "ui/pages/setting_page.h"

#include "platform/system/text.h"
#include "ui/pages/job_defaults.h"

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

namespace {

// The value a check control is given when checked; unchecked is 0.
constexpr int kChecked = 4;
// The volume read from the defaults file, set by the volume buttons and typed into the edit is
// always held to 0 through this value.
constexpr int kMaxVolume = 200;
// How far one press of the volume's "+" or "-" moves it, in percent.
constexpr int kVolumeStep = 10;
// The thread box's items are counts starting at 1, so the value stored for it is the item index
// plus one.
const wchar_t* const kThreadBox = L"coboEncoderThreadG";
const wchar_t* const kVolumeSlider = L"sliderTragetVolumn";
const wchar_t* const kVolumeEdit = L"editVolumnModificationA";

// One combo box of the page: its items and where its value lives in the
// defaults file.
struct ComboSpec {
    const wchar_t* name;
    const wchar_t* section;
    const wchar_t* key;
    int fallback;
    std::vector<std::wstring> items;
};

const std::vector<ComboSpec>& ComboSpecs()
{
    // The table is built on first use and shared by every page. For every box except the thread
    // box, an item's position in its list is the value kept in the settings.
    static const std::vector<ComboSpec> specs = {
        {L"coboTargetSizeG", L"General", L"TargetSize", 0,
         {L"DVD(4.3 GB)", L"DVD(7.9 GB)", L"DVD-RAM(4.2 GB)", L"Mini-DVD(1.35 GB)", L"Mini-DVDL(2.47 GB)"}},
        {L"coboEncoderPrioritieG", L"General", L"EncodePrioritie", 1,
         {L"Above normal", L"Normal", L"Below normal", L"Idel"}},
        {kThreadBox, L"General", L"EncodeThreads", 1, {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8"}},
        {L"coboVideoEncoderFormatV", L"Video", L"VideoEncodeFormat", 1, {L"PAL", L"NTSC", L"NTSC-Film"}},
        {L"coboVideoEncodeProfileV", L"Video", L"VideoEncodeProfile", 2, {L"Fastest", L"Fast", L"Normal", L"Best"}},
        {L"coboVideoBitrateV", L"Video", L"VideoBitrate", 0,
         {L"2 Mb/s", L"3 Mb/s", L"4 Mb/s", L"5 Mb/s", L"6 Mb/s", L"7 Mb/s", L"8 Mb/s"}},
        {L"coboVideoAspectV", L"Video", L"VideoAspect", 0, {L"4:3", L"16:9"}},
        {L"coboAudioChannelsA", L"Audio", L"AudioChannels", 1, {L"Meno", L"Stereo"}},
        {L"coboAudioBitrateA", L"Audio", L"AudioBitrate", 2,
         {L" 64 kb/s", L"128 kb/s", L"256 kb/s", L"384 kb/s", L"448 kb/s"}},
        {L"coboPlayTitleFinished", L"Playback", L"PlayTitleFinished", 0,
         {L"Play the next title", L"Play the same title", L"Stop playing", L"Return to Menu"}},
    };
    return specs;
}

const ComboSpec* FindSpec(const wchar_t* name)
{
    // A null name matches nothing; the search runs linearly over the ten specs.
    for (const ComboSpec& spec : ComboSpecs())
        if (name && std::wstring_view(spec.name) == name)
            return &spec;
    return nullptr;
}

// The volume in the edit: its digits (leading and trailing blanks aside), held
// to at most one above the largest volume; none for an empty or foreign text.
std::optional<int> TypedVolume(std::wstring_view text)
{
    while (!text.empty() && std::iswspace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && std::iswspace(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    int value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        // Capping at 201 on every step keeps a long run of digits from overflowing: "999" reads as
        // 201, " 150 " as 150, and "12a" as none. A value of 201 lets the caller tell that more
        // than the maximum was asked for.
        value = std::min(value * 10 + (c - L'0'), kMaxVolume + 1);
    }
    return value;
}

} // namespace

CDlgSetting::CDlgSetting() : CPageBase(132), m_defaultsFile(DefaultParamFile())
{
    // Declaring every box up front lets PageCombos::Fill find each one when ShowSettings runs.
    for (const ComboSpec& spec : ComboSpecs())
        m_combos.Declare(spec.name);
}

BOOL CDlgSetting::OnInitDialog()
{
    CPageBase::OnInitDialog();
    // Each initialization reads the defaults file again and replaces the document's settings with
    // what it holds.
    LoadDefaultParams();
    return TRUE;
}

void CDlgSetting::LoadDefaultParams()
{
    JobDefaults defaults(m_defaultsFile);
    // Each index is clamped to its box's items: a hand-edited file cannot select
    // an item the box does not have.
    auto index = [&](const wchar_t* name) {
        const ComboSpec& spec = *FindSpec(name);
        int last = static_cast<int>(spec.items.size()) - 1;
        // The thread box reads 1 through 8 directly as a thread count; the other boxes read 0
        // through their last index, such as 0 or 1 for the aspect box.
        if (spec.name == std::wstring_view(kThreadBox))
            return defaults.ReadIndex(spec.section, spec.key, spec.fallback, 1, last + 1);
        return defaults.ReadIndex(spec.section, spec.key, spec.fallback, 0, last);
    };

    // Starting from the document's current settings means fields the file does not hold, such as
    // the project title, keep their values.
    SettingParam s = Settings();
    s.m_targetSize = static_cast<TargetSize>(index(L"coboTargetSizeG"));
    s.m_encoderPriority = static_cast<EncoderPriority>(index(L"coboEncoderPrioritieG"));
    s.m_encoderThreads = index(kThreadBox);
    // Any non-zero integer in the file counts as on.
    s.m_logPsnr = defaults.ReadInt(L"General", L"LogPSNRValue", 1) != 0;
    s.m_videoFormat = static_cast<VideoFormat>(index(L"coboVideoEncoderFormatV"));
    s.m_encodingProfile = static_cast<EncodingProfile>(index(L"coboVideoEncodeProfileV"));
    s.m_videoBitrate = index(L"coboVideoBitrateV");
    s.m_aspect = static_cast<AspectRatio>(index(L"coboVideoAspectV"));
    s.m_copyMpeg2 = defaults.ReadInt(L"Video", L"CopyMpeg2Stream", 1) != 0;
    s.m_audioChannels = static_cast<AudioChannels>(index(L"coboAudioChannelsA"));
    s.m_audioBitrate = index(L"coboAudioBitrateA");
    s.m_loop = defaults.ReadInt(L"Playback", L"LoopToFirstWhenFinishPlayLast", 0) != 0;
    s.m_endAction = static_cast<EndAction>(index(L"coboPlayTitleFinished"));
    // A stored volume of 300 comes back as 200.
    s.m_volume = std::clamp(defaults.ReadInt(L"Audio", L"VolumnModification", 100), 0, kMaxVolume);
    // The document is updated before the controls, so ShowSettings reads the values just loaded.
    m_document->SetSettings(s);
    ShowSettings();
}

void CDlgSetting::ShowSettings()
{
    // A copy: showing the volume may store it again.
    const SettingParam s = Settings();
    SetText(L"editProjectTitle", s.m_projectTitle.GetString());
    FillCombo(L"coboTargetSizeG", static_cast<int>(s.m_targetSize));
    FillCombo(L"coboEncoderPrioritieG", static_cast<int>(s.m_encoderPriority));
    // Four threads select item "4", which sits at index 3.
    FillCombo(kThreadBox, s.m_encoderThreads - 1);
    SetCheck(L"checkLogPSNRValueG", s.m_logPsnr != 0);
    FillCombo(L"coboVideoEncoderFormatV", static_cast<int>(s.m_videoFormat));
    FillCombo(L"coboVideoEncodeProfileV", static_cast<int>(s.m_encodingProfile));
    FillCombo(L"coboVideoBitrateV", s.m_videoBitrate);
    FillCombo(L"coboVideoAspectV", static_cast<int>(s.m_aspect));
    SetCheck(L"checkCopyMpeg2VideoV", s.m_copyMpeg2);
    SetValue(kVolumeSlider, s.m_volume);
    ShowVolumeText();
    FillCombo(L"coboAudioChannelsA", static_cast<int>(s.m_audioChannels));
    FillCombo(L"coboAudioBitrateA", s.m_audioBitrate);
    FillCombo(L"coboPlayTitleFinished", static_cast<int>(s.m_endAction));
    SetCheck(L"checkLoopToFirstTitlePB", s.m_loop != 0);
    UpdateControls(nullptr);
}

CDlgSetting::~CDlgSetting()
{
    // Dropping the observer keeps the document from calling back into a destroyed page.
    m_document->Forget(m_observer);
}

void CDlgSetting::SetDocument(std::shared_ptr<CJobDocument> document)
{
    // A null document is ignored, and the current one stays.
    if (!document)
        return;
    // The old observer is dropped before switching, so only the new document's changes reach this
    // page.
    m_document->Forget(m_observer);
    m_document = std::move(document);
    m_observer = m_document->Observe([this](JobPart part) {
        // Changes to other parts of the job leave the shown settings as they are.
        if (part == JobPart::Job)
            ShowSettings();
    });
}

void CDlgSetting::EditSettings(const std::function<void(SettingParam&)>& edit)
{
    // Each change is one copy, edit and store round, so the document receives the whole settings
    // in a single SetSettings call.
    SettingParam settings = Settings();
    edit(settings);
    m_document->SetSettings(settings);
}

void CDlgSetting::FillCombo(const wchar_t* name, int selection)
{
    const ComboSpec* spec = FindSpec(name);
    // Unknown names and undeclared boxes change nothing, neither the stored list nor the control.
    if (!spec || !m_combos.Fill(name, spec->items, selection))
        return;
    SetValue(name, selection);
    UpdateControls(name);
}

void CDlgSetting::StoreComboValue(const wchar_t* name, int value)
{
    // Wraps the name-to-field mapping below in a single document edit.
    EditSettings([&](SettingParam& s) { StoreComboValue(s, name, value); });
}

void CDlgSetting::StoreComboValue(SettingParam& s, const wchar_t* name, int value)
{
    // Names outside the table leave the settings unchanged. For the thread box, the caller has
    // already turned the index into a count.
    std::wstring_view box(name);
    if (box == L"coboTargetSizeG")
        s.m_targetSize = static_cast<TargetSize>(value);
    else if (box == L"coboEncoderPrioritieG")
        s.m_encoderPriority = static_cast<EncoderPriority>(value);
    else if (box == kThreadBox)
        s.m_encoderThreads = value;
    else if (box == L"coboVideoEncoderFormatV")
        s.m_videoFormat = static_cast<VideoFormat>(value);
    else if (box == L"coboVideoEncodeProfileV")
        s.m_encodingProfile = static_cast<EncodingProfile>(value);
    else if (box == L"coboVideoBitrateV")
        s.m_videoBitrate = value;
    else if (box == L"coboVideoAspectV")
        s.m_aspect = static_cast<AspectRatio>(value);
    else if (box == L"coboAudioChannelsA")
        s.m_audioChannels = static_cast<AudioChannels>(value);
    else if (box == L"coboAudioBitrateA")
        s.m_audioBitrate = value;
    else if (box == L"coboPlayTitleFinished")
        s.m_endAction = static_cast<EndAction>(value);
}

void CDlgSetting::SetCheck(const wchar_t* name, bool checked)
{
    SetValue(name, checked ? kChecked : 0);
    UpdateControls(name);
}

void CDlgSetting::SetVolume(int volume)
{
    // The volume is not clamped here; SetAudioVolume clamps it before calling.
    EditSettings([volume](SettingParam& s) { s.m_volume = volume; });
    SetValue(kVolumeSlider, volume);
    UpdateControls(kVolumeSlider);
    ShowVolumeText();
}

void CDlgSetting::ShowVolumeText()
{
    // Shows the stored volume rather than the typed text, so this also replaces text that was not
    // a number.
    SetText(kVolumeEdit, std::to_wstring(Settings().m_volume).c_str());
    UpdateControls(kVolumeEdit);
}

void CDlgSetting::SetAudioVolume(int volume)
{
    // For example, 195 plus a step of 10 gives 205, which is stored and shown as 200.
    SetVolume(std::clamp(volume, 0, kMaxVolume));
}

void CDlgSetting::FollowTypedVolume(const wchar_t* text)
{
    std::optional<int> typed = TypedVolume(text ? text : L"");
    // Nothing to follow while the edit is empty; it shows the volume again
    // when it loses the focus.
    if (!typed)
        return;
    // "250" arrives as 201 and is stored as 200; the edit then shows "200" because the typed value
    // was above the maximum.
    const int volume = std::min(*typed, kMaxVolume);
    EditSettings([volume](SettingParam& s) { s.m_volume = volume; });
    SetValue(kVolumeSlider, volume);
    UpdateControls(kVolumeSlider);
    // The text stays as typed (rewriting it would move the caret) unless it
    // asked for more than the slider goes to.
    if (*typed > kMaxVolume)
        ShowVolumeText();
    else
        SetText(kVolumeEdit, text);
}

void CDlgSetting::OnEditKillFocus()
{
    // Whenever the page sees an edit lose the focus, the volume edit is rewritten from the stored
    // volume, so an emptied edit shows the volume again.
    ShowVolumeText();
    CPageBase::OnEditKillFocus();
}

BOOL CDlgSetting::OnSkinCommand(const wchar_t* name)
{
    if (!name)
        return FALSE;
    std::wstring_view check(name);
    bool SettingParam::* flag = nullptr;
    int SettingParam::* number = nullptr;
    // Command names match regardless of case.
    if (EqualNoCase(check, L"BtnVolumnAdd") || EqualNoCase(check, L"BtnVolumnDec")) {
        int step = EqualNoCase(check, L"BtnVolumnAdd") ? kVolumeStep : -kVolumeStep;
        SetAudioVolume(Settings().m_volume + step);
        return TRUE;
    }
    // The PSNR and loop settings are integers that take 1 or 0, while the copy setting is a bool;
    // whichever member is chosen here is written once below.
    if (EqualNoCase(check, L"checkLogPSNRValueG"))
        number = &SettingParam::m_logPsnr;
    else if (EqualNoCase(check, L"checkCopyMpeg2VideoV"))
        flag = &SettingParam::m_copyMpeg2;
    else if (EqualNoCase(check, L"checkLoopToFirstTitlePB"))
        number = &SettingParam::m_loop;
    else
        return CPageBase::OnSkinCommand(name);
    // The new state is the opposite of what the control shows now: an unchecked control becomes
    // checked and stores true or 1.
    bool wasClear = GetValue(name) == 0;
    EditSettings([&](SettingParam& s) {
        if (flag)
            s.*flag = wasClear;
        else
            s.*number = wasClear ? 1 : 0;
    });
    // Without an executive, the document changes but the control keeps showing its old state.
    if (executive)
        executive->SetValue(name, wasClear ? kChecked : 0, TRUE);
    UpdateControls(name);
    return TRUE;
}

void CDlgSetting::OnComboSelChanged(const wchar_t* name, int selection, const wchar_t* text)
{
    // Only a selection that PageCombos accepts, one within the box's items, reaches the settings;
    // the base handler runs in every case.
    if (name && m_combos.Select(name, selection)) {
        bool threads = std::wstring_view(name) == kThreadBox;
        // Selecting item 0 of the thread box stores one thread.
        StoreComboValue(name, threads ? selection + 1 : selection);
    }
    CPageBase::OnComboSelChanged(name, selection, text);
}

void CDlgSetting::OnEditChanged(const wchar_t* name, const wchar_t* text)
{
    // A copy: showing the volume again changes the edit the text came from.
    const std::wstring typed = text ? text : L"";
    if (name && EqualNoCase(name, L"editProjectTitle")) {
        // Every change in the title edit goes straight to the document as the disc title.
        m_document->SetDiscTitle(typed);
    } else if (name && EqualNoCase(name, kVolumeEdit)) {
        FollowTypedVolume(typed.c_str());
    }
    CPageBase::OnEditChanged(name, typed.c_str());
}

LRESULT CDlgSetting::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The child-page base keeps a click from dragging the main window; the page
    // still takes the focus first.
    if (msg == WM_LBUTTONDOWN)
        SetFocus();
    return CPageBase::WindowProc(msg, wParam, lParam);
}

HRESULT CDlgSetting::CopySettingsToProject(CProject* project)
{
    if (!project)
        return E_POINTER;
    // Half width is cleared in the document's own settings first, so the page keeps the same
    // values the project receives.
    EditSettings([](SettingParam& s) { s.m_halfWidth = false; });
    // Copies the whole SettingParam part of the project and leaves its other parts as they were.
    static_cast<SettingParam&>(*project) = Settings();
    return S_OK;
}
