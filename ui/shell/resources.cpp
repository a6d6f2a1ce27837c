/*
 * Builds the program's resources in code and registers them under their ids: the program icon
 * drawn at five sizes, a builder for the menu bar's menu, and empty dialog templates for the
 * top-level windows, the child pages and the modal pop-ups. The icon is drawn pixel by pixel, and
 * each pixel's alpha is its coverage, so the disc's rim and centre hole get soft edges. Templates
 * carry only size, style, caption and font. Everything is registered inside one call_once, so
 * repeated or concurrent calls register a single time.
 */
#include "ui/shell/resources.h"

#include "platform/controls/menu.h"
#include "platform/window/dialog_template.h"
#include "platform/window/icon.h"
#include "ui/shell/main_window.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// The program icon: a disc with a blue label and a light centre, drawn at
// `size` pixels with smooth edges.
SurfacePtr DrawProgramIcon(int size)
{
    auto icon = Surface::Create(size, size, 0);
    // Radii are fractions of the size. At 32 px: centre 16, outer 15.04, label 9.6, hole 2.88.
    double centre = size / 2.0, outer = size * 0.47, label = size * 0.30, hole = size * 0.09;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Each pixel is sampled at its centre, hence the +0.5.
            double dx = x + 0.5 - centre, dy = y + 0.5 - centre, d = std::sqrt(dx * dx + dy * dy);
            // Coverage is the product of two one-pixel ramps, one at the rim and one at the hole.
            // At 32 px, a pixel at d = 15.04 gets 0.5 from the rim ramp, so it is half
            // transparent. Pixels nearer the centre than about 2.38 get 0 and form the hole.
            double cover = std::clamp(outer - d + 0.5, 0.0, 1.0) * std::clamp(d - hole + 0.5, 0.0, 1.0);
            // Pixels outside the disc or inside the hole are skipped and keep the surface's
            // initial value.
            if (cover <= 0)
                continue;
            // Silver rim with a sheen from the top left, a blue label inside.
            double sheen = 0.5 + 0.5 * (-(dx + dy) / (outer * 1.5));
            int r, g, b;
            if (d < label) {
                // t runs from 0 at the centre to 1 at the label's edge. Red goes from 40 to 70,
                // green from 110 to 150 and blue from 220 to 200.
                double t = d / label;
                r = static_cast<int>(40 + 30 * t);
                g = static_cast<int>(110 + 40 * t);
                b = static_cast<int>(220 - 20 * t);
                // A light ring out to 1.8 times the hole radius overrides the label colour. Within
                // the hole itself, the coverage above has already faded the pixel out.
                if (d < hole * 1.8) {
                    r = 230;
                    g = 236;
                    b = 245;
                }
            } else {
                // The clamp keeps v a valid byte. The rim's blue is raised by 12 and capped at
                // 255.
                int v = static_cast<int>(std::clamp(170 + 70 * sheen, 0.0, 255.0));
                r = v;
                g = v;
                b = std::min(255, v + 12);
            }
            // Coverage is rounded to 0–255. For example, 0.5 gives 128.
            auto a = static_cast<std::uint32_t>(cover * 255 + 0.5);
            // Pixels are packed as alpha, red, green, blue from the top byte down, with the colour
            // channels stored as computed.
            icon->SetPixel(x, y, (a << 24) | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
                                     static_cast<std::uint32_t>(b));
        }
    return icon;
}

// Builds a fresh menu each time it is called. It is registered as the builder for menu resource
// 139. The top-level captions have no "&", so the bar's keyboard lookup falls back to their first
// letters. The pop-up items do mark their letters.
HMENU MakeMenuBar()
{
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 32771, L"Open Project(&O)");
    AppendMenu(file, MF_STRING, 32772, L"Save Project(&S)");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, 32773, L"Exit(&E)");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File");
    HMENU edit = CreatePopupMenu();
    AppendMenu(edit, MF_STRING, 32774, L"Source(&S)");
    AppendMenu(edit, MF_STRING, 32775, L"Menu(&M)");
    AppendMenu(edit, MF_STRING, 32776, L"Setting(&C)");
    AppendMenu(edit, MF_STRING, 32777, L"Burning(&B)");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"Edit");
    HMENU tools = CreatePopupMenu();
    HMENU language = CreatePopupMenu();
    AppendMenu(language, MF_STRING, 32779, L"Chinese");
    AppendMenu(tools, MF_POPUP, reinterpret_cast<UINT_PTR>(language), L"Language(&L)");
    AppendMenu(tools, MF_STRING, 32781, L"Upgrade(&U)");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), L"Tools");
    HMENU help = CreatePopupMenu();
    AppendMenu(help, MF_STRING, 32783, L"Online Help(&O)");
    // This id equals ID_MENU_ABOUT, the about dialog's command.
    AppendMenu(help, MF_STRING, 32782, L"About(&A)");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"Help");
    return bar;
}

DialogTemplate EmptyDialog(int width, int height, DWORD style, const wchar_t* caption = L"")
{
    DialogTemplate t;
    t.width = width;
    t.height = height;
    // DS_SETFONT is always added so the font face and size below take effect.
    t.style = style | DS_SETFONT;
    t.caption = caption;
    t.fontFace = L"DejaVu Sans";
    t.fontSize = 9;
    return t;
}

} // namespace

void RegisterProgramResources()
{
    static std::once_flag once;
    // call_once also blocks concurrent callers until the first run finishes. If the lambda throws,
    // the flag stays unset and the next call tries again.
    std::call_once(once, [] {
        std::vector<SurfacePtr> icons;
        for (int size : {16, 24, 32, 48, 64})
            icons.push_back(DrawProgramIcon(size));
        RegisterIconResource(IDR_MAINFRAME_ICON, std::move(icons));
        RegisterMenuResource(IDR_MENU_BAR, MakeMenuBar);

        // The top-level style has no WS_CAPTION, so these windows get no system title bar.
        constexpr DWORD kTopLevel = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
        constexpr DWORD kChild = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        // The main window and the program's own pop-up dialog; the skin sizes them.
        RegisterDialogTemplate(IDD_MAIN, EmptyDialog(1024, 700, kTopLevel | WS_VISIBLE, L"Daskeno"));
        // This pop-up is created hidden, unlike the main window, which carries WS_VISIBLE.
        RegisterDialogTemplate(103, EmptyDialog(320, 200, WS_POPUP | WS_SYSMENU, L"Daskeno"));
        // 129 the generic view, 130 the title tree, 131 the menu page, 132 the
        // settings page, 133 the burning page, 134 the menu preview, 135 the
        // template list, 136 the source page, 140 the menu bar.
        for (UINT id : {129u, 130u, 131u, 132u, 133u, 134u, 135u, 136u})
            RegisterDialogTemplate(id, EmptyDialog(280, 140, kChild));
        // The menu bar's own child template is a thin 380 × 28 strip.
        RegisterDialogTemplate(IDD_MENU_BAR, EmptyDialog(380, 28, kChild));
        // 137 the loading dialog, 138 the progress dialog: modal pop-ups.
        RegisterDialogTemplate(137, EmptyDialog(420, 160, WS_POPUP | WS_SYSMENU, L"Daskeno"));
        RegisterDialogTemplate(138, EmptyDialog(520, 360, WS_POPUP | WS_SYSMENU, L"Daskeno"));
    });
}
