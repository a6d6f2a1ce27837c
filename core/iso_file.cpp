/*
 * Writes an ISO image under a temporary ".part" name beside its final path, and moves it into
 * place only when Commit succeeds. WithIsoExtension gives the final name its extension. The
 * constructor creates the partial file, Read and Write go through CFile64, and Discard, run also
 * by the destructor when nothing was committed, removes the partial file.
 */
#include "core/iso_file.h"

#include "platform/system/text.h"
#include "platform/system/utf8.h"

#include <string>
#include <system_error>

namespace fs = std::filesystem;

std::wstring WithIsoExtension(const std::wstring& name)
{
    // The name must be longer than four characters: "Movie.Iso" is kept, while "movie" and a bare
    // ".iso" get ".ISO" appended.
    if (name.size() > 4 && EndsWithNoCase(name, L".iso"))
        return name;
    return name + L".ISO";
}

CIsoFile::CIsoFile(const fs::path& path)
{
    m_imagePath = path.parent_path() / WidePath(WithIsoExtension(PathText(path.filename())));
    std::error_code ec;
    // Only the last folder level is created when it is missing; a failure shows up when the file
    // is opened.
    if (!m_imagePath.parent_path().empty() && !fs::exists(m_imagePath.parent_path(), ec))
        fs::create_directory(m_imagePath.parent_path(), ec);
    // A name of our own beside the image; never an existing file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring suffix = attempt == 0 ? L".part" : L".part" + std::to_wstring(attempt);
        fs::path candidate = m_imagePath;
        candidate += suffix;
        m_openResult = m_file.Create(PathText(candidate).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                     CREATE_NEW);
        if (SUCCEEDED(m_openResult)) {
            m_partialPath = candidate;
            return;
        }
        if (m_openResult != HRESULT_FROM_WIN32(ERROR_FILE_EXISTS))
            return;
    }
}

CIsoFile::~CIsoFile()
{
    if (!m_committed)
        Discard();
}

HRESULT CIsoFile::Read(void* buffer, ULONG size, ULONG* read)
{
    DWORD done = 0;
    HRESULT hr = m_file.Read(buffer, size, &done);
    // The count is set even when the call fails, 0 when nothing was transferred.
    if (read)
        *read = done;
    return hr;
}

HRESULT CIsoFile::Write(const void* buffer, ULONG size, ULONG* written)
{
    DWORD done = 0;
    HRESULT hr = m_file.Write(buffer, size, &done);
    if (written)
        *written = done;
    return hr;
}

HRESULT CIsoFile::Commit()
{
    if (m_partialPath.empty() || m_committed)
        return E_UNEXPECTED;
    HRESULT hr = m_file.Flush();
    // The file is closed before the rename, also when the flush failed.
    m_file.Close();
    if (FAILED(hr)) {
        Discard();
        return hr;
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing image of that name. A failure is mapped to disk
    // full for ENOSPC and to access denied for anything else, and the partial file is removed
    // either way.
    fs::rename(m_partialPath, m_imagePath, ec);
    if (ec) {
        Discard();
        return HRESULT_FROM_WIN32(ec.value() == ENOSPC ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED);
    }
    m_committed = true;
    return S_OK;
}

void CIsoFile::Discard()
{
    m_file.Close();
    if (!m_partialPath.empty()) {
        std::error_code ec;
        fs::remove(m_partialPath, ec);
        // With the path cleared, a later Discard removes nothing, and Commit answers E_UNEXPECTED.
        m_partialPath.clear();
    }
}
