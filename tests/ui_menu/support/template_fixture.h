// Template lists and projects made up for the menu tests.
#pragma once

#include <filesystem>
#include <string>

struct TemplateSpec {
    int id = 2;
    std::string name = "Fixture";
    std::string canvas = "0, 0, 720, 480";
    int buttons = 5;
    int thumbs = 6;
    int frames = -1;  // -1: as many as thumbs
};

// One template element: buttons in a row at the bottom, the slots in a grid of
// three columns above them, each title frame a little larger than its slot.
std::string TemplateXml(const TemplateSpec& spec);
// A whole list around the given template elements.
std::string TemplateList(const std::string& templates);

// The UTF-8 text as a UTF-16LE file, with or without a byte-order mark.
void WriteUtf16File(const std::filesystem::path& path, const std::string& utf8, bool withBom);

// A fresh empty folder under the test folder, named after the running test.
std::filesystem::path FreshFolder(const std::string& tag);

// The rectangle of slot j and of button i in the fixture's layout, as x, y, w, h.
std::string SlotRect(int j);
std::string ButtonRect(int i);
