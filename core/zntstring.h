// ZntString::CString: the wide string with an explicit capacity that the project
// model and the build module share. Its capacity steps are part of its contract.
#pragma once

#include <string>

namespace ZntString {

class CString {
public:
    static constexpr int kInitialCapacity = 1024;
    // GetBuffer's size: room for any path the system hands to the platform.
    static constexpr int kPathCapacity = 4096;

    CString();
    CString(const wchar_t* text);
    CString(const CString& other);
    virtual ~CString();

    CString& operator=(const CString& other);
    CString& operator=(const wchar_t* text);

    void Format(const wchar_t* format, ...);
    void AppendFormat(const wchar_t* format, ...);
    void Append(const wchar_t* text);
    void Append(const CString& text);

    // Replaces the buffer by one of kPathCapacity characters holding the text
    // (cut to fit) for a platform call to write a path into.
    wchar_t* GetBuffer();

    int Find(const wchar_t* text) const;

    // The text as UTF-8, valid while the string exists and is not changed. At most
    // 4095 bytes, never cut inside a character.
    const char* ToAnsi() const;

    const wchar_t* GetString() const { return m_buffer; }
    operator const wchar_t*() const { return m_buffer; }
    int GetLength() const;
    int GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_buffer[0] == 0; }

private:
    static int RoundUpCapacity(size_t charsWithTerminator);
    // Moves the text into a new buffer of `capacity` characters, cut to fit.
    void Reallocate(int capacity);
    void AssignText(const wchar_t* text, size_t length);

    wchar_t* m_buffer = nullptr;
    wchar_t* m_previous = nullptr;
    int m_capacity = 0;
    mutable std::string m_ansi;
};

} // namespace ZntString
