/*
 * Draws the skin's pictures in code instead of loading them: four state pictures and a corner mask
 * per dialog, named button and track sprites, a scroll bar sheet, a tree guide and a hand cursor.
 * DrawDialog paints a dialog's backdrop, chosen by its section name, and then every control once
 * per State; the State value indexes each four-colour array in the helpers. DrawSprites gathers
 * small pictures named by a stem plus a state suffix, drawn by the same button, check box, step
 * and track helpers as the dialogs.
 */
#include "assets/skins/art.h"

#include "assets/skins/palette.h"
#include "assets/skins/shapes.h"

#include "platform/graphics/color.h"

#include <algorithm>
#include <array>

namespace skinart {

namespace {

using namespace palette;

// Background of chapter rows; the chapter row buttons are drawn on it too so they blend into their
// row.
constexpr COLORREF kChapterRow = RGB(248, 250, 252);
constexpr COLORREF kWindowEdge = RGB(160, 171, 188);

// The order is the index into every four-colour array below and matches DrawDialog's 0..3 loop, so
// reordering swaps which picture gets which colours.
enum State { kNormal, kHover, kPressed, kDisabled };

SurfacePtr Canvas(int w, int h, COLORREF fill)
{
    return Surface::Create(w, h, ArgbFromColorRef(fill));
}

void Card(Surface& s, const RECT& r)
{
    FillRoundRect(s, r, 8, kPanel);
    FrameRoundRect(s, r, 8, kPanelBorder);
}

// A square of `size` centred vertically; a negative `left` centres it across too, otherwise it
// starts `left` pixels in. Example: a 100-wide rectangle and size 20 give x = r.left + 40.
RECT GlyphBox(const RECT& r, int size, int left = -1)
{
    int x = left < 0 ? r.left + (r.Width() - size) / 2 : r.left + left;
    return Box(x, r.top + (r.Height() - size) / 2, size, size);
}

// Looks without a case here, Check and Step among them, draw nothing; DrawControl sends those two
// elsewhere before reaching this.
void DrawButtonLook(Surface& s, const Control& c, State st)
{
    const RECT& r = c.rect;
    switch (c.look) {
    case Look::Primary: {
        std::array<COLORREF, 4> fill{kAccent, kAccentHover, kAccentPressed, kAccentDisabled};
        FillRoundRect(s, r, 6, fill[st]);
        if (c.glyph)
            DrawGlyph(s, *c.glyph, GlyphBox(r, 20, 12), kTextOnAccent);
        break;
    }
    case Look::Secondary: {
        std::array<COLORREF, 4> fill{kButton, kButtonHover, kButtonPressed, kFieldDisabled};
        std::array<COLORREF, 4> edge{kButtonBorder, kFieldHoverBorder, kAccent, kDivider};
        std::array<COLORREF, 4> ink{kTextSecondary, kAccent, kAccentPressed, kTextDisabled};
        FillRoundRect(s, r, 6, fill[st]);
        FrameRoundRect(s, r, 6, edge[st]);
        if (c.glyph)
            DrawGlyph(s, *c.glyph, GlyphBox(r, 18, 11), ink[st]);
        break;
    }
    case Look::Flat: {
        std::array<COLORREF, 4> ink{kTextSecondary, kAccent, kAccentPressed, kTextDisabled};
        // A flat button has no background when normal or disabled; only hover and pressed get a
        // rounded square.
        if (st == kHover)
            FillRoundRect(s, r, 6, kButtonHover);
        else if (st == kPressed)
            FillRoundRect(s, r, 6, kButtonPressed);
        if (c.glyph)
            DrawGlyph(s, *c.glyph, GlyphBox(r, std::clamp(static_cast<int>(std::min(r.Width(), r.Height())) - 12, 16, 22)),
                      ink[st]);
        break;
    }
    case Look::Band:
    case Look::BandClose: {
        // Both band looks share one shape; the close look turns red only under the mouse or when
        // pressed.
        bool close = c.look == Look::BandClose;
        if (st == kHover)
            FillRoundRect(s, r, 5, close ? kDanger : kBandHover);
        else if (st == kPressed)
            FillRoundRect(s, r, 5, close ? RGB(185, 28, 28) : kBandPressed);
        if (c.glyph)
            DrawGlyph(s, *c.glyph, GlyphBox(r, 20), st == kDisabled ? kBandMuted : (st == kNormal ? kBandText : RGB(255, 255, 254)));
        break;
    }
    case Look::Tab: {
        // The chosen tab is shown disabled by the program, so the disabled look is "selected".
        std::array<COLORREF, 4> ink{kTextMuted, kTextSecondary, kAccentPressed, kAccent};
        if (st == kHover)
            FillRoundRect(s, r, 8, kButtonHover);
        else if (st == kPressed)
            FillRoundRect(s, r, 8, kButtonPressed);
        else if (st == kDisabled) {
            FillRoundRect(s, r, 8, kAccentSofter);
            // A 3-pixel accent underline along the bottom, 10 pixels in from each side.
            Fill(s, Box(r.left + 10, r.bottom - 3, r.Width() - 20, 3), kAccent);
        }
        if (c.glyph)
            DrawGlyph(s, *c.glyph, GlyphBox(r, 22, 18), ink[st]);
        break;
    }
    case Look::Round: {
        std::array<COLORREF, 4> fill{kAccent, kAccentHover, kAccentPressed, kAccentDisabled};
        double cx = r.left + r.Width() / 2.0, cy = r.top + r.Height() / 2.0;
        // The radius comes from the width alone, half a pixel in so the edge stays inside: a
        // 40-wide button gets 19.5 around centre 20.
        FillShape(s, r, CircleShape(cx, cy, r.Width() / 2.0 - 0.5), fill[st], true);
        if (c.glyph)
            DrawGlyph(s, *c.glyph, GlyphBox(r, 22), kTextOnAccent);
        break;
    }
    default:
        break;
    }
}

void DrawCheckBox(Surface& s, const RECT& r, bool checked, State st)
{
    // An 18-pixel box 2 pixels from the left, centred vertically: in a 24-high row it starts 3
    // pixels down.
    RECT box = Box(r.left + 2, r.top + (r.Height() - 18) / 2, 18, 18);
    if (checked) {
        std::array<COLORREF, 4> fill{kAccent, kAccentHover, kAccentPressed, kAccentDisabled};
        FillRoundRect(s, box, 4, fill[st]);
        DrawGlyph(s, Glyph::Check, Inset(box, 2, 2), kTextOnAccent);
    } else {
        // Unchecked, hover keeps the field fill and only turns the edge to accent; pressed also
        // tints the inside.
        std::array<COLORREF, 4> fill{kField, kField, kAccentSoft, kFieldDisabled};
        std::array<COLORREF, 4> edge{kFieldBorder, kAccent, kAccent, kDivider};
        FillRoundRect(s, box, 4, fill[st]);
        // The edge is 2 pixels wide under the mouse and when pressed, 1 otherwise.
        FrameRoundRect(s, box, 4, edge[st], st == kNormal || st == kDisabled ? 1 : 2);
    }
}

enum class StepLook { Pending, Current, Done };

// A circle filling the width with a 2-pixel ring just inside its edge: a 22-pixel box gives radius
// 10.5 and a ring from 10.5 to 8.5. Done drops the ring for a filled circle and a check.
void DrawStep(Surface& s, const RECT& r, StepLook look)
{
    double cx = r.left + r.Width() / 2.0, cy = r.top + r.Height() / 2.0, radius = r.Width() / 2.0 - 0.5;
    switch (look) {
    case StepLook::Pending:
        FillShape(s, r, CircleShape(cx, cy, radius), kPanel, true);
        FillShape(s, r, RingShape(cx, cy, radius, radius - 2), kFieldBorder, true);
        break;
    case StepLook::Current:
        FillShape(s, r, CircleShape(cx, cy, radius), kAccentSofter, true);
        FillShape(s, r, RingShape(cx, cy, radius, radius - 2), kAccent, true);
        FillShape(s, r, CircleShape(cx, cy, 4.5), kAccent, true);
        break;
    case StepLook::Done:
        FillShape(s, r, CircleShape(cx, cy, radius), kSuccess, true);
        DrawGlyph(s, Glyph::Check, Inset(r, 4, 4), kTextOnAccent);
        break;
    }
}

void DrawField(Surface& s, const Control& c, State st)
{
    const RECT& r = c.rect;
    std::array<COLORREF, 4> edge{kFieldBorder, kFieldHoverBorder, kAccent, kDivider};
    // A pressed field is tinted with the softest accent; a disabled one is greyed.
    FillRoundRect(s, r, 5, st == kDisabled ? kFieldDisabled : (st == kPressed ? kAccentSofter : kField));
    FrameRoundRect(s, r, 5, edge[st], st == kPressed ? 2 : 1);
    // Only combo boxes get the drop-down chevron, a 16-pixel square 26 pixels in from the right
    // edge.
    if (c.kind == Kind::Combo) {
        std::array<COLORREF, 4> ink{kTextSecondary, kAccent, kAccent, kTextDisabled};
        DrawGlyph(s, Glyph::ChevronDown, Box(r.right - 26, r.top + (r.Height() - 16) / 2, 16, 16), ink[st]);
    }
}

// A thin rounded track across the middle of the rectangle, as progress bars and sliders show it.
void DrawTrack(Surface& s, const RECT& r, int thickness, COLORREF color)
{
    // The thickness never exceeds the rectangle's height, and a radius of half of it makes the
    // ends round: thickness 4 in a 14-high rectangle gives a bar from 5 to 9.
    int t = std::min<int>(thickness, r.Height());
    RECT track = Box(r.left, r.top + (r.Height() - t) / 2, r.Width(), t);
    FillRoundRect(s, track, t / 2.0, color);
}

// Check boxes are always drawn unchecked and steps always pending here; the checked and later step
// looks are among DrawSprites' pictures.
void DrawControl(Surface& s, const Control& c, State st)
{
    switch (c.kind) {
    case Kind::Button:
        if (c.look == Look::Check)
            DrawCheckBox(s, c.rect, false, st);
        else if (c.look == Look::Step)
            DrawStep(s, c.rect, StepLook::Pending);
        else
            DrawButtonLook(s, c, st);
        break;
    case Kind::Combo:
    case Kind::Edit:
        // Edit fields take the normal look in every state picture; combos follow the state.
        DrawField(s, c, c.kind == Kind::Edit ? kNormal : st);
        break;
    case Kind::Progress:
        // Without an image enumeration each state picture holds a full-height track in its own
        // colour, with disabled sharing normal's; with one, every state shows the same thin grey
        // track.
        if (c.imageEnum.empty()) {
            // Layers cut from the state pictures: background from Main, bar from Down, limit from Over.
            COLORREF color = st == kPressed ? kAccent : (st == kHover ? kAccentSoft : kDivider);
            DrawTrack(s, c.rect, c.rect.Height(), color);
        } else {
            DrawTrack(s, c.rect, 4, kDivider);
        }
        break;
    case Kind::Slider:
        DrawTrack(s, c.rect, 4, kDivider);
        break;
    default:
        break;
    }
}

// A 1-pixel frame around the whole surface, rounded like the dialog's corners.
void DrawWindowEdge(Surface& s, int radius)
{
    RECT all = Box(0, 0, s.Width(), s.Height());
    FrameRoundRect(s, all, radius, kWindowEdge, 1, false);
}

// Each known section has its own layout in fixed pixel coordinates; any other section keeps only
// the plain window fill from Canvas.
void Backdrop(const Dialog& d, Surface& s)
{
    const std::string& name = d.section;
    // Main window: a 48-pixel band on top, a 56-pixel bar under it edged at 103, a bottom bar
    // starting at 644 and a vertical divider at x 874.
    if (name == "MainDlg") {
        Fill(s, Box(0, 0, d.width, 48), kBand);
        FillShape(s, Box(14, 8, 32, 32), CircleShape(30, 24, 15.5), kAccent, true);
        DrawGlyph(s, Glyph::Disc, Box(18, 12, 24, 24), kTextOnAccent);
        Fill(s, Box(0, 48, d.width, 56), kPanel);
        Fill(s, Box(0, 103, d.width, 1), kPanelBorder);
        Fill(s, Box(0, 644, d.width, 56), kPanel);
        Fill(s, Box(0, 644, d.width, 1), kPanelBorder);
        Fill(s, Box(874, 62, 1, 32), kDivider);
    } else if (name == "MenuBar") {
        Fill(s, Box(0, 0, d.width, d.height), kBand);
    } else if (name == "DVDSource") {
        Card(s, Box(0, 48, 600, 468));
        Card(s, Box(616, 48, 376, 356));
        Fill(s, Box(624, 56, 360, 270), kVideo);
        Card(s, Box(616, 412, 376, 104));
        Fill(s, Box(632, 448, 344, 56), kVideo);
    } else if (name == "DVDTreeList" || name == "MenuTemplateList") {
        Fill(s, Box(0, 0, d.width, d.height), kPanel);
    } else if (name == "SnapshotDialog") {
        Fill(s, Box(0, 0, d.width, d.height), kPanel);
        DrawWindowEdge(s, d.cornerRadius);
        // The header is a rounded rectangle 80 high with everything from y 56 down cut away, so
        // only its top corners are rounded and it ends squarely at 56.
        FillShape(s, Box(0, 0, d.width, 56),
                  Minus(RoundRectShape(Box(0, 0, d.width, 80), d.cornerRadius), [](double, double y) { return y >= 56; }),
                  kBand, false);
        Fill(s, Box(24, 72, 488, 274), kVideo);
        Card(s, Box(528, 64, 224, 412));
    } else if (name == "PreviewWnd") {
        Fill(s, Box(0, 0, d.width, d.height), kPanel);
    } else if (name == "PlayWnd" || name == "MenuPrePlayer") {
        Fill(s, Box(0, 0, d.width, d.height), kVideo);
        // The symbol is a quarter of the height, centred both ways.
        int size = d.height / 4;
        DrawGlyph(s, Glyph::Film, Box((d.width - size) / 2, (d.height - size) / 2, size, size), RGB(44, 50, 64));
    } else if (name == "MenuPreview") {
        FillVerticalGradient(s, Box(0, 0, d.width, d.height), RGB(30, 41, 59), RGB(15, 23, 42));
        int size = d.height / 4;
        DrawGlyph(s, Glyph::MenuGrid, Box((d.width - size) / 2, (d.height - size) / 2, size, size), RGB(51, 65, 85));
    } else if (name == "LoadingFileDlg") {
        Fill(s, Box(0, 0, d.width, d.height), kPanel);
        DrawWindowEdge(s, d.cornerRadius);
    } else if (name == "BurnStateDlg") {
        Fill(s, Box(0, 0, d.width, d.height), kPanel);
        DrawWindowEdge(s, d.cornerRadius);
        FillShape(s, Box(0, 0, d.width, 56),
                  Minus(RoundRectShape(Box(0, 0, d.width, 80), d.cornerRadius), [](double, double y) { return y >= 56; }),
                  kBand, false);
        // A ring of outer radius 66 and inner 60 around the point 398, 136.
        FillShape(s, Box(280, 60, 240, 160), RingShape(398, 136, 66, 60), kAccentSoft, true);
        Fill(s, Box(38, 90, 2, 230), kDivider);
    } else if (name == "DVDMenu") {
        Card(s, Box(0, 0, 244, 516));
        Card(s, Box(260, 0, 560, 424));
        Fill(s, Box(270, 10, 540, 360), kVideo);
        Card(s, Box(832, 0, 160, 424));
        Card(s, Box(260, 436, 732, 80));
    } else if (name == "DVDSetting") {
        // Three cards 320 wide, 16 apart, each with a divider 46 pixels down.
        for (int x : {0, 336, 672}) {
            Card(s, Box(x, 0, 320, 396));
            Fill(s, Box(x + 20, 46, 280, 1), kDivider);
        }
        Fill(s, Box(692, 280, 280, 1), kDivider);
    } else if (name == "DVDBurning") {
        Card(s, Box(0, 0, 484, 276));
        Fill(s, Box(20, 46, 444, 1), kDivider);
        Card(s, Box(508, 0, 484, 276));
        Fill(s, Box(528, 46, 444, 1), kDivider);
        Card(s, Box(0, 296, 992, 220));
        // Four rings around 100, 400, each 11 pixels smaller and alternating colours: outer radii
        // 58, 47, 36, 25, inner 50, 39, 28, 17; the accent dot then fills the centre.
        for (int i = 0; i < 4; ++i)
            FillShape(s, Box(40, 340, 120, 120), RingShape(100, 400, 58 - i * 11, 50 - i * 11),
                      i % 2 ? kAccentSoft : kAccentSofter, true);
        FillShape(s, Box(40, 340, 120, 120), CircleShape(100, 400, 10), kAccent, true);
    }
}

}  // namespace

// Four full-size canvases get the same backdrop; only the controls differ by state.
StatePictures DrawDialog(const Dialog& d)
{
    StatePictures p;
    std::array<SurfacePtr, 4> states;
    // The loop variable doubles as the State value, so st 0 is normal and 3 disabled.
    for (int st = 0; st < 4; ++st) {
        states[st] = Canvas(d.width, d.height, kWindow);
        Backdrop(d, *states[st]);
        for (const Control& c : d.controls)
            DrawControl(*states[st], c, static_cast<State>(st));
    }
    p.main = states[kNormal];
    p.over = states[kHover];
    p.down = states[kPressed];
    p.disabled = states[kDisabled];
    // A mask only for rounded dialogs: the outside colour everywhere, with the inside colour over
    // the rounded rectangle.
    if (d.cornerRadius > 0) {
        p.mask = Canvas(d.width, d.height, kMaskOutside);
        FillRoundRect(*p.mask, Box(0, 0, d.width, d.height), d.cornerRadius, kMaskInside, false);
    }
    return p;
}

namespace {

// Sprites are appended in the order below and named stem plus suffix; `draw` gets the whole canvas
// as its rectangle.
void AddButtonStates(std::vector<Sprite>& out, const std::string& stem, int w, int h, COLORREF back,
                     const std::function<void(Surface&, const RECT&, State)>& draw)
{
    // Enumerations list a button's pictures as normal, disabled, hover, pressed.
    const std::pair<const char*, State> order[] = {{"_N", kNormal}, {"_D", kDisabled}, {"_H", kHover}, {"_P", kPressed}};
    for (const auto& [suffix, st] : order) {
        auto s = Canvas(w, h, back);
        draw(*s, Box(0, 0, w, h), st);
        out.push_back({stem + suffix, s});
    }
}

// Buttons drawn in the rows of the title tree: a symbol, a soft square under the mouse.
void AddTreeButton(std::vector<Sprite>& out, const std::string& stem, Glyph glyph, COLORREF back, bool danger)
{
    // The tree buttons walk the states in another order, but the suffix goes with the state, so
    // the names come out the same.
    const std::pair<const char*, State> order[] = {{"_N", kNormal}, {"_H", kHover}, {"_P", kPressed}, {"_D", kDisabled}};
    for (const auto& [suffix, st] : order) {
        auto s = Canvas(28, 28, back);
        RECT r = Box(0, 0, 28, 28);
        if (st == kHover)
            FillRoundRect(*s, r, 6, danger ? RGB(254, 226, 226) : kButtonHover);
        else if (st == kPressed)
            FillRoundRect(*s, r, 6, danger ? RGB(252, 202, 202) : kButtonPressed);
        // Disabled is a pale grey, normal muted, and hover and pressed use red for the delete
        // buttons and accent for the rest.
        COLORREF ink = st == kDisabled ? RGB(206, 213, 223)
                       : st == kNormal ? kTextMuted
                                       : (danger ? kDanger : kAccent);
        DrawGlyph(*s, glyph, Box(5, 5, 18, 18), ink);
        out.push_back({stem + suffix, s});
    }
}

// Every row has a divider on its last line; a selected row also gets soft accent lines top and
// bottom, and a hovered or selected row a 3-pixel accent bar on the left that stops above the last
// line.
SurfacePtr Row(int w, int h, COLORREF back, bool bar, bool selected)
{
    auto s = Canvas(w, h, back);
    Fill(*s, Box(0, h - 1, w, 1), kDivider);
    if (selected) {
        Fill(*s, Box(0, 0, w, 1), kAccentSoft);
        Fill(*s, Box(0, h - 1, w, 1), kAccentSoft);
    }
    if (bar || selected)
        Fill(*s, Box(0, 0, 3, h - 1), kAccent);
    return s;
}

// A 4-pixel track centred across a panel-coloured canvas.
SurfacePtr TrackSprite(int w, int h, COLORREF color)
{
    auto s = Canvas(w, h, kPanel);
    DrawTrack(*s, Box(0, 0, w, h), 4, color);
    return s;
}

}  // namespace

// Each sprite is a name paired with its surface, built in a fixed order; several stems get four
// pictures, one per state suffix.
std::vector<Sprite> DrawSprites()
{
    std::vector<Sprite> out;

    // Check boxes: one wide picture per state; the caption is drawn by the button.
    for (bool checked : {false, true})
        AddButtonStates(out, checked ? "CHECK_ON" : "CHECK_OFF", 440, 24, kPanel,
                        [checked](Surface& s, const RECT& r, State st) { DrawCheckBox(s, r, checked, st); });

    for (bool pause : {false, true}) {
        Control c;
        c.look = Look::Round;
        c.glyph = pause ? Glyph::Pause : Glyph::Play;
        // The lambda holds `c` by reference and sets its rectangle for each state, so the dialogs'
        // round-button drawing serves these sprites too.
        AddButtonStates(out, pause ? "PAUSE" : "PLAY", 40, 40, kPanel, [&c](Surface& s, const RECT& r, State st) {
            c.rect = r;
            DrawButtonLook(s, c, st);
        });
    }
    // The round mask for the 40-pixel play and pause buttons: key colour outside, inside colour
    // over a circle of radius 20.
    auto mask = Canvas(40, 40, kButtonMaskKey);
    FillShape(*mask, Box(0, 0, 40, 40), CircleShape(20, 20, 20), kMaskInside, false);
    out.push_back({"MASK_ROUND40", mask});

    for (bool muted : {true, false}) {
        auto s = Canvas(32, 32, kPanel);
        DrawGlyph(*s, muted ? Glyph::SpeakerMuted : Glyph::Speaker, Box(7, 7, 18, 18), muted ? kDanger : kTextSecondary);
        out.push_back({muted ? "SOUND_MUTED" : "SOUND_ON", s});
    }

    const std::pair<const char*, StepLook> steps[] = {
        {"STEP_PENDING", StepLook::Pending}, {"STEP_CURRENT", StepLook::Current}, {"STEP_DONE", StepLook::Done}};
    for (const auto& [name, look] : steps) {
        auto s = Canvas(22, 22, kPanel);
        DrawStep(*s, Box(0, 0, 22, 22), look);
        out.push_back({name, s});
    }

    // Seek and volume bars of the player: track layers and a thumb keyed on black.
    for (const auto& [stem, w] : {std::pair<std::string, int>{"SEEK", 360}, {"VOLUME", 86}}) {
        out.push_back({stem + "_BACK", TrackSprite(w, 14, kDivider)});
        out.push_back({stem + "_BAR", TrackSprite(w, 14, kAccent)});
        out.push_back({stem + "_LIMIT", TrackSprite(w, 14, kAccentSoft)});
        auto thumb = Canvas(14, 14, kProgressThumbKey);
        FillShape(*thumb, Box(0, 0, 14, 14), CircleShape(7, 7, 7), kAccent, false);
        FillShape(*thumb, Box(0, 0, 14, 14), CircleShape(7, 7, 4.5), kPanel, false);
        out.push_back({stem + "_THUMB", thumb});
    }

    // The volume slider: channel layers and four thumbs keyed on blue.
    out.push_back({"VOLTRACK_CHANNEL", TrackSprite(210, 24, kDivider)});
    out.push_back({"VOLTRACK_FILLED", TrackSprite(210, 24, kAccent)});
    out.push_back({"VOLTRACK_MARKED", TrackSprite(210, 24, kAccentSoft)});
    // Each thumb is a ring colour and a centre colour: an 18-pixel circle with a radius-6 centre
    // leaves a 3-pixel ring.
    const std::tuple<const char*, COLORREF, COLORREF> thumbs[] = {
        {"SLIDER_THUMB_N", kAccent, kPanel},
        {"SLIDER_THUMB_P", kAccentPressed, kAccentSoft},
        {"SLIDER_THUMB_H", kAccentHover, kAccentSofter},
        {"SLIDER_THUMB_D", kAccentDisabled, kFieldDisabled},
    };
    for (const auto& [name, ring, fill] : thumbs) {
        auto s = Canvas(18, 18, kSliderThumbKey);
        FillShape(*s, Box(0, 0, 18, 18), CircleShape(9, 9, 9), ring, false);
        FillShape(*s, Box(0, 0, 18, 18), CircleShape(9, 9, 6), fill, false);
        out.push_back({name, s});
    }

    // The snapshot module: small play and pause faces and the close button of a
    // preview row, and the seek slider's channel layers.
    for (bool pause : {false, true}) {
        Control c;
        c.look = Look::Flat;
        c.glyph = pause ? Glyph::Pause : Glyph::Play;
        AddButtonStates(out, pause ? "MINI_PAUSE" : "MINI_PLAY", 24, 24, kVideo, [&c](Surface& s, const RECT& r, State st) {
            c.rect = r;
            DrawButtonLook(s, c, st);
        });
    }
    {
        Control c;
        c.look = Look::BandClose;
        c.glyph = Glyph::Close;
        AddButtonStates(out, "MINI_CLOSE", 16, 16, kPanel, [&c](Surface& s, const RECT& r, State st) {
            c.rect = r;
            DrawButtonLook(s, c, st);
        });
    }
    out.push_back({"SNAPTRACK_CHANNEL", TrackSprite(488, 24, kDivider)});
    out.push_back({"SNAPTRACK_FILLED", TrackSprite(488, 24, kAccent)});
    out.push_back({"SNAPTRACK_MARKED", TrackSprite(488, 24, kAccentSoft)});

    // The title tree.
    const TreeRowLayout& rows = TreeRows();
    out.push_back({"TITLE_ROW_N", Row(rows.titleRow.Width(), rows.titleRow.Height(), kPanel, false, false)});
    out.push_back({"TITLE_ROW_H", Row(rows.titleRow.Width(), rows.titleRow.Height(), kPanel, true, false)});
    out.push_back({"TITLE_ROW_S", Row(rows.titleRow.Width(), rows.titleRow.Height(), kPanel, false, true)});
    out.push_back({"CHAPTER_ROW_N", Row(rows.chapterRow.Width(), rows.chapterRow.Height(), kChapterRow, false, false)});
    out.push_back({"CHAPTER_ROW_H", Row(rows.chapterRow.Width(), rows.chapterRow.Height(), kChapterRow, true, false)});
    out.push_back({"CHAPTER_ROW_S", Row(rows.chapterRow.Width(), rows.chapterRow.Height(), kChapterRow, false, true)});
    // Four sprites: EXPAND and COLLAPSE, each normal and under the mouse.
    for (bool expanded : {false, true})
        for (bool hover : {false, true}) {
            auto s = Canvas(20, 20, kPanel);
            if (hover)
                FillRoundRect(*s, Box(0, 0, 20, 20), 5, kButtonHover);
            DrawGlyph(*s, expanded ? Glyph::ChevronDown : Glyph::ChevronRight, Box(3, 3, 14, 14),
                      hover ? kAccent : kTextSecondary);
            out.push_back({std::string(expanded ? "COLLAPSE" : "EXPAND") + (hover ? "_H" : "_N"), s});
        }
    AddTreeButton(out, "T_ADD", Glyph::Plus, kPanel, false);
    AddTreeButton(out, "T_UP", Glyph::ArrowUp, kPanel, false);
    AddTreeButton(out, "T_DOWN", Glyph::ArrowDown, kPanel, false);
    AddTreeButton(out, "T_DEL", Glyph::Trash, kPanel, true);
    AddTreeButton(out, "C_EDIT", Glyph::Pencil, kChapterRow, false);
    AddTreeButton(out, "C_UP", Glyph::ArrowUp, kChapterRow, false);
    AddTreeButton(out, "C_DOWN", Glyph::ArrowDown, kChapterRow, false);
    AddTreeButton(out, "C_DEL", Glyph::Trash, kChapterRow, true);
    return out;
}

// Lays out a sheet with one part per band stacked down the left edge, writes each part's rectangle
// into `parts`, and draws every part's state copies side by side to the right, each one part-width
// further. The sheet is 4 times the thumb length wide, as wide as the four horizontal thumbs, and
// ends at the corner's bottom, 7 thicknesses plus 2 thumb lengths down.
SurfacePtr DrawScrollBar(ScrollBarParts& parts)
{
    constexpr int t = ScrollBarParts::kThickness, len = ScrollBarParts::kThumbLength;
    constexpr COLORREF track = RGB(243, 245, 248), trackPressed = RGB(229, 233, 239);
    const COLORREF thumb[4] = {RGB(196, 204, 215), RGB(160, 171, 188), kAccent, RGB(226, 231, 237)};
    const COLORREF arrowBack[4] = {track, kButtonHover, kButtonPressed, track};
    const COLORREF arrowInk[4] = {kTextSecondary, kAccent, kAccentPressed, RGB(206, 213, 223)};
    // The four arrows are stacked one thickness apart: up at 0, down at t, left at 2t, right at
    // 3t.
    parts.upArrow = Box(0, 0, t, t);
    parts.downArrow = Box(0, t, t, t);
    parts.leftArrow = Box(0, 2 * t, t, t);
    parts.rightArrow = Box(0, 3 * t, t, t);
    parts.vThumb = Box(0, 4 * t, t, len);
    parts.hThumb = Box(0, 4 * t + len, len, t);
    parts.vTrack = Box(0, 5 * t + len, t, len);
    parts.hTrack = Box(0, 5 * t + 2 * len, len, t);
    parts.corner = Box(0, 6 * t + 2 * len, t, t);
    parts.thumbEnds = 6;
    auto s = Canvas(4 * len, parts.corner.bottom, track);

    // Small chevrons: down and right drawn as they are, up and left mirrored from them.
    struct Arrow {
        RECT rect;
        bool vertical;
        bool mirrored;
    };
    for (const Arrow& a : {Arrow{parts.upArrow, true, true}, Arrow{parts.downArrow, true, false},
             Arrow{parts.leftArrow, false, true}, Arrow{parts.rightArrow, false, false}})
        for (int st = 0; st < 4; ++st) {
            auto chevron = Canvas(t, t, arrowBack[st]);
            DrawGlyph(*chevron, a.vertical ? Glyph::ChevronDown : Glyph::ChevronRight, Box(3, 3, 11, 11), arrowInk[st]);
            for (int y = 0; y < t; ++y)
                for (int x = 0; x < t; ++x) {
                    // Up is the down chevron flipped top to bottom and left the right chevron
                    // flipped side to side; down and right are copied as they are.
                    int sx = a.mirrored && !a.vertical ? t - 1 - x : x;
                    int sy = a.mirrored && a.vertical ? t - 1 - y : y;
                    s->SetPixel(a.rect.left + st * t + x, a.rect.top + y, chevron->Pixel(sx, sy));
                }
        }
    for (int st = 0; st < 4; ++st) {
        RECT v = Box(parts.vThumb.left + st * t, parts.vThumb.top, t, len);
        // Each thumb is inset 4 pixels across and 1 along, with a radius of half its cross width,
        // so it ends round.
        FillRoundRect(*s, Box(v.left + 4, v.top + 1, t - 8, len - 2), (t - 8) / 2.0, thumb[st]);
        RECT h = Box(parts.hThumb.left + st * len, parts.hThumb.top, len, t);
        FillRoundRect(*s, Box(h.left + 1, h.top + 4, len - 2, t - 8), (t - 8) / 2.0, thumb[st]);
    }
    // The tracks have two copies: the normal one is the sheet's own fill, and the pressed one sits
    // one part-width to its right.
    Fill(*s, Box(parts.vTrack.left + t, parts.vTrack.top, t, len), trackPressed);
    Fill(*s, Box(parts.hTrack.left + len, parts.hTrack.top, len, t), trackPressed);
    return s;
}

// A guide picture: a dashed rounded frame 24 pixels in, a soft circle with the add-video symbol 40
// pixels above the centre, and three rows of grey bars under it.
SurfacePtr DrawTreeGuide(int w, int h)
{
    auto s = Canvas(w, h, kPanel);
    RECT frame = Inset(Box(0, 0, w, h), 24, 24);
    // A dashed frame: the rounded outline kept only where the dash pattern is on.
    Inside outline = Minus(RoundRectShape(frame, 12), RoundRectShape(Inset(frame, 2, 2), 10));
    FillShape(*s, frame,
              [outline](double x, double y) { return outline(x, y) && (static_cast<int>(x + y) / 8) % 2 == 0; },
              kFieldBorder, true);
    double cx = w / 2.0, cy = h / 2.0 - 40;
    FillShape(*s, Box(0, 0, w, h), CircleShape(cx, cy, 60), kAccentSofter, true);
    DrawGlyph(*s, Glyph::AddVideo, Box(static_cast<int>(cx) - 34, static_cast<int>(cy) - 34, 68, 68), kAccent);
    for (int i = 0; i < 3; ++i) {
        // Rows start 90 below the circle's centre, 26 apart; the long bar shortens by 40 each row:
        // 174, 134, 94.
        int y = static_cast<int>(cy) + 90 + i * 26;
        FillRoundRect(*s, Box(w / 2 - 110, y, 36, 18), 4, kDivider);
        FillRoundRect(*s, Box(w / 2 - 64, y + 4, 174 - i * 40, 10), 5, kDivider);
    }
    return s;
}

SurfacePtr DrawHandCursor(POINT& hotspot)
{
    // The fill goes to Surface::Create as it is, without Canvas's conversion from COLORREF.
    auto s = Surface::Create(32, 32, 0);
    // Outline first, then the fill one pixel inside it.
    auto hand = [](double grow) {
        // `grow` widens every piece by that many pixels on each side; the finger's bottom stays at
        // 18, inside the palm.
        Inside finger = RoundRectShape(RECT{static_cast<LONG>(9 - grow), static_cast<LONG>(2 - grow),
                                            static_cast<LONG>(14 + grow), static_cast<LONG>(18)}, 2.5 + grow);
        Inside palm = RoundRectShape(RECT{static_cast<LONG>(9 - grow), static_cast<LONG>(12 - grow),
                                          static_cast<LONG>(25 + grow), static_cast<LONG>(29 + grow)}, 4 + grow);
        Inside thumb = LineShape({5, 17}, {10, 23}, 4.5 + 2 * grow);
        Inside knuckles = Union(RoundRectShape(RECT{static_cast<LONG>(14 - grow), static_cast<LONG>(10 - grow),
                                                    static_cast<LONG>(19 + grow), 18}, 2.5 + grow),
                                RoundRectShape(RECT{static_cast<LONG>(19 - grow), static_cast<LONG>(11 - grow),
                                                    static_cast<LONG>(24 + grow), 18}, 2.5 + grow));
        return Union(Union(finger, palm), Union(thumb, knuckles));
    };
    // The grown shape in dark ink first, then the true shape in near-white over it, leaves a dark
    // outline about 1.2 pixels wide.
    FillShape(*s, Box(0, 0, 32, 32), hand(1.2), RGB(15, 23, 42), true);
    FillShape(*s, Box(0, 0, 32, 32), hand(0), RGB(255, 255, 254), true);
    // Two thin grey lines mark the gaps between the knuckles.
    FillShape(*s, Box(0, 0, 32, 32),
              Union(LineShape({14.5, 12.5}, {14.5, 17}, 1), LineShape({19.5, 13}, {19.5, 17}, 1)), RGB(120, 130, 145),
              true);
    // The hotspot is the top of the finger, which spans x 9 to 14 from y 2.
    hotspot = POINT{11, 2};
    return s;
}

}  // namespace skinart
