/*
 * Tests a Win32-style font-handle layer. CreateFontIndirect turns a LOGFONT record into an HFONT,
 * FontFromHandle gives the shared Font behind a live handle, GetObject copies the record back, and
 * DeleteFont retires the handle. A FontPtr taken before deletion keeps its font usable after the
 * handle is gone. Stock handles map to Font::DefaultGui, can be read but cannot be deleted.
 */
#include "platform/graphics/font_handle.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

// Sets only the face, height, weight, italic and underline fields these tests check; the face is
// copied up to LF_FACESIZE - 1 characters.
LOGFONT Record(const wchar_t* face, int height, int weight, bool italic, bool underline)
{
    LOGFONT lf;
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    return lf;
}

TEST(FontHandles, RecordBecomesAFontAndComesBack)
{
    struct Case {
        const wchar_t* face;
        int height, weight;
        bool italic, underline;
        int expectedWeight;
    };
    const Case cases[] = {
        {L"DejaVu Sans", -27, 700, false, true, 700},
        {L"DejaVu Serif", 20, 400, true, false, 400},
        {L"", -12, 0, false, false, FW_NORMAL},  // weight 0 is the normal weight
    };
    for (const Case& c : cases) {
        LOGFONT lf = Record(c.face, c.height, c.weight, c.italic, c.underline);
        HFONT font = CreateFontIndirect(&lf);
        ASSERT_NE(font, nullptr);
        FontPtr made = FontFromHandle(font);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->Spec().face, c.face);
        EXPECT_EQ(made->Spec().height, c.height);
        // A requested weight of 0 is read back as FW_NORMAL, so the Spec shows the resolved weight
        // rather than the raw request.
        EXPECT_EQ(made->Spec().weight, c.expectedWeight);
        EXPECT_EQ(made->Spec().italic, c.italic);
        EXPECT_EQ(made->Spec().underline, c.underline);
        LOGFONT back;
        // On success GetObject returns the number of bytes it wrote, a whole LOGFONT.
        EXPECT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof(LOGFONT)));
        EXPECT_EQ(back.lfHeight, c.height);
        EXPECT_STREQ(back.lfFaceName, c.face);
        EXPECT_TRUE(DeleteFont(font));
    }
}

TEST(FontHandles, DeletedUnknownAndStockHandles)
{
    LOGFONT lf = Record(L"DejaVu Sans", -30, 400, false, false);
    HFONT font = CreateFontIndirect(&lf);
    FontPtr held = FontFromHandle(font);
    ASSERT_TRUE(DeleteFont(font));
    // Once deleted the handle is unknown: a second delete fails, lookup gives null and GetObject
    // writes nothing.
    EXPECT_FALSE(DeleteFont(font));
    EXPECT_FALSE(FontFromHandle(font));
    LOGFONT out;
    EXPECT_EQ(GetObject(font, sizeof out, &out), 0);
    EXPECT_EQ(held->Spec().height, -30);  // a painter holding the font keeps it

    EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
    EXPECT_FALSE(FontFromHandle(nullptr));
    // An address that CreateFontIndirect never returned is not accepted as a font.
    EXPECT_FALSE(FontFromHandle(reinterpret_cast<HFONT>(&out)));

    HFONT stock = GetStockFont(DEFAULT_GUI_FONT);
    ASSERT_NE(stock, nullptr);
    // The stock GUI font handle resolves to the same shared object that Font::DefaultGui returns.
    EXPECT_EQ(FontFromHandle(stock), Font::DefaultGui());
    EXPECT_FALSE(DeleteFont(stock));
    EXPECT_EQ(GetObject(stock, sizeof out, &out), static_cast<int>(sizeof(LOGFONT)));
    EXPECT_EQ(out.lfHeight, Font::DefaultGui()->Spec().height);
    // A buffer too small for a LOGFONT gets nothing, and the call returns 0.
    EXPECT_EQ(GetObject(stock, 4, &out), 0);
    // Stock index 0 has no font in this layer.
    EXPECT_EQ(GetStockFont(0), nullptr);
}

TEST(FontHandles, LongFaceNamesAreCut)
{
    LOGFONT lf;
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'x');  // no terminator
    HFONT font = CreateFontIndirect(&lf);
    LOGFONT back;
    ASSERT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof(LOGFONT)));
    // A face with no terminator is cut to LF_FACESIZE - 1 characters so the copy read back ends in
    // a terminator.
    EXPECT_EQ(std::wcslen(back.lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));
    DeleteFont(font);
}

}  // namespace
