/*
 * Keeps each successfully loaded picture in a map that lives for the whole process, keyed by the
 * exact path string, so every later call for that path shares one surface.
 */
#include "skin/image_file_cache.h"

#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"

#include <map>

namespace {

std::map<std::wstring, SurfacePtr>& ImageFileCache()
{
    static std::map<std::wstring, SurfacePtr> cache;
    return cache;
}

}  // namespace

SurfacePtr LoadCachedBitmap(const std::wstring& path)
{
    auto& cache = ImageFileCache();
    auto found = cache.find(path);
    if (found != cache.end())
        return found->second;
    SurfacePtr picture = LoadPicture(WidePath(path));
    if (picture)
        cache.emplace(path, picture);
    return picture;
}
