/*
 * Implements a heap-backed wide string whose capacity grows in blocks of kInitialCapacity
 * characters. Every buffer is zero-filled when it is allocated, so the text stays terminated even
 * where only its characters are copied. Growing paths park the old buffer in m_previous while
 * copying, so a source that points into the string itself stays readable. Format and AppendFormat
 * build their text through VFormatW and then store it through AssignText or Append. ToAnsi caches
 * its UTF-8 result in m_ansi.
 */
#include "core/zntstring.h"

#include "platform/system/format.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>

namespace ZntString {

namespace {
constexpr size_t kAnsiLimit = 4095;

size_t TextLength(const wchar_t* text) { return text ? std::wcslen(text) : 0; }
} // namespace

int CString::RoundUpCapacity(size_t charsWithTerminator)
{
    // Rounds up to whole blocks, never fewer than one: 1500 characters with terminator give
    // (1500+1023)/1024 = 2 blocks, or 2048, and 0 gives 1024.
    size_t blocks = (charsWithTerminator + kInitialCapacity - 1) / kInitialCapacity;
    return static_cast<int>(std::max<size_t>(blocks, 1) * kInitialCapacity);
}

CString::CString()
    : m_buffer(new wchar_t[kInitialCapacity]()), m_capacity(kInitialCapacity)
{
}

CString::CString(const wchar_t* text)
{
    size_t len = TextLength(text);
    m_capacity = RoundUpCapacity(len + 1);
    m_buffer = new wchar_t[m_capacity]();
    // A null text gives an empty string with the smallest capacity; the zero-filled buffer
    // supplies the terminator.
    std::wmemcpy(m_buffer, text ? text : L"", len);
}

CString::CString(const CString& other)
    : m_buffer(new wchar_t[other.m_capacity]()), m_capacity(other.m_capacity)
{
    std::wmemcpy(m_buffer, other.m_buffer, TextLength(other.m_buffer));
}

CString::~CString()
{
    delete[] m_previous;
    delete[] m_buffer;
}

void CString::Reallocate(int capacity)
{
    m_previous = m_buffer;
    m_buffer = new wchar_t[capacity]();
    // Keeps at most capacity - 1 characters so that the last slot remains the terminator.
    size_t keep = std::min(TextLength(m_previous), static_cast<size_t>(capacity - 1));
    std::wmemcpy(m_buffer, m_previous, keep);
    m_capacity = capacity;
    delete[] m_previous;
    m_previous = nullptr;
}

void CString::AssignText(const wchar_t* text, size_t length)
{
    // A text that fits keeps the current capacity; otherwise the new buffer is exactly length + 1
    // characters, not rounded to blocks.
    if (length + 1 > static_cast<size_t>(m_capacity)) {
        // The source may live in our own buffer: keep it until the copy is done.
        m_previous = m_buffer;
        m_buffer = new wchar_t[length + 1]();
        m_capacity = static_cast<int>(length + 1);
        std::wmemcpy(m_buffer, text, length);
        delete[] m_previous;
        m_previous = nullptr;
        return;
    }
    // wmemmove because the text may overlap this buffer.
    std::wmemmove(m_buffer, text, length);
    m_buffer[length] = 0;
}

CString& CString::operator=(const CString& other)
{
    if (this == &other)
        return *this;
    size_t len = TextLength(other.m_buffer);
    // The buffer only grows here: a larger existing capacity is kept, and the terminator is then
    // written explicitly.
    if (m_capacity < other.m_capacity) {
        delete[] m_buffer;
        m_buffer = new wchar_t[other.m_capacity]();
        m_capacity = other.m_capacity;
    }
    std::wmemcpy(m_buffer, other.m_buffer, len);
    m_buffer[len] = 0;
    return *this;
}

CString& CString::operator=(const wchar_t* text)
{
    AssignText(text ? text : L"", TextLength(text));
    return *this;
}

void CString::Format(const wchar_t* format, ...)
{
    if (!format || !*format) {
        m_buffer[0] = 0;
        return;
    }
    va_list ap;
    va_start(ap, format);
    std::wstring s = VFormatW(format, ap);
    va_end(ap);
    AssignText(s.c_str(), s.size());
}

void CString::AppendFormat(const wchar_t* format, ...)
{
    if (!format || !*format) {
        m_buffer[0] = 0;
        return;
    }
    va_list ap;
    va_start(ap, format);
    std::wstring s = VFormatW(format, ap);
    va_end(ap);
    Append(s.c_str());
}

void CString::Append(const wchar_t* text)
{
    size_t add = TextLength(text);
    if (add == 0)
        return;
    size_t len = TextLength(m_buffer);
    if (len + add + 1 > static_cast<size_t>(m_capacity)) {
        // Reallocate keeps the old buffer alive while copying, so `text` may
        // point into this string.
        m_previous = m_buffer;
        int capacity = RoundUpCapacity(len + add + 1);
        m_buffer = new wchar_t[capacity]();
        std::wmemcpy(m_buffer, m_previous, len);
        std::wmemcpy(m_buffer + len, text, add);
        m_capacity = capacity;
        delete[] m_previous;
        m_previous = nullptr;
        return;
    }
    std::wmemmove(m_buffer + len, text, add);
    m_buffer[len + add] = 0;
}

void CString::Append(const CString& text)
{
    Append(text.m_buffer);
}

wchar_t* CString::GetBuffer()
{
    // Goes through Reallocate, so a text longer than kPathCapacity - 1 loses its tail and the
    // capacity becomes kPathCapacity even if it was larger.
    Reallocate(kPathCapacity);
    return m_buffer;
}

int CString::Find(const wchar_t* text) const
{
    size_t n = TextLength(text);
    size_t len = TextLength(m_buffer);
    // An empty needle, or one longer than the text, returns -1 without searching.
    if (n == 0 || n > len)
        return -1;
    const wchar_t* hit = std::wcsstr(m_buffer, text);
    return hit ? static_cast<int>(hit - m_buffer) : -1;
}

const char* CString::ToAnsi() const
{
    std::string full = WideToUtf8(m_buffer);
    // The result is rebuilt into m_ansi on each call, so a pointer returned earlier is invalidated
    // by the next call.
    m_ansi.assign(Utf8Prefix(full, kAnsiLimit));
    return m_ansi.c_str();
}

int CString::GetLength() const
{
    return static_cast<int>(TextLength(m_buffer));
}

} // namespace ZntString
