// The skin's image list: one sheet picture cut into named sprites, read from
// [SKININFO] ImageList and [IMAGELISTINFO] of skin.ini. The sheet is shared: a
// control that took it keeps it alive across a change of skin.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/system/types.h"

#include <string>
#include <vector>

namespace nsSkin {

class CSkinImageListManager {
public:
    virtual ~CSkinImageListManager() = default;

    // `path` is skin.ini or the skin folder. Empties the sprite table, loads the
    // sheet (a sheet that does not load leaves the old one and no sprites) and
    // reads the sprites up to the first missing number. Answers 1.
    int Load(const std::wstring& path);

    // The sheet (always, null when none ever loaded); `rect` is the sprite's
    // rectangle, or empty when no sprite has that name (case ignored).
    SurfacePtr GetSpriteRect(const std::wstring& name, RECT& rect) const;
    // A copy of the sprite's pixels (parts beyond the sheet are black); null when
    // the name is not found or the sprite is empty.
    SurfacePtr GetImage(const std::wstring& name) const;

    const std::wstring& Folder() const { return m_folder; }
    const std::vector<std::wstring>& Names() const { return m_names; }

private:
    const RECT* Find(const std::wstring& name) const;

    std::wstring m_folder;
    std::vector<std::wstring> m_names;  // upper case
    std::vector<RECT> m_rects;
    SurfacePtr m_sheet;
};

// The process-wide image list every skinned dialog shares.
CSkinImageListManager& ImageListManager();

}  // namespace nsSkin
