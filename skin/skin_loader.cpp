// Loading a dialog's skin: its pictures, frame, shape, painted strings and
// controls from the dialog's section of its skin file (the process's, or a
// module dialog's own).
#include "platform/graphics/font_handle.h"
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "skin/gdi_routines.h"
#include "skin/ini_file.h"
#include "skin/skin_dialog.h"
#include "skin/skin_paths.h"
#include "skin/skin_value.h"

#include <map>

namespace nsSkin {

namespace {

constexpr COLORREF kMaskKey = 0xFFFFFFFF;
constexpr COLORREF kMaskTolerance = 0x101010;

// Six numbers of a frame key; false for an empty key.
bool ReadFrameKey(std::wstring value, CommaEscape commas, std::array<int, 6>& out)
{
    // A blank key returns false and leaves `out` untouched, so SkinFrame::Load keeps those pieces.
    // Otherwise the six numbers are taken from the value in order.
    if (TrimSkinSpace(value).empty())
        return false;
    for (int& v : out)
        v = ExtractInt(value, commas);
    return true;
}

HCURSOR LoadSkinCursor(const CIniFile& ini)
{
    const std::wstring folder = SkinFolderOf(ini.Path());
    std::wstring file = ini.GetString(L"SKININFO", L"CursorFileName", L"");
    // One cursor per file for the whole process: dialogs and controls share it,
    // so the table is never torn down (windows may still show a cursor at exit).
    static auto& loaded = *new std::map<std::wstring, HCURSOR>;
    HCURSOR cursor = nullptr;
    if (!TrimSkinSpace(file).empty()) {
        const std::wstring path = SkinFilePath(folder, TrimSkinSpace(file));
        // The cache is keyed by full path. A failed load leaves a null entry that is tried again
        // next time. The hand cursor and then the arrow are the fallbacks.
        HCURSOR& entry = loaded[path];
        if (!entry)
            entry = LoadCursorFromFile(path.c_str());
        cursor = entry;
    }
    if (!cursor)
        cursor = LoadCursor(nullptr, IDC_HAND);
    if (!cursor)
        cursor = LoadCursor(nullptr, IDC_ARROW);
    return cursor;
}

// The region of a mask picture's inside; nullopt for a picture without one.
std::optional<Region> MaskRegion(const Surface* mask)
{
    std::optional<Region> region = BitmapToRegion(mask, kMaskKey, kMaskTolerance);
    // A mask whose region is empty counts as no mask.
    if (region && region->IsEmpty())
        return std::nullopt;
    return region;
}

}  // namespace

std::wstring CSkinDialog::SkinFile() const
{
    return SkinIniPath;
}

SurfacePtr CSkinDialog::LoadSkinPicture(const std::wstring& name) const
{
    // An empty name gives null without reading a file. Other names resolve in the skin file's
    // folder.
    if (name.empty())
        return nullptr;
    return LoadPicture(WidePath(SkinFilePath(SkinFolderOf(SkinFile()), name)));
}

void CSkinDialog::LoadSkin()
{
    // The window is hidden while it is rebuilt and shown again only if it was visible.
    const bool wasVisible = m_hWnd && IsWindowVisible();
    if (wasVisible)
        ShowWindow(SW_HIDE);
    ClearSkinControls();

    CIniFile ini(SkinFile());
    m_cursor = LoadSkinCursor(ini);
    SetSkinCursor(m_cursor);

    // Read key by key, each key queries the file. Otherwise the section is read once and searched
    // in memory.
    const bool keyByKey = m_reading.keys == KeyReading::KeyByKey;
    std::vector<std::wstring> lines;
    if (!keyByKey)
        ini.GetSection(m_skinSection, lines);
    auto key = [&](const wchar_t* name, const std::wstring& fallback = L"") {
        return TrimSkinSpace(keyByKey ? ini.GetString(m_skinSection, name, fallback)
                                      : CIniFile::FindValue(lines, name, fallback));
    };

    m_wndMoveType = TokenToInt(key(L"WndMoveType"));
    // Colours change only for non-empty keys; otherwise the earlier values stay.
    if (std::wstring v = key(L"OtherColor"); !v.empty())
        m_otherColor = ExtractColor(v, m_reading.commas);
    if (std::wstring v = key(L"BKColor"); !v.empty())
        m_bkColor = ExtractColor(v, m_reading.commas);
    m_windowType = TokenToInt(key(L"Windowtype"));

    // A member is replaced only when its picture loads.
    auto load = [&](const std::wstring& name, SurfacePtr& into) {
        if (SurfacePtr picture = LoadSkinPicture(name))
            into = std::move(picture);
    };
    const std::wstring main = key(L"Main");
    // Read key by key, a missing state key names Main's file: that state gets
    // its own copy of Main, and a state whose file does not load stays empty.
    const std::wstring stateDefault = keyByKey ? main : L"";
    load(main, m_main);
    load(key(L"Over", stateDefault), m_over);
    load(key(L"Down", stateDefault), m_down);
    load(key(L"Disabled", stateDefault), m_disabled);
    load(key(L"NormalNoAdvancedPanel"), m_normalNoAdvancedPanel);

    FrameParams params;
    const bool top = ReadFrameKey(key(L"TopParam"), m_reading.commas, params.top);
    const bool left = ReadFrameKey(key(L"LeftParam"), m_reading.commas, params.left);
    const bool bottom = ReadFrameKey(key(L"BottomParam"), m_reading.commas, params.bottom);
    const bool right = ReadFrameKey(key(L"RightParam"), m_reading.commas, params.right);
    // The frame is cut after Main loads, since its pieces come from Main.
    m_frame.Load(m_main.get(), params, top, left, bottom, right);

    CreateControls();
    // The strings use m_windowType and m_main, so both must be loaded first.
    LoadStrings();

    if (m_windowType == 1)
        LoadWindowMask(m_advancedPanel ? L"MaskWithAdvancedPanel" : L"MaskNoAdvancedPanel");

    // This key is always read from the file directly, even in section mode. The window takes the
    // region's right and bottom as its size, and m_resizingMask is set only when a region exists.
    std::wstring resizing = TrimSkinSpace(ini.GetString(m_skinSection, L"ResizingMask", L""));
    if (SurfacePtr mask = LoadSkinPicture(resizing); mask && m_hWnd) {
        if (std::optional<Region> region = MaskRegion(mask.get())) {
            const RECT box = region->Bounds();
            SetWindowPos(nullptr, 0, 0, box.right, box.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            ::SetWindowRgn(m_hWnd, &*region, FALSE);
            m_resizingMask = 1;
        }
    }
    if (m_windowType == 0)
        RepositionControls();
    if (m_hWnd)
        Invalidate(TRUE);
    if (wasVisible)
        ShowWindow(SW_SHOW);
}

BOOL CSkinDialog::LoadWindowMask(const std::wstring& keyName)
{
    CIniFile ini(SkinFile());
    const std::wstring file = TrimSkinSpace(ini.GetString(m_skinSection, keyName, L""));
    // FALSE means no key, no window or no picture.
    if (file.empty() || !m_hWnd)
        return FALSE;
    SurfacePtr mask = LoadSkinPicture(file);
    if (!mask)
        return FALSE;
    // Any key other than MaskNoAdvancedPanel counts as the advanced panel.
    m_advancedPanel = keyName != L"MaskNoAdvancedPanel";
    // A mask without an inside is still the skin's mask, but shaping and sizing
    // the window by it would leave nothing of the window to see.
    if (!MaskRegion(mask.get()))
        return TRUE;
    std::wstring offsetValue = ini.GetString(m_skinSection, L"MaskOffsetSize", L"");
    POINT offset{};
    offset.x = ExtractInt(offsetValue, m_reading.commas);
    offset.y = ExtractInt(offsetValue, m_reading.commas);
    SetMaskRegion(mask.get(), offset);
    // A 400×300 mask with an offset of (0, 20) gives a 400×320 window.
    SetWindowPos(nullptr, 0, 0, mask->Width() + offset.x, mask->Height() + offset.y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    std::wstring invalid = ini.GetString(m_skinSection, L"InvalidteRect", L"");
    // At most two rectangles are read, stopping once the value is used up.
    for (int i = 0; i < 2 && !TrimSkinSpace(invalid).empty(); ++i) {
        RECT r = ExtractRect(invalid, m_reading.commas);
        InvalidateRect(&r, TRUE);
    }
    return TRUE;
}

void CSkinDialog::SetMaskRegion(const Surface* mask, POINT offset)
{
    if (!m_hWnd)
        return;
    std::optional<Region> region = MaskRegion(mask);
    if (!region)
        return;
    // The offset applies only without the advanced panel.
    if (!m_advancedPanel)
        region->Offset(offset.x, offset.y);
    ::SetWindowRgn(m_hWnd, &*region, TRUE);
}

void CSkinDialog::LoadStrings()
{
    const CIniFile ini(SkinFile());
    LOGFONT base{};
    HFONT dialogFont = m_hWnd ? reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)) : nullptr;
    // The dialog's font is the base, or the default GUI font if it has none.
    if (!dialogFont || !GetObject(dialogFont, sizeof(base), &base))
        GetObject(GetStockFont(DEFAULT_GUI_FONT), sizeof(base), &base);
    const CommaEscape commas = m_reading.commas;
    for (auto& [key, text] : ControlLines(ini, L"/STRINGSINFO")) {
        std::wstring line = text;
        auto s = std::make_unique<_STRING_INFO>();
        // Each line gives, in order, the text, rectangle, point size, weight, format and colour.
        // The untranslated text is kept so ApplySection can translate it again.
        s->untranslated = ExtractToken(line, commas);
        s->text = s->untranslated;
        TranslateText(s->text, nullptr);
        s->rect = ExtractRect(line, commas);
        const int points = ExtractInt(line, commas);
        LOGFONT lf = base;
        lf.lfWeight = ExtractInt(line, commas);
        // The height changes only for a positive point size, but the weight always comes from the
        // line.
        if (points > 0)
            lf.lfHeight = PointsToHeight(points);
        s->font = CreateFontIndirect(&lf);
        s->format = ExtractInt(line, commas);
        s->color = ExtractColor(line, commas);
        // Only window type 0 cuts a background from Main.
        if (m_windowType == 0 && m_main)
            CreateBitmapFromRect(m_main.get(), &s->background, &s->rect);
        m_strings.push_back(std::move(s));
    }
}

BOOL CSkinDialog::ApplySection(const wchar_t* section)
{
    ApplyControlSections(section);
    for (const auto& s : m_strings) {
        // Translation starts again from the untranslated text, so switching sections never
        // translates an already translated string.
        s->text = s->untranslated;
        TranslateText(s->text, nullptr);
    }
    if (m_hWnd)
        Invalidate(TRUE);
    return TRUE;
}

}  // namespace nsSkin
