// CFile64: one open file with 64-bit positions; every operation answers an
// HRESULT made from the system's error when it fails.
#pragma once

#include "platform/system/file_api.h"

#include <cstdint>

class CFile64 {
public:
    CFile64() = default;
    CFile64(const CFile64&) = delete;
    CFile64& operator=(const CFile64&) = delete;
    // Closes the file.
    virtual ~CFile64();

    virtual HRESULT Create(const wchar_t* name, DWORD access, DWORD share, DWORD disposition,
                           DWORD flagsAndAttributes = FILE_ATTRIBUTE_NORMAL, void* security = nullptr,
                           HANDLE templateFile = nullptr);
    // Positional reads and writes complete at once; the completion routine, when
    // given, is then called on this thread.
    virtual HRESULT Read(void* buffer, DWORD size, OVERLAPPED* overlapped, LPOVERLAPPED_COMPLETION_ROUTINE done);
    virtual HRESULT Read(void* buffer, DWORD size, OVERLAPPED* overlapped);
    virtual HRESULT Read(void* buffer, DWORD size, DWORD* read);
    // Reads exactly `size` bytes; a short read answers the end-of-file error.
    virtual HRESULT Read(void* buffer, DWORD size);
    virtual HRESULT Write(const void* buffer, DWORD size, OVERLAPPED* overlapped,
                          LPOVERLAPPED_COMPLETION_ROUTINE done);
    virtual HRESULT Write(const void* buffer, DWORD size, OVERLAPPED* overlapped);
    virtual HRESULT Write(const void* buffer, DWORD size, DWORD* written);
    virtual HRESULT GetOverlappedResult(OVERLAPPED* overlapped, DWORD* bytes, BOOL wait);
    virtual HRESULT Seek(std::int64_t offset, DWORD method);
    virtual HRESULT GetPosition(std::int64_t* position);
    virtual HRESULT Flush();
    virtual HRESULT LockRange(std::uint64_t offset, std::uint64_t count);
    virtual HRESULT UnlockRange(std::uint64_t offset, std::uint64_t count);
    virtual HRESULT SetSize(std::int64_t size);
    virtual HRESULT GetSize(std::int64_t* size);

    void Close();
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// The HRESULT of the thread's last system error (E_FAIL when it records none).
HRESULT LastErrorResult();
