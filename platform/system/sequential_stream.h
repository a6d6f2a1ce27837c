// The sequential-stream interface through which a module writes a long result
// (an image file, say) into an object its caller owns.
#pragma once

#include "platform/system/com.h"

struct ISequentialStream : IUnknown {
    // Reads up to `size` bytes; `read` (when given) receives the count.
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    // Writes `size` bytes; `written` (when given) receives the count.
    virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;

protected:
    ~ISequentialStream() = default;
};
