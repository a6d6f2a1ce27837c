/*
 * Builds template list text for the menu tests and writes it as UTF-16LE files into per-test
 * folders. TemplateXml places buttons and slots with ButtonRect and SlotRect, so tests can find
 * one rectangle's exact text and swap it.
 */
#include "support/template_fixture.h"

#include "platform/system/utf16.h"
#include "platform/system/utf8.h"

#include <gtest/gtest.h>

#include <fstream>

std::string SlotRect(int j)
{
    // Three columns 220 apart and rows 170 apart: slot 4 is at "260, 210, 180, 140", and six slots
    // end at y 350, above the buttons at y 400.
    int x = 40 + (j % 3) * 220;
    int y = 40 + (j / 3) * 170;
    return std::to_string(x) + ", " + std::to_string(y) + ", 180, 140";
}

std::string ButtonRect(int i)
{
    // Button 4 is at x 580 and ends at 700, inside the 720-wide canvas.
    return std::to_string(20 + i * 140) + ", 400, 120, 50";
}

std::string TemplateXml(const TemplateSpec& spec)
{
    std::string x = "<template id=\"" + std::to_string(spec.id) + "\">\n"
        "<name>" + spec.name + "</name><author>Tester</author><Description>For tests</Description>"
        "<Copyrights>None</Copyrights><Layout>1</Layout><TransColor>0, 0, 0</TransColor>"
        "<PreviewImage>preview.png</PreviewImage><BackgroundImage>background.png</BackgroundImage>"
        "<HighlightColor>255, 0, 0</HighlightColor><SelectColor>0, 0, 255</SelectColor>"
        "<Rect>" + spec.canvas + "</Rect>\n<Buttons>\n";
    for (int i = 0; i < spec.buttons; ++i) {
        x += "<Button Text=\"button" + std::to_string(i) + ".png\" Rect=\"" + ButtonRect(i)
            + "\" Font=\"Sans\" FontSize=\"20\" HAlign=\"1\" TextColor=\"255, 255, 255\"/>\n";
    }
    x += "</Buttons>\n<Thumbs>\n";
    for (int j = 0; j < spec.thumbs; ++j)
        x += "<Thumb Rect=\"" + SlotRect(j) + "\"/>\n";
    x += "</Thumbs>\n<TitleFrames>\n";
    int frames = spec.frames < 0 ? spec.thumbs : spec.frames;
    for (int j = 0; j < frames; ++j) {
        // Each frame starts 6 pixels up and left of its slot and is 12 larger, 192 by 152 against
        // 180 by 140.
        int fx = 34 + (j % 3) * 220;
        int fy = 34 + (j / 3) * 170;
        x += "<Frame ImageFile=\"frame.png\" Rect=\"" + std::to_string(fx) + ", " + std::to_string(fy)
            + ", 192, 152\"/>\n";
    }
    x += "</TitleFrames>\n</template>\n";
    return x;
}

std::string TemplateList(const std::string& templates)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Templates>\n" + templates + "</Templates>\n";
}

void WriteUtf16File(const std::filesystem::path& path, const std::string& utf8, bool withBom)
{
    // Binary mode keeps the stream from translating newline bytes in the UTF-16 data.
    std::ofstream(path, std::ios::binary) << Utf8ToUtf16Le(utf8, withBom);
}

std::filesystem::path FreshFolder(const std::string& tag)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "_" + tag;
    for (char& c : name) {
        // Parameterized test names contain '/', which would otherwise create nested folders.
        if (c == '/')
            c = '_';
    }
    auto folder = std::filesystem::path(DASKENO_TEST_DIR) / "ui_menu" / name;
    // Clearing the folder first removes files left from an earlier run.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
