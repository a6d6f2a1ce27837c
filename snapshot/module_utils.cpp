/*
 * Three groups of helpers: a formatted trace sent to the debugger output, folder work on the file
 * system (emptying a tree without following links, making each missing folder of a path), and
 * loading a whole picture file through the picture loader. Each takes plain wide-string paths and
 * reports with BOOL or a null picture, never with an exception, since every file-system call is
 * given an error code.
 */
#include "snapshot/module_utils.h"

#include "platform/graphics/picture.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <cstdarg>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t kTraceLength = 1024;

// symlink_status looks at the entry itself, so a link to a folder counts as no folder and is later
// removed as a link, never entered.
bool IsRealFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

} // namespace

void DebugTrace(const wchar_t* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    std::wstring text = VFormatW(format, args);
    va_end(args);
    // Keeps at most 1023 characters, the limit of the original fixed buffer.
    if (text.size() > kTraceLength - 1)
        text.resize(kTraceLength - 1);
    OutputDebugStringW(text.c_str());
}

BOOL DeleteDirectoryTree(const wchar_t* folder)
{
    if (!folder)
        return FALSE;
    const fs::path root = WidePath(folder);
    if (!IsRealFolder(root))
        return FALSE;
    std::error_code error;
    fs::directory_iterator it(root, error);
    if (error)
        return FALSE;
    // The entries are collected before any removal so that the listing is not changed under the
    // iterator; a listing error partway keeps what was collected so far.
    std::vector<fs::path> entries;
    for (fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        entries.push_back(it->path());
    }
    // Single removals that fail are passed over; the rest still goes.
    for (const fs::path& entry : entries) {
        std::error_code ignored;
        if (IsRealFolder(entry)) {
            // A subfolder is removed only after its own contents went; TRUE is returned even when
            // some entries stayed.
            if (DeleteDirectoryTree(PathText(entry).c_str()))
                fs::remove(entry, ignored);
        } else {
            fs::remove(entry, ignored);
        }
    }
    return TRUE;
}

BOOL CreateDirectoryPath(const wchar_t* path)
{
    if (!path || !*path)
        return FALSE;
    fs::path target = WidePath(path);
    std::error_code error;
    // Any existing entry, folder or not, counts as done.
    if (fs::exists(target, error))
        return TRUE;
    // A last component with an extension names a file: its folder is made.
    std::wstring text = path;
    // Only '/' is looked for: "a/b/c.txt" has its dot after the last slash, so only "a/b" is made;
    // in "a.d/b" the dot comes first and both folders are made.
    size_t dot = text.rfind(L'.');
    size_t slash = text.rfind(L'/');
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
        target = target.parent_path();
    fs::path prefix;
    for (const fs::path& part : target) {
        prefix /= part;
        // The root and empty parts are skipped; the loop stops at the first folder that cannot be
        // made.
        if (part.empty() || part == prefix.root_path())
            continue;
        if (!fs::exists(prefix, error) && !fs::create_directory(prefix, error))
            break;
    }
    return fs::is_directory(target, error) ? TRUE : FALSE;
}

SurfacePtr LoadPictureFile(const wchar_t* path, SIZE* size)
{
    if (!path)
        return nullptr;
    std::ifstream file(WidePath(path), std::ios::binary);
    if (!file)
        return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return nullptr;
    SurfacePtr picture = LoadPictureFromMemory(bytes);
    if (!picture || picture->IsEmpty())
        return nullptr;
    // The size is written only for a picture that loaded and is not empty.
    if (size)
        *size = SIZE{picture->Width(), picture->Height()};
    return picture;
}

BOOL LoadBitmapFile(const wchar_t* path, SurfacePtr* bitmap, SIZE* size)
{
    if (!bitmap)
        return FALSE;
    SurfacePtr picture = LoadPictureFile(path, size);
    if (!picture)
        return FALSE;
    *bitmap = std::move(picture);
    return TRUE;
}
