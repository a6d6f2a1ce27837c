// The asynchronous file source: loads a file name and offers it as a byte
// stream on its one output pin.
#include "platform/media/filters.h"
#include "platform/media/media_chain.h"
#include "platform/media/media_filter.h"
#include "platform/system/utf8.h"

#include <cwchar>

namespace {

class SourcePin : public MediaPin, public FileStreamProvider {
public:
    SourcePin(MediaFilter& owner, const std::filesystem::path& file)
        : MediaPin(owner, PINDIR_OUTPUT, L"Output"), m_file(file)
    {
    }
    std::filesystem::path File() const override { return m_file; }

protected:
    MediaTypeValue OfferedType() const override
    {
        MediaTypeValue t;
        t.major = MEDIATYPE_Stream;
        t.fixedSizeSamples = true;
        t.sampleSize = 1;
        return t;
    }

private:
    std::filesystem::path m_file;
};

class FileSource : public MediaFilter, public IFileSourceFilter {
public:
    explicit FileSource(const CLSID& clsid) : MediaFilter(clsid) {}

    void* FindInterface(const IID& iid) override
    {
        if (iid == IID_IFileSourceFilter)
            return static_cast<IFileSourceFilter*>(this);
        return MediaFilter::FindInterface(iid);
    }

    // Load can succeed only once per filter: a second call finds the pin already added and fails
    // with E_UNEXPECTED. The wide name is converted to UTF-8 for the file check and the pin, while
    // the wide form is kept as given for GetCurFile. The media type argument is ignored.
    HRESULT Load(const wchar_t* file, const AM_MEDIA_TYPE*) override
    {
        if (!file)
            return E_POINTER;
        if (!Pins().empty())
            return E_UNEXPECTED;
        std::filesystem::path path(WideToUtf8(file));
        std::error_code ec;
        // With an error code, is_regular_file does not throw, so a missing path, a directory and a
        // failed check all give VFW_E_NOT_FOUND_FILE.
        if (!std::filesystem::is_regular_file(path, ec))
            return VFW_E_NOT_FOUND_FILE;
        m_file = file;
        AddPin(std::make_unique<SourcePin>(*this, path));
        return S_OK;
    }

    // The caller owns the copy, terminating null included, and frees it with CoTaskMemFree; before
    // Load the name is empty, so the copy is a lone null. A media type, when asked for, is zeroed.
    HRESULT GetCurFile(wchar_t** file, AM_MEDIA_TYPE* mt) override
    {
        if (!file)
            return E_POINTER;
        *file = static_cast<wchar_t*>(CoTaskMemAlloc((m_file.size() + 1) * sizeof(wchar_t)));
        if (!*file)
            return E_OUTOFMEMORY;
        std::wmemcpy(*file, m_file.c_str(), m_file.size() + 1);
        if (mt)
            *mt = AM_MEDIA_TYPE{};
        return S_OK;
    }

private:
    std::wstring m_file;
};

} // namespace

HRESULT MakeFileSource(const CLSID& clsid, const IID& iid, void** out)
{
    return HandOut(new Counted<FileSource>(clsid), iid, out);
}
