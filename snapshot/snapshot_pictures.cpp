/*
 * Keeps grabbed pictures in a temporary folder of their own under counter-numbered JPEG names, and
 * moves a picture elsewhere without replacing anything. Both writing paths try names in a bounded
 * loop, go on to the next name only when the failure is file_exists, and answer an empty path for
 * any other failure. The folder exists from a successful Create until Remove, which the destructor
 * also runs, so pictures not moved out are deleted with the object.
 */
#include "snapshot/snapshot_pictures.h"

#include "platform/graphics/picture.h"
#include "platform/system/file_move.h"
#include "platform/system/private_folder.h"

namespace fs = std::filesystem;

SnapshotPictureFolder::~SnapshotPictureFolder()
{
    Remove();
}

bool SnapshotPictureFolder::Create()
{
    // A second call keeps the first folder and the pictures already in it.
    if (!m_path.empty())
        return true;
    if (EnsurePrivateFolder(UserTempFolder()))
        m_path = MakeUniqueFolder(UserTempFolder(), "stillgrab-pictures-");
    return !m_path.empty();
}

fs::path SnapshotPictureFolder::SaveNewPicture(const Surface& picture)
{
    if (m_path.empty())
        return {};
    // A bounded search: names taken by someone else are skipped, never written into.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The counter only grows, so no number is tried twice while the object lives; for example,
        // when znt3.jpg is taken by another file, this call goes on to znt4.jpg and the next call
        // starts at znt5.jpg.
        fs::path file = m_path / ("znt" + std::to_string(++m_counter) + ".jpg");
        std::error_code error;
        if (SaveJpeg(picture, file, kQuality, true, error))
            return file;
        if (error != std::errc::file_exists)
            return {};
    }
    return {};
}

void SnapshotPictureFolder::Remove()
{
    if (m_path.empty())
        return;
    std::error_code ignored;
    // Errors are ignored and the path is cleared either way, so a later Create makes a new folder.
    fs::remove_all(m_path, ignored);
    m_path.clear();
}

fs::path MoveFileToFolder(const fs::path& file, const fs::path& folder, std::error_code& error)
{
    error.clear();
    // symlink_status looks at the link itself, so a symbolic link does not count as a regular file
    // and is refused instead of followed.
    if (!fs::is_regular_file(fs::symlink_status(file, error)) || !fs::is_directory(folder, error)) {
        if (!error)
            error = std::make_error_code(std::errc::no_such_file_or_directory);
        return {};
    }
    const fs::path stem = file.stem();
    const fs::path extension = file.extension();
    // Bounded: a folder holding thousands of copies of one name gets no more.
    constexpr int kMaxCopies = 10000;
    for (int copy = 1; copy <= kMaxCopies; ++copy) {
        fs::path target = folder / file.filename();
        // The first try uses the plain name; from the second on, photo.jpg becomes "photo
        // (2).jpg", then "photo (3).jpg", and so on.
        if (copy > 1)
            target = folder / (stem.string() + " (" + std::to_string(copy) + ")" + extension.string());
        if (MoveFileNoReplace(file, target, error))
            return target;
        if (error != std::errc::file_exists)
            return {};
    }
    return {};
}
