// The default skin's dialogs as a table: every dialog and view the program loads,
// its size and backdrop, and every control with its kind, look, rectangle (in the
// dialog's client coordinates) and texts. The pictures and skin.ini are made from
// this one table, so a control's picture and its line always agree.
#pragma once

#include "assets/skins/icons.h"

#include "platform/system/types.h"

#include <optional>
#include <string>
#include <vector>

namespace skinart {

enum class Kind { Button, Label, Progress, Slider, Combo, Edit, String };

// How a control's pictures are drawn in the dialog's four state pictures.
enum class Look {
    Plain,       // nothing drawn: the control paints itself over the backdrop
    Primary,     // filled accent button
    Secondary,   // light button with a border
    Flat,        // symbol only; a soft round-cornered square under the mouse
    Band,        // symbol on the dark title band
    BandClose,   // the band's close button, red under the mouse
    Tab,         // a page tab; its disabled picture is the chosen tab
    Round,       // round accent button (a key-red mask shapes it)
    Check,       // check box: box at the left, caption beside it
    Step,        // progress step indicator
    Field,       // combo box or edit field
    Track,       // progress bar or slider channel
};

struct Control {
    Kind kind = Kind::Button;
    std::string name;
    RECT rect{};
    Look look = Look::Plain;
    std::optional<Glyph> glyph;
    std::string caption;  // button caption, label text, painted string, combo items joined by '\n'
    std::string tooltip;
    std::string fontStyle;  // [FONTSINFO] style of a button caption
    std::string imageEnum;  // buttons: sprites by value; progress bars: layer sprites; sliders: channel sprites
    std::string tipEnum;
    std::string maskSprite;
    bool group = false;
    // Labels and painted strings.
    int points = 9;
    bool bold = false;
    COLORREF color = 0;
    unsigned format = 0x24;  // DT_VCENTER | DT_SINGLELINE
    bool marquee = false;
    // Progress bars and sliders.
    bool seekable = true;
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    // Edits.
    bool readOnly = false;
    bool digits = false;
    std::vector<std::string> items;  // combo box items
};

// A child view created from the dialog's APPVIEWS list.
struct ViewPlace {
    std::string name;
    RECT rect;
};

struct Dialog {
    std::string section;
    int width = 0;
    int height = 0;
    int windowType = 1;     // 0 framed (TopParam...), 1 drawn whole (optionally masked)
    int cornerRadius = 0;   // > 0: a window mask with rounded corners
    bool resizingMask = false;  // framed pop-up shaped by a ResizingMask
    std::vector<Control> controls;
    std::vector<ViewPlace> views;
    std::vector<std::pair<std::string, std::string>> keys;  // further keys of the section
};

std::vector<Dialog> DefaultSkinDialogs();
// The snapshot module's dialogs, written to a skin of their own ("Snapshot" in
// the skin folder): the module reads values without escapes and numbers only
// in decimal.
std::vector<Dialog> SnapshotSkinDialogs();

// Rows of the title and chapter tree and the template list, in their own coordinates.
struct TreeRowLayout {
    RECT titleRow;
    RECT chapterRow;
    RECT expand;
    RECT titleButtons[4];    // add chapter, move up, move down, delete
    RECT chapterButtons[4];  // edit, move up, move down, delete
    RECT titleSnapshot;
    RECT chapterSnapshot;
};
const TreeRowLayout& TreeRows();

}  // namespace skinart
