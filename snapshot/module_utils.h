// Small helpers of the snapshot module: a trace for the developer, emptying a
// folder tree and making a folder path (the dialog's scratch folders), and
// pictures of any format the picture loader reads, loaded as bitmaps.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/system/types.h"

// printf-style (wide %s) trace to standard error, cut to 1023 characters.
void DebugTrace(const wchar_t* format, ...);

// Deletes everything inside `folder` and keeps the folder itself. Symbolic
// links are removed as links: nothing outside the tree is touched. FALSE for a
// null path, a path that is not a real folder, or a folder that cannot be listed.
BOOL DeleteDirectoryTree(const wchar_t* folder);

// Makes every missing folder of `path`; a last component with an extension is
// taken as a file name and not made. Whether the folder exists afterwards.
BOOL CreateDirectoryPath(const wchar_t* path);

// The picture in the file as a new bitmap of the caller's; null when the file
// cannot be read or is not a picture. `size` (may be null) receives its size.
SurfacePtr LoadPictureFile(const wchar_t* path, SIZE* size);
// LoadPictureFile into `*bitmap`, which keeps its picture when the load fails.
BOOL LoadBitmapFile(const wchar_t* path, SurfacePtr* bitmap, SIZE* size);
