/*
 * Tests for ZntString::CString, a wide-character string whose capacity grows in steps of 1024
 * characters, with the terminator counted. Assigning from another CString or building a new one
 * rounds the capacity up to the next step, while assigning from a raw pointer grows to exactly the
 * needed size. Assignment never shrinks the capacity. The tests also pin Format and AppendFormat,
 * appending a string to itself, GetBuffer for path-sized writes, Find, and ToAnsi's UTF-8 output
 * with its byte limit.
 */
#include "core/zntstring.h"

#include <gtest/gtest.h>

#include <string>

using ZntString::CString;

namespace {

TEST(ZntString, CapacitySteps)
{
    EXPECT_EQ(CString().GetCapacity(), 1024);
    EXPECT_EQ(CString(L"").GetCapacity(), 1024);
    EXPECT_EQ(CString(nullptr).GetCapacity(), 1024);
    // 1023 characters plus the terminator fill one step exactly, while 1024 characters need 1025
    // slots and so move to 2048.
    EXPECT_EQ(CString(std::wstring(1023, L'a').c_str()).GetCapacity(), 1024);
    EXPECT_EQ(CString(std::wstring(1024, L'a').c_str()).GetCapacity(), 2048);
    EXPECT_EQ(CString(std::wstring(1500, L'a').c_str()).GetCapacity(), 2048);

    CString s(std::wstring(1000, L'a').c_str());
    EXPECT_EQ(s.GetCapacity(), 1024);
    // 1000 + 24 = 1024 characters need 1025 slots, one past the first step, so the capacity
    // doubles.
    s.Append(std::wstring(24, L'b').c_str());
    EXPECT_EQ(s.GetCapacity(), 2048);
    EXPECT_EQ(s.GetLength(), 1024);
}

TEST(ZntString, AssignmentKeepsOrGrowsCapacity)
{
    CString big(std::wstring(1500, L'a').c_str());
    CString small(L"0123456789");
    // Assigning a shorter CString reuses the existing 2048 buffer instead of shrinking it.
    big = small;
    EXPECT_EQ(big.GetCapacity(), 2048);
    EXPECT_STREQ(big, L"0123456789");

    CString target;
    // 3000 characters plus the terminator are 3001 slots, rounded up to 3 × 1024 = 3072.
    target = CString(std::wstring(3000, L'c').c_str());
    EXPECT_EQ(target.GetCapacity(), 3072);
    EXPECT_EQ(target.GetLength(), 3000);

    CString raw;
    raw = std::wstring(2000, L'd').c_str();
    // Unlike CString assignment, assigning from a raw pointer is not rounded to a 1024 step: it
    // gives 2000 + 1.
    EXPECT_EQ(raw.GetCapacity(), 2001);  // just large enough
    raw = L"short";
    EXPECT_EQ(raw.GetCapacity(), 2001);
    EXPECT_STREQ(raw, L"short");

    CString copy(big);
    EXPECT_EQ(copy.GetCapacity(), 2048);
}

TEST(ZntString, FormatTakesWideStrings)
{
    CString s;
    s.Format(L"-i \"%s\" -t %d", L"/tmp/clip één.mp4", 5);
    EXPECT_STREQ(s, L"-i \"/tmp/clip één.mp4\" -t 5");
    s.AppendFormat(L" %s", L"out.m2v");
    EXPECT_STREQ(s, L"-i \"/tmp/clip één.mp4\" -t 5 out.m2v");
    int capacity = s.GetCapacity();
    // Formatting an empty pattern empties the text but keeps the buffer that earlier formatting
    // grew.
    s.Format(L"");
    EXPECT_STREQ(s, L"");
    EXPECT_EQ(s.GetCapacity(), capacity);

    s = L"keep";
    s.AppendFormat(L"");
    EXPECT_STREQ(s, L"");

    std::wstring longText(6000, L'p');
    // The 6000-character result shows that formatting output is not capped at a fixed buffer size.
    s.Format(L"%s", longText.c_str());
    EXPECT_EQ(s.GetLength(), 6000);
}

TEST(ZntString, SelfAppendAndSelfAssign)
{
    CString s(L"abc");
    s.Append(s);
    EXPECT_STREQ(s, L"abcabc");

    CString big(std::wstring(700, L'x').c_str());
    big.Append(big);  // needs a new buffer while reading the old one
    EXPECT_EQ(big.GetLength(), 1400);
    // 1400 characters plus the terminator are 1401 slots, rounded up to 2048.
    EXPECT_EQ(big.GetCapacity(), 2048);

    CString& alias = s;
    s = alias;
    EXPECT_STREQ(s, L"abcabc");
    // Assigning a pointer into the string's own buffer, three characters in, must read the tail
    // before overwriting it.
    s = s.GetString() + 3;
    EXPECT_STREQ(s, L"abc");

    // Appending a null pointer or an empty string leaves the text unchanged.
    s.Append(static_cast<const wchar_t*>(nullptr));
    s.Append(L"");
    EXPECT_STREQ(s, L"abc");
}

TEST(ZntString, GetBufferKeepsTextAndGivesRoomForPaths)
{
    CString s(L"/tmp/a");
    wchar_t* buf = s.GetBuffer();
    // GetBuffer grows the capacity to kPathCapacity and keeps the current text in place.
    EXPECT_EQ(s.GetCapacity(), CString::kPathCapacity);
    EXPECT_STREQ(buf, L"/tmp/a");
    std::wstring path(3000, L'p');
    std::wcscpy(buf, path.c_str());
    // Writing 3000 characters plus a terminator straight into the buffer requires kPathCapacity
    // above 3000, and GetLength then reports the new text.
    EXPECT_EQ(s.GetLength(), 3000);

    CString longer(std::wstring(5000, L'q').c_str());
    longer.GetBuffer();
    // A text longer than kPathCapacity is cut to kPathCapacity - 1 characters, so the terminator
    // still fits.
    EXPECT_EQ(longer.GetLength(), CString::kPathCapacity - 1);
}

TEST(ZntString, Find)
{
    CString s(L"ffmpeg -i in.avi -t 5 out.m2v");
    // The match starts after "ffmpeg -i in.avi ", which is 17 characters.
    EXPECT_EQ(s.Find(L"-t "), 17);
    // An empty or null needle finds nothing and returns -1, not 0.
    EXPECT_EQ(s.Find(L""), -1);
    EXPECT_EQ(s.Find(nullptr), -1);
    EXPECT_EQ(s.Find(L"-vframes"), -1);
    // A needle longer than the text gives -1.
    EXPECT_EQ(CString(L"ab").Find(L"abc"), -1);
    EXPECT_EQ(s.Find(L"ffmpeg"), 0);
}

TEST(ZntString, ToAnsiWritesUtf8AndNeverCutsACharacter)
{
    CString s(L"Кино.mpg");
    // The output is UTF-8, with two bytes for each of these four Cyrillic letters, not a
    // single-byte code page.
    EXPECT_STREQ(s.ToAnsi(), "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE.mpg");

    // 4094 ASCII bytes then a two-byte character: the character would end at
    // byte 4096, past the limit, so it is left out whole.
    std::wstring text(4094, L'a');
    text += L"é";
    CString cut(text.c_str());
    EXPECT_EQ(std::string(cut.ToAnsi()), std::string(4094, 'a'));
}

} // namespace
