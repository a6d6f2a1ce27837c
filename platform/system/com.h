// The COM vocabulary the system's module interfaces are written in: GUIDs, HRESULT
// codes and an IUnknown-shaped base. Nothing is registered with the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];

    friend constexpr bool operator==(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return false;
        return true;
    }
};
static_assert(sizeof(GUID) == 16);

using CLSID = GUID;
using IID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr GUID GUID_NULL{};

namespace guid_detail {
consteval std::uint32_t HexDigit(char c)
{
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    throw "not a hexadecimal digit";
}
consteval std::uint32_t Hex(const char* s, int first, int count)
{
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i)
        v = v * 16 + HexDigit(s[first + i]);
    return v;
}
} // namespace guid_detail

// A GUID from its braced registry text, checked at compile time:
// MakeGuid("{525F9D75-0264-46B1-B930-73D329DA8516}").
consteval GUID MakeGuid(const char (&s)[39])
{
    if (s[0] != '{' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-' || s[37] != '}')
        throw "GUID text must be {8-4-4-4-12}";
    GUID g{};
    g.Data1 = guid_detail::Hex(s, 1, 8);
    g.Data2 = static_cast<std::uint16_t>(guid_detail::Hex(s, 10, 4));
    g.Data3 = static_cast<std::uint16_t>(guid_detail::Hex(s, 15, 4));
    g.Data4[0] = static_cast<std::uint8_t>(guid_detail::Hex(s, 20, 2));
    g.Data4[1] = static_cast<std::uint8_t>(guid_detail::Hex(s, 22, 2));
    for (int i = 0; i < 6; ++i)
        g.Data4[2 + i] = static_cast<std::uint8_t>(guid_detail::Hex(s, 25 + 2 * i, 2));
    return g;
}

inline bool IsEqualGUID(const GUID& a, const GUID& b) { return a == b; }

// The registry text form: 32 upper-case hexadecimal digits in groups of
// 8-4-4-4-12 between braces.
std::wstring GuidToString(const GUID& guid);
// Reads the registry text form (either letter case); false when it is not one.
bool GuidFromString(const std::wstring& text, GUID& out);

// The first three operations of every interface of the system.
struct IUnknown {
    virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Memory handed across an interface: the callee allocates, the caller frees.
void* CoTaskMemAlloc(std::size_t size);
void CoTaskMemFree(void* memory);
