// Writes our own menu templates into the program folder's Template folder: the
// template list Template.xml (UTF-16LE with a byte-order mark, as the program
// reads it), one folder of pictures per template and default_Snapshot.png.
// Usage: make_menu_templates TEMPLATE_FOLDER
#include "assets/templates/template_art.h"
#include "assets/templates/template_texts.h"

#include "platform/graphics/picture.h"
#include "platform/graphics/surface_ops.h"
#include "platform/system/utf16.h"
#include "platform/system/utf8.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every template is drawn on this canvas. TemplateElement writes the same 720 by 480 as a literal
// in <Rect>, so the two must change together.
constexpr int kCanvasWidth = 720;
constexpr int kCanvasHeight = 480;
// A title frame reaches this far beyond its slot on each side: a 170x130 slot gets a 186x146 frame
// starting 8 pixels up and to the left.
constexpr int kFrameMargin = 8;

// `file` serves both as the name of the saved button picture and as the Text attribute of the
// button in Template.xml.
struct ButtonSpec {
    ButtonSymbol symbol;
    const char* file;
    RECT rect;
};

// The id, name and description come from templatetext::kTemplates. The name is also the template's
// folder under the output root.
struct TemplateSpec {
    int id;
    const char* name;
    const char* description;
    Palette palette;
    std::vector<ButtonSpec> buttons;  // in role order: Previous, Next, Play, Front, Back
    std::vector<RECT> slots;
};

// Takes a position and a size and gives the edges: Box(150, 400, 70, 40) is left 150, top 400,
// right 220, bottom 440.
RECT Box(int x, int y, int w, int h)
{
    return RECT{x, y, x + w, y + h};
}

RECT FrameAround(const RECT& slot)
{
    return RECT{slot.left - kFrameMargin, slot.top - kFrameMargin, slot.right + kFrameMargin, slot.bottom + kFrameMargin};
}

// Writes left, top, width and height, not the right and bottom edges: Box(150, 400, 70, 40)
// becomes "150, 400, 70, 40".
std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.Width()) + ", "
        + std::to_string(r.Height());
}

std::string ColorText(COLORREF c)
{
    return std::to_string(GetRValue(c)) + ", " + std::to_string(GetGValue(c)) + ", " + std::to_string(GetBValue(c));
}

// Slot and button edges sit on multiples of five, so that the PAL scale (1.2)
// keeps every edge on a whole, even line.
std::vector<TemplateSpec> Templates()
{
    // The colours follow the order of Palette's fields: top, bottom, accent, buttonFill,
    // buttonEdge, symbol, frameOuter, frameInner.
    Palette plain{RGB(96, 100, 108), RGB(40, 42, 48), RGB(120, 124, 132), RGB(60, 60, 60), RGB(90, 90, 90),
        RGB(230, 230, 230), RGB(160, 160, 160), RGB(220, 220, 220)};
    Palette evening{RGB(22, 30, 72), RGB(70, 38, 92), RGB(120, 96, 150), RGB(48, 62, 120), RGB(150, 160, 210),
        RGB(245, 240, 225), RGB(196, 164, 92), RGB(240, 214, 150)};
    Palette meadow{RGB(128, 178, 214), RGB(58, 118, 64), RGB(180, 214, 150), RGB(36, 92, 48), RGB(190, 226, 170),
        RGB(250, 250, 240), RGB(250, 250, 245), RGB(120, 170, 110)};

    using templatetext::kTemplates;
    // Has no buttons and no slots, so only its background and preview are drawn, and its element
    // gets Layout 0 with no Buttons or Thumbs blocks.
    TemplateSpec none{kTemplates[0].id, kTemplates[0].name, kTemplates[0].description, plain, {}, {}};

    TemplateSpec six{kTemplates[1].id, kTemplates[1].name, kTemplates[1].description, evening, {}, {}};
    // The order of this list is the order in which the Button elements are written into the
    // template list.
    six.buttons = {
        {ButtonSymbol::Previous, "previous.png", Box(150, 400, 70, 40)},
        {ButtonSymbol::Next, "next.png", Box(500, 400, 70, 40)},
        {ButtonSymbol::Play, "play.png", Box(315, 400, 90, 40)},
        {ButtonSymbol::Front, "front.png", Box(60, 400, 70, 40)},
        {ButtonSymbol::Back, "back.png", Box(590, 400, 70, 40)},
    };
    // Three columns at x 75, 275 and 475 and two rows at y 70 and 230, each slot 170x130. The
    // lowest slot ends at 360, and its frame at 368, above the buttons at 400.
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col)
            six.slots.push_back(Box(75 + col * 200, 70 + row * 160, 170, 130));
    }

    TemplateSpec four{kTemplates[2].id, kTemplates[2].name, kTemplates[2].description, meadow, {}, {}};
    four.buttons = {
        {ButtonSymbol::Previous, "previous.png", Box(180, 405, 80, 40)},
        {ButtonSymbol::Next, "next.png", Box(460, 405, 80, 40)},
        {ButtonSymbol::Play, "play.png", Box(315, 405, 90, 40)},
    };
    // Two columns at x 110 and 390 and two rows at y 45 and 220, each slot 220x150. The right edge
    // is at 610 and the bottom at 370.
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col)
            four.slots.push_back(Box(110 + col * 280, 45 + row * 175, 220, 150));
    }
    return {none, six, four};
}

// Reports the failure on stderr and returns false rather than stopping, so the remaining pictures
// are still written.
bool Save(const Surface& picture, const fs::path& path)
{
    if (SavePng(picture, path))
        return true;
    std::fprintf(stderr, "make_menu_templates: cannot write %s\n", path.c_str());
    return false;
}

// The template's pictures, and its look as a whole for the template list.
bool DrawTemplate(const TemplateSpec& t, const fs::path& folder)
{
    // This overload throws std::filesystem::filesystem_error when the folder cannot be made.
    fs::create_directories(folder);
    SurfacePtr background = DrawBackground(kCanvasWidth, kCanvasHeight, t.palette);
    // `ok` gathers the results. Each later save is written as `Save(...) && ok`, so the save still
    // runs after an earlier failure.
    bool ok = Save(*background, folder / "background.png");

    // `look` is the surface the preview is composed on. background.png has already been saved, so
    // placing buttons and frames onto `look` cannot reach that file.
    SurfacePtr look = ScaleSurface(*background, kCanvasWidth, kCanvasHeight, false);
    for (const ButtonSpec& b : t.buttons) {
        // Each face is drawn at its button's own size, so Place puts it on the look at one to one.
        SurfacePtr face = DrawButton(b.rect.Width(), b.rect.Height(), b.symbol, t.palette);
        ok = Save(*face, folder / b.file) && ok;
        Place(look, *face, b.rect);
    }
    // One frame picture, sized from the first slot, serves every slot. This holds because all
    // slots of a template share one size.
    if (!t.slots.empty()) {
        RECT frame = FrameAround(t.slots.front());
        SurfacePtr framePicture = DrawTitleFrame(frame.Width(), frame.Height(), t.palette);
        ok = Save(*framePicture, folder / "frame.png") && ok;
        // Place scales this 160x120 sample to each slot's size, for example 170x130 or 220x150.
        SurfacePtr sample = DrawDefaultSnapshot(160, 120);
        for (const RECT& slot : t.slots) {
            Place(look, *framePicture, FrameAround(slot));
            Place(look, *sample, slot);
        }
    }
    // 180x120 is the 720x480 look at a quarter, so the aspect is kept. A null result counts as
    // failure.
    SurfacePtr preview = ScaleSurface(*look, 180, 120, true);
    return preview && Save(*preview, folder / "preview.png") && ok;
}

// Lines end in CRLF. Layout is the slot count (0, 6 or 4), each Thumb is a slot rectangle, and
// each Frame is that slot grown by kFrameMargin.
std::string TemplateElement(const TemplateSpec& t)
{
    std::string x = "\t<Template id=\"" + std::to_string(t.id) + "\">\r\n";
    x += std::string("\t\t<name>") + t.name + "</name>\r\n";
    x += "\t\t<author>Daskeno</author>\r\n";
    x += std::string("\t\t<Description>") + t.description + "</Description>\r\n";
    x += std::string("\t\t<Copyrights>") + templatetext::kCopyrights + "</Copyrights>\r\n";
    x += "\t\t<Layout>" + std::to_string(t.slots.size()) + "</Layout>\r\n";
    x += "\t\t<TransColor>0, 0, 0</TransColor>\r\n";
    x += "\t\t<PreviewImage>preview.png</PreviewImage>\r\n";
    x += "\t\t<BackgroundImage>background.png</BackgroundImage>\r\n";
    x += "\t\t<HighlightColor>255, 0, 0</HighlightColor>\r\n";
    // The selection colour is the palette's button edge.
    x += "\t\t<SelectColor>" + ColorText(t.palette.buttonEdge) + "</SelectColor>\r\n";
    x += "\t\t<Rect>0, 0, 720, 480</Rect>\r\n";
    // Templates with no buttons or no slots leave out the whole block, not just write it empty.
    if (!t.buttons.empty()) {
        x += "\t\t<Buttons>\r\n";
        for (const ButtonSpec& b : t.buttons) {
            x += std::string("\t\t\t<Button Text=\"") + b.file + "\" Rect=\"" + RectText(b.rect)
                + "\" Font=\"DejaVu Sans\" FontSize=\"24\" HAlign=\"1\" TextColor=\"" + ColorText(t.palette.symbol)
                + "\"/>\r\n";
        }
        x += "\t\t</Buttons>\r\n";
    }
    if (!t.slots.empty()) {
        x += "\t\t<Thumbs>\r\n";
        for (const RECT& slot : t.slots)
            x += "\t\t\t<Thumb Rect=\"" + RectText(slot) + "\"/>\r\n";
        x += "\t\t</Thumbs>\r\n\t\t<TitleFrames>\r\n";
        for (const RECT& slot : t.slots)
            x += "\t\t\t<Frame ImageFile=\"frame.png\" Rect=\"" + RectText(FrameAround(slot)) + "\"/>\r\n";
        x += "\t\t</TitleFrames>\r\n";
    }
    x += "\t</Template>\r\n";
    return x;
}

// The list in 16-bit little-endian units after a byte-order mark.
bool WriteTemplateList(const std::string& utf8, const fs::path& path)
{
    const std::string bytes = Utf8ToUtf16Le(utf8, true);
    // The bytes go to "Template.xml.new" and are then renamed over the real name. A half-written
    // list therefore never appears as Template.xml, which the build reads as "templates made".
    fs::path temporary = path;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // An ofstream that failed to open also fails the write and the flush, so this one check
        // covers both cases.
        if (!out.flush()) {
            std::fprintf(stderr, "make_menu_templates: cannot write %s\n", temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    // A failed rename is reported only through the return value.
    fs::rename(temporary, path, ec);
    return !ec;
}

} // namespace

// Exits with 2 for wrong arguments, 1 when any picture or the list failed, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_menu_templates TEMPLATE_FOLDER\n");
        return 2;
    }
    fs::path root = argv[1];
    std::error_code ec;
    // The error code is not checked here. A folder that cannot be made shows up in the writes that
    // follow.
    fs::create_directories(root, ec);

    bool ok = true;
    std::string list = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Templates>\r\n";
    // Each template's element goes into the list even when its pictures failed. The list is then
    // held back as a whole at the end.
    for (const TemplateSpec& t : Templates()) {
        ok = DrawTemplate(t, root / t.name) && ok;
        list += TemplateElement(t);
    }
    list += "</Templates>\r\n";
    SurfacePtr snapshot = DrawDefaultSnapshot(320, 240);
    ok = Save(*snapshot, root / "default_Snapshot.png") && ok;
    // The list last: the build takes its presence as "templates made".
    ok = ok && WriteTemplateList(list, root / "Template.xml");
    return ok ? 0 : 1;
}
