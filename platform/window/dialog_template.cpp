/*
 * Keeps the process's dialog templates by id and its one font factory, both guarded by g_lock;
 * lookups answer copies, so a caller builds from a template without holding the lock.
 */
#include "platform/window/dialog_template.h"

#include <map>
#include <mutex>

namespace {

// Process-wide on purpose: dialog templates and their font maker are resources of the process.
std::mutex g_lock;
std::map<UINT, DialogTemplate>& Templates()
{
    // Function-local static, made on first use whatever order other files' statics start in.
    static std::map<UINT, DialogTemplate> templates;
    return templates;
}
DialogFontFactory g_fontFactory = nullptr;

}  // namespace

void RegisterDialogTemplate(UINT id, DialogTemplate tmpl)
{
    std::lock_guard<std::mutex> g(g_lock);
    Templates()[id] = std::move(tmpl);
}

std::optional<DialogTemplate> FindDialogTemplate(UINT id)
{
    std::lock_guard<std::mutex> g(g_lock);
    auto it = Templates().find(id);
    if (it == Templates().end())
        return std::nullopt;
    return it->second;
}

void SetDialogFontFactory(DialogFontFactory factory)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_fontFactory = factory;
}

HFONT MakeDialogFont(const std::wstring& face, int size)
{
    DialogFontFactory factory;
    {
        std::lock_guard<std::mutex> g(g_lock);
        factory = g_fontFactory;
    }
    // The factory is copied under the lock and called outside it; no factory or an empty face
    // answers null.
    return factory && !face.empty() ? factory(face, size) : nullptr;
}
