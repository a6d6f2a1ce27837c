/*
 * Wraps one file handle behind HRESULT-returning operations with 64-bit positions and sizes. Each
 * failing system call becomes the thread's last error as an HRESULT through Result and
 * LastErrorResult. The overlapped forms complete at once: the completion routine, when given, runs
 * right after the call on the calling thread.
 */
#include "core/file64.h"

HRESULT LastErrorResult()
{
    DWORD error = GetLastError();
    // HRESULT_FROM_WIN32 of zero would be S_OK, so a failure that left no error code still answers
    // E_FAIL.
    return error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error);
}

namespace {

HRESULT Result(BOOL ok)
{
    return ok ? S_OK : LastErrorResult();
}

} // namespace

CFile64::~CFile64()
{
    Close();
}

void CFile64::Close()
{
    // Resetting the handle makes repeated calls, and the destructor after an explicit Close,
    // harmless.
    if (m_handle != INVALID_HANDLE_VALUE) {
        CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }
}

HRESULT CFile64::Create(const wchar_t* name, DWORD access, DWORD share, DWORD disposition,
                        DWORD flagsAndAttributes, void* security, HANDLE templateFile)
{
    // Any file opened before is closed first; after a failed create the object holds no file.
    Close();
    m_handle = CreateFileW(name, access, share, security, disposition, flagsAndAttributes, templateFile);
    return m_handle != INVALID_HANDLE_VALUE ? S_OK : LastErrorResult();
}

HRESULT CFile64::Read(void* buffer, DWORD size, OVERLAPPED* overlapped, LPOVERLAPPED_COMPLETION_ROUTINE done)
{
    HRESULT hr = Read(buffer, size, overlapped);
    // The routine gets ERROR_SUCCESS or the last error, and the byte count from the OVERLAPPED's
    // InternalHigh.
    if (done && overlapped)
        done(SUCCEEDED(hr) ? ERROR_SUCCESS : GetLastError(), static_cast<DWORD>(overlapped->InternalHigh),
             overlapped);
    return hr;
}

HRESULT CFile64::Read(void* buffer, DWORD size, OVERLAPPED* overlapped)
{
    return Result(ReadFile(m_handle, buffer, size, nullptr, overlapped));
}

HRESULT CFile64::Read(void* buffer, DWORD size, DWORD* read)
{
    return Result(ReadFile(m_handle, buffer, size, read, nullptr));
}

HRESULT CFile64::Read(void* buffer, DWORD size)
{
    DWORD read = 0;
    HRESULT hr = Read(buffer, size, &read);
    // Asking for 2048 bytes with 1000 left reads those 1000 into the buffer but answers the
    // end-of-file error.
    if (SUCCEEDED(hr) && read != size)
        return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
    return hr;
}

HRESULT CFile64::Write(const void* buffer, DWORD size, OVERLAPPED* overlapped, LPOVERLAPPED_COMPLETION_ROUTINE done)
{
    HRESULT hr = Write(buffer, size, overlapped);
    if (done && overlapped)
        done(SUCCEEDED(hr) ? ERROR_SUCCESS : GetLastError(), static_cast<DWORD>(overlapped->InternalHigh),
             overlapped);
    return hr;
}

HRESULT CFile64::Write(const void* buffer, DWORD size, OVERLAPPED* overlapped)
{
    return Result(WriteFile(m_handle, buffer, size, nullptr, overlapped));
}

HRESULT CFile64::Write(const void* buffer, DWORD size, DWORD* written)
{
    return Result(WriteFile(m_handle, buffer, size, written, nullptr));
}

HRESULT CFile64::GetOverlappedResult(OVERLAPPED* overlapped, DWORD* bytes, BOOL)
{
    if (!overlapped || !bytes)
        return E_POINTER;
    if (!IsOpen())
        return HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE);
    *bytes = static_cast<DWORD>(overlapped->InternalHigh);
    return S_OK;
}

HRESULT CFile64::Seek(std::int64_t offset, DWORD method)
{
    // The new position is not returned; GetPosition seeks by 0 from the current one to learn it.
    return Result(SetFilePointerEx(m_handle, offset, nullptr, method));
}

HRESULT CFile64::GetPosition(std::int64_t* position)
{
    if (!position)
        return E_POINTER;
    return Result(SetFilePointerEx(m_handle, 0, position, FILE_CURRENT));
}

HRESULT CFile64::Flush()
{
    return Result(FlushFileBuffers(m_handle));
}

HRESULT CFile64::LockRange(std::uint64_t offset, std::uint64_t count)
{
    // Each 64-bit value is split into low and high DWORDs: offset 0x100000200 becomes low 0x200
    // and high 1.
    return Result(LockFile(m_handle, static_cast<DWORD>(offset), static_cast<DWORD>(offset >> 32),
                           static_cast<DWORD>(count), static_cast<DWORD>(count >> 32)));
}

HRESULT CFile64::UnlockRange(std::uint64_t offset, std::uint64_t count)
{
    return Result(UnlockFile(m_handle, static_cast<DWORD>(offset), static_cast<DWORD>(offset >> 32),
                             static_cast<DWORD>(count), static_cast<DWORD>(count >> 32)));
}

HRESULT CFile64::SetSize(std::int64_t size)
{
    std::int64_t position = 0;
    HRESULT hr = GetPosition(&position);
    if (FAILED(hr))
        return hr;
    // A failed seek skips SetEndOfFile, and its error is the one answered.
    hr = Seek(size, FILE_BEGIN);
    if (SUCCEEDED(hr))
        hr = Result(SetEndOfFile(m_handle));
    // The old position is restored, capped at the new size: at 5000, a size of 4096 leaves it at
    // 4096, while at 100 it stays 100. This seek's result is not checked.
    Seek(position < size ? position : size, FILE_BEGIN);
    return hr;
}

HRESULT CFile64::GetSize(std::int64_t* size)
{
    if (!size)
        return E_POINTER;
    return Result(GetFileSizeEx(m_handle, size));
}
