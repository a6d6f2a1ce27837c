// Dialog templates by id: size, style, caption, font and the controls to make.
// Sizes are pixels. Modules register their templates at start-up.
#pragma once

#include "platform/window/messages.h"

#include <optional>
#include <string>
#include <vector>

struct DialogItemTemplate {
    std::wstring className;
    std::wstring text;
    int id = 0;
    RECT rect;
    DWORD style = 0;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    int width = 0;
    int height = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::wstring caption;
    std::wstring fontFace;
    int fontSize = 0;
    std::vector<DialogItemTemplate> items;
};

void RegisterDialogTemplate(UINT id, DialogTemplate tmpl);
std::optional<DialogTemplate> FindDialogTemplate(UINT id);

// Makes the template's font; the graphics layer installs it. Without one a
// dialog keeps no font.
using DialogFontFactory = HFONT (*)(const std::wstring& face, int size);
void SetDialogFontFactory(DialogFontFactory factory);
HFONT MakeDialogFont(const std::wstring& face, int size);
