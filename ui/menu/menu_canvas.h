// What the menu preview and the menu writer draw alike, so that the preview
// shows the menu the disc gets: the background picture stretched whole over
// the menu area, and the folder a template's pictures lie in.
#pragma once

#include "platform/graphics/surface.h"

#include <filesystem>
#include <string>

class CMenuTemplate;

// The whole picture stretched over the whole target.
void DrawMenuBackground(const SurfacePtr& target, const Surface& picture);

// The template's folder in the program folder's "Template" folder, and a
// picture file in it. Empty when the name or the file is not a plain name
// (templates with such names are never loaded).
std::filesystem::path TemplateFolder(const std::wstring& templateName);
std::filesystem::path TemplatePicture(const std::wstring& templateName, const std::wstring& file);
