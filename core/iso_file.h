// CIsoFile: the stream into which Imgpress writes an image. The bytes go to a
// temporary file beside the image's name, which Commit renames onto that name
// once the image is whole; an image never committed leaves no file behind.
#pragma once

#include "core/file64.h"
#include "platform/system/sequential_stream.h"

#include <filesystem>
#include <string>

// The image file name for `name`: a name that already ends in ".iso" (any
// letter case) stays as it is, any other gets ".ISO" appended, so that a
// dotted name such as "Vol.1" keeps all of its parts.
std::wstring WithIsoExtension(const std::wstring& name);

class CIsoFile final : public ISequentialStream {
public:
    // Creates the parent folder of `path` when it is missing (one level) and the
    // temporary file for reading and writing, shared for reading.
    explicit CIsoFile(const std::filesystem::path& path);
    // Removes the temporary file unless the image was committed.
    ~CIsoFile();
    CIsoFile(const CIsoFile&) = delete;
    CIsoFile& operator=(const CIsoFile&) = delete;

    // Not counted: the object lives on its owner's stack.
    HRESULT QueryInterface(const IID&, void**) override { return E_NOTIMPL; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;

    // Whether the temporary file could be created, as an HRESULT.
    HRESULT OpenResult() const { return m_openResult; }
    // Closes the file and renames it onto the image's name, replacing an older
    // image of that name.
    HRESULT Commit();
    // Closes and removes the temporary file.
    void Discard();

    // The image's final path (with its extension).
    const std::filesystem::path& ImagePath() const { return m_imagePath; }

private:
    CFile64 m_file;
    std::filesystem::path m_imagePath;
    std::filesystem::path m_partialPath;
    HRESULT m_openResult = E_FAIL;
    bool m_committed = false;
};
