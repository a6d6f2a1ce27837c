/*
 * Draws the menu background for both the preview and the menu writer, and builds paths into the
 * program folder's "Template" folder. A name that is not a plain path part gives an empty path, so
 * a joined path stays one entry below its folder.
 */
#include "ui/menu/menu_canvas.h"

#include "platform/graphics/painter.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "ui/menu/menu_template.h"

void DrawMenuBackground(const SurfacePtr& target, const Surface& picture)
{
    // A null target, or a picture with no width or height, draws nothing, so a picture that failed
    // to load leaves the target untouched.
    if (!target || picture.Width() <= 0 || picture.Height() <= 0)
        return;
    Painter(target).DrawImage(0, 0, target->Width(), target->Height(), picture, 0, 0, picture.Width(),
        picture.Height());
}

std::filesystem::path TemplateFolder(const std::wstring& templateName)
{
    if (templateName.empty() || !IsPlainPathPart(templateName))
        return {};
    return ProgramFolder() / "Template" / WideToUtf8(templateName);
}

std::filesystem::path TemplatePicture(const std::wstring& templateName, const std::wstring& file)
{
    std::filesystem::path folder = TemplateFolder(templateName);
    // The template name is checked first: an unusable template name gives an empty path before the
    // file name is looked at.
    if (folder.empty() || file.empty() || !IsPlainPathPart(file))
        return {};
    return folder / WideToUtf8(file);
}
