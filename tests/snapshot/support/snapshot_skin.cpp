/*
 * Writes a complete test skin for the snapshot dialog through TestSkin. Each button and slider
 * face in kSprites is painted as a solid block on one sprite sheet, left to right. Each block gets
 * a numbered IMAGELISTINFO entry with its name and its rectangle on the sheet, and the ENUMS
 * entries then group those names, so they must match kSprites. The dialog, preview strip and video
 * box sections follow, and skin.ini is written only at the end, after every Key has been appended.
 */
#include "support/snapshot_skin.h"

#include "platform/system/utf8.h"
#include "support/test_skin.h"

#include <vector>

namespace snapshot_test {

namespace {

// One solid-coloured face on the sprite sheet: the name used in IMAGELISTINFO and ENUMS, its size
// in pixels and its fill colour.
struct Sprite {
    const char* name;
    int width, height;
    std::uint32_t color;
};

// Button faces: normal, hover, pressed, disabled; the Play button's pause
// faces follow its play faces.
const Sprite kSprites[] = {
    {"PLAYN", 70, 28, 0xFF3C7D4Au},  {"PLAYH", 70, 28, 0xFF4F9C5Eu},  {"PLAYD", 70, 28, 0xFF2A5C36u},
    {"PLAYX", 70, 28, 0xFF555555u},  {"PAUSEN", 70, 28, 0xFFB0702Cu}, {"PAUSEH", 70, 28, 0xFFCC873Au},
    {"PAUSED", 70, 28, 0xFF8A5520u}, {"PAUSEX", 70, 28, 0xFF555555u}, {"CLOSEN", 16, 16, 0xFFB03030u},
    {"CLOSEH", 16, 16, 0xFFD04040u}, {"CLOSED", 16, 16, 0xFF802020u}, {"CLOSEX", 16, 16, 0xFF555555u},
    {"CHAN", 320, 10, 0xFF202428u},  {"CHANOFF", 320, 10, 0xFF303030u}, {"THUMB", 12, 10, 0xFFE0E0E0u},
    {"THUMBHOT", 12, 10, 0xFFFFFFFFu}, {"BAR", 120, 8, 0xFF2A2E33u}, {"BARFILL", 120, 8, 0xFF4F9C5Eu},
};

}  // namespace

std::wstring WriteSnapshotSkin(const ScratchFolder& scratch, const std::string& root)
{
    // The sheet is as wide as all faces side by side, 1528 pixels for the faces above.
    int sheetWidth = 0;
    for (const Sprite& sprite : kSprites)
        sheetWidth += sprite.width;
    // The sheet is 28 rows high, the height of the tallest face. Pixels that no face covers keep
    // 0.
    Surface sheet(sheetWidth, 28, 0);
    TestSkin skin(scratch, root + "/Snapshot");
    skin.Section("SKININFO").Key("ImageList", "sheet.png").Section("IMAGELISTINFO");
    // Image list keys are numbered from 1, and x moves on by each face's width, so every face
    // starts where the previous one ends.
    int x = 0, key = 1;
    for (const Sprite& sprite : kSprites) {
        for (int py = 0; py < sprite.height; ++py)
            for (int px = 0; px < sprite.width; ++px)
                sheet.SetPixel(x + px, py, sprite.color);
        // Each entry reads name,x,0,width,height. The first pause face comes after four 70-pixel
        // play faces, giving "PAUSEN,280,0,70,28".
        skin.Key(std::to_string(key++), std::string(sprite.name) + "," + std::to_string(x) + ",0," +
                                             std::to_string(sprite.width) + "," + std::to_string(sprite.height));
        x += sprite.width;
    }
    skin.Picture("sheet.png", sheet)
        .Picture("main.png", 660, 430, 0xFF34383Eu)
        .Picture("strip.png", 300, 410, 0xFF24272Bu)
        .Picture("box.png", 230, 180, 0xFF2C3036u)
        .Section("ENUMS")
        .Key("1", "PLAYFACES,0,7,1,PLAYN,PLAYH,PLAYD,PLAYX,PAUSEN,PAUSEH,PAUSED,PAUSEX")
        .Key("2", "CLOSE,0,3,1,CLOSEN,CLOSEH,CLOSED,CLOSEX")
        .Key("3", "BARS,0,3,1,BAR,BARFILL,BAR,THUMB")
        // The snapshot dialog.
        .Section("SnapshotDialog")
        .Key("Main", "main.png")
        .Key("Windowtype", "1")
        .Key("InitSize", "0,0,660,430")
        .Key("PlayerRect", "10,10,320,240")
        .Key("PreviewDlgRect", "350,10,300,410")
        .Key("PreviewItemRect", "4,4,240,180")
        .Key("PreviewItemVSpan", "10")
        .Key("PreviewCloseBtnImg", "CLOSE")
        .Section("SnapshotDialog/BUTTONS")
        .Key("1", "Play,10,296,70,28,Play or pause,,,PLAYFACES,,Play")
        .Key("2", "TakeSnapshot,90,296,90,28,Take a snapshot,,,,,Snapshot")
        .Key("3", "Save,190,296,70,28,Save the pictures,,,,,Save")
        .Key("4", "Close,270,296,60,28,Close,,,,,Close");
    // The twelve picture buttons take keys 5 to 16, after the four named buttons. They form two
    // rows of six 50x38 buttons, placed 54 pixels apart across and 44 down from 10,334, so Image_7
    // lands at 64,378.
    for (int i = 0; i < 12; ++i)
        skin.Key(std::to_string(5 + i), "Image_" + std::to_string(i) + "," + std::to_string(10 + (i % 6) * 54) + "," +
                                            std::to_string(334 + (i / 6) * 44) + ",50,38");
    skin.Section("SnapshotDialog/TRACKBARINFO")
        .Key("1", "ProgressSlider,CHAN,CHANOFF,THUMB,THUMBHOT,10,256,320,10,H,0,Seek,0,100")
        .Section("SnapshotDialog/TEXTINFO")
        .Key("1", "PlayTime,,0,0,9,37,230,230,230,10,272,320,18,00:00:00/00:00:00")
        // The preview strip.
        .Section("PreviewWnd")
        .Key("Main", "strip.png")
        .Key("Windowtype", "1")
        .Key("BtnBkgrndClr", "0,0,0")
        // A video box of the strip.
        .Section("PlayWnd")
        .Key("Main", "box.png")
        .Key("Windowtype", "1")
        .Section("PlayWnd/BUTTONS")
        .Key("1", "Play,0,154,26,26,Play or pause,,,PLAYFACES")
        .Section("PlayWnd/TEXTINFO")
        .Key("1", "LabVideoWnd,,0,0,9,37,255,255,255,0,0,230,150,")
        .Key("2", "LabDuration,,0,0,9,37,230,230,230,160,156,70,20,00:00")
        .Section("PlayWnd/PROGRESSINFO")
        .Key("1", "PlayProgress,Seek,32,162,120,8,H,,BARS");
    skin.Write();
    // skin.Folder() is `root`/Snapshot in the scratch folder, so its parent is the skin folder,
    // which the caller gets back as path text.
    return PathText(skin.Folder().parent_path());
}

}  // namespace snapshot_test
