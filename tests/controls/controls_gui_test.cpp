// The native controls driven by scripted input under the headless backend:
// the notifications they send, in order, and the state they end in.
#include "support/control_host.h"

#include "platform/window/clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Fixture for every test below: each test gets the headless backend, a host window at screen
// 100,100 to 500,400, and the notifications that host's children send, which tests read through
// host.notes and host.Codes after emptying them with host.Clear so that only the step under test
// is counted.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept as a pointer so tests can feed the backend presses, moves, keys and clock advances
        // (b->Advance) that drive timers without real waiting.
        b = &UseHeadlessBackend();
        InitCommonControls();
        // Windows left by an earlier test are closed first, so the new host cannot share input or
        // focus with them.
        CloseAll();
        ASSERT_TRUE(host.Make({100, 100, 500, 400}));
        // Delivers the messages that creation queued, so a test's first host.Clear drops them
        // instead of letting them mix into its own notes.
        PumpWaitingMessages();
    }
    void TearDown() override { CloseAll(); }

    // Used after each scripted input: delivering messages alone does not paint, and owner-draw and
    // frame checks need the paint to have happened.
    void Pump()
    {
        PumpWaitingMessages();
        CaptureWindowFrame(host.m_hWnd);  // paints what is due
    }

    // A vertical scroll-bar control over 0..max, showing `page` of it, at the top.
    HWND AddScrollBar(const RECT& rect, int max, UINT page)
    {
        // Every scroll-bar control gets id 31; tests tell them apart by window handle.
        HWND s = host.Add(WC_SCROLLBAR, L"", 31, SBS_VERT, rect);
        SCROLLINFO info;
        // Range, page and position are set in one call. The highest position the bar allows is max
        // minus page plus one: with max 99 and page 10 that is 90, as the scroll-bar test checks.
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = max;
        info.nPage = page;
        info.nPos = 0;
        SetScrollInfo(s, SB_CTL, &info, TRUE);
        return s;
    }

    // Set in SetUp; null until then.
    HeadlessBackend* b = nullptr;
    ControlHost host;
};

// --- buttons -------------------------------------------------------------------

struct ClickCase {
    const char* name;
    // Every point here, moves and release too, is turned into screen coordinates with At against
    // the button, which is 80 by 30.
    POINT press;    // relative to the button's client area
    std::vector<POINT> moves;
    POINT release;
    // How many BN_CLICKED notes from this button the case expects.
    int clicks;
};

// Lets GoogleTest show the case's name in failure output instead of a dump of its bytes.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ButtonClick : public ControlTest, public ::testing::WithParamInterface<ClickCase> {};

// A press inside followed by a release decides the click. "released outside" ends at x 200, past
// the 80-pixel width, so it gives 0; "out and back in" leaves too but is released at 10,10 and
// gives 1.
TEST_P(ButtonClick, ClickIsReportedOnlyForAReleaseOverTheButton)
{
    const ClickCase& c = GetParam();
    HWND button = host.Add(WC_BUTTON, L"Go", 7, BS_PUSHBUTTON, {10, 10, 90, 40});
    Pump();
    // Drops the notes of creation and first paint, so only the click sequence is counted.
    host.Clear();
    b->Press(At(button, c.press.x, c.press.y));
    for (POINT m : c.moves)
        b->MoveMouse(At(button, m.x, m.y));
    b->Release(At(button, c.release.x, c.release.y));
    Pump();
    int clicks = 0;
    // Matching message, code, id and sender together keeps focus or paint notes, or notes from
    // another window, out of the count.
    for (const Note& n : host.notes)
        if (n.message == WM_COMMAND && n.code == BN_CLICKED && n.id == 7 && n.from == button)
            ++clicks;
    EXPECT_EQ(clicks, c.clicks);
    // Whatever the case, after the release the button holds no capture and shows no pushed state.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonClick,
                         ::testing::Values(ClickCase{"inside", {5, 5}, {}, {6, 6}, 1},
                                           ClickCase{"released outside", {5, 5}, {{200, 5}}, {200, 5}, 0},
                                           ClickCase{"out and back in", {5, 5}, {{200, 5}, {10, 10}}, {10, 10}, 1}));

// The button keeps capture while the pointer is away; only the pushed look follows the pointer.
TEST_F(ControlTest, APressedButtonShowsPushedUntilThePointerLeaves)
{
    HWND button = host.Add(WC_BUTTON, L"Go", 7, BS_PUSHBUTTON, {10, 10, 90, 40});
    Pump();
    b->Press(Centre(button));
    Pump();
    EXPECT_EQ(GetCapture(), button);
    EXPECT_NE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    // x 300 is far right of the 80-pixel button.
    b->MoveMouse(At(button, 300, 5));
    Pump();
    EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    // Ends the press so capture is let go before TearDown closes the windows.
    b->Release(At(button, 300, 5));
    Pump();
}

// The parent gets a draw request for the first paint and for each state change, each with the
// button's type, id, handle and a device context.
TEST_F(ControlTest, OwnerDrawnButtonAsksItsParentToDrawEachState)
{
    HWND button = host.Add(WC_BUTTON, L"", 9, BS_OWNERDRAW, {10, 10, 90, 40});
    Pump();
    ASSERT_FALSE(host.drawn.empty());
    EXPECT_EQ(host.drawn.back().CtlType, ODT_BUTTON);
    EXPECT_EQ(host.drawn.back().CtlID, 9u);
    EXPECT_EQ(host.drawn.back().hwndItem, button);
    EXPECT_EQ(host.drawn.back().itemState & ODS_SELECTED, 0u);
    EXPECT_NE(host.drawn.back().hDC, nullptr);
    // Clears the first paint's requests so the next checks see only what the press caused.
    host.Clear();
    b->Press(Centre(button));
    Pump();
    ASSERT_FALSE(host.drawn.empty());
    EXPECT_NE(host.drawn.back().itemState & ODS_SELECTED, 0u);
    EXPECT_NE(host.drawn.back().itemState & ODS_FOCUS, 0u);
    b->Release(Centre(button));
    Pump();
    EXPECT_EQ(host.drawn.back().itemState & ODS_SELECTED, 0u);
    // Press and release together give one BN_CLICKED.
    EXPECT_EQ(host.Codes(WM_COMMAND), std::vector<WORD>{BN_CLICKED});
}

// Space on the focused box checks it, a mouse click unchecks it, and each of the two reports
// BN_CLICKED.
TEST_F(ControlTest, SpaceClicksTheFocusedButtonAndAutoCheckBoxToggles)
{
    HWND box = host.Add(WC_BUTTON, L"Check", 3, BS_AUTOCHECKBOX, {10, 10, 120, 30});
    SetFocus(box);
    Pump();
    host.Clear();
    b->Key(VK_SPACE, L' ');
    Pump();
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    b->Click(Centre(box));
    Pump();
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EXPECT_EQ(host.Codes(WM_COMMAND), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));
}

// --- edits ---------------------------------------------------------------------

class EditTest : public ControlTest {
public:
    // Makes a 200 by 22 edit with id 5 and gives it focus, so typed keys reach it; the Clear after
    // pumping removes the focus notes, so tests see only what their typing causes.
    HWND MakeEdit(DWORD style = 0)
    {
        HWND e = host.Add(WC_EDIT, L"", 5, WS_BORDER | ES_AUTOHSCROLL | style, {10, 10, 210, 32});
        SetFocus(e);
        Pump();
        host.Clear();
        return e;
    }
    // Returns the selection as start and end character indexes; EM_GETSEL writes them through the
    // two pointers. An empty selection has start equal to end at the caret.
    std::pair<DWORD, DWORD> Sel(HWND e)
    {
        DWORD s = 0, t = 0;
        SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
        return {s, t};
    }
    // Holds Control around one key; `ch` is the character the key press produces while Control is
    // down, 0 where none is expected.
    void Ctrl(UINT vk, wchar_t ch)
    {
        b->KeyDown(VK_CONTROL);
        b->Key(vk, ch);
        b->KeyUp(VK_CONTROL);
    }
    // Holds Shift around one key that produces no character, which extends the selection.
    void Shift(UINT vk)
    {
        b->KeyDown(VK_SHIFT);
        b->Key(vk);
        b->KeyUp(VK_SHIFT);
    }
};

// Every typed character gives its own EN_UPDATE then EN_CHANGE, so three letters give six notes,
// and the caret stays after the last letter at index 3.
TEST_F(EditTest, TypingReportsUpdateThenChangeForEveryCharacter)
{
    HWND e = MakeEdit();
    Type(*b, L"abc");
    Pump();
    EXPECT_EQ(GetWindowTextString(e), L"abc");
    EXPECT_EQ(host.Codes(WM_COMMAND), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(Sel(e), std::make_pair(3u, 3u));
}

// The cursor shape is asked of the backend after the pointer moves onto the edit and then 20
// pixels below it.
TEST_F(EditTest, ThePointerIsAnIBeamOverTheEditAndAnArrowBesideIt)
{
    HWND e = MakeEdit();
    RECT r;
    GetWindowRect(e, &r);
    b->MoveMouse({r.left + 5, r.top + 5});
    Pump();
    EXPECT_EQ(b->CursorShape(), IDC_IBEAM_ID);
    b->MoveMouse({r.left + 5, r.bottom + 20});
    Pump();
    EXPECT_EQ(b->CursorShape(), IDC_ARROW_ID);
}

// Unlike typing, text set from code leaves the caret at the start, yet it still reports the update
// and the change.
TEST_F(EditTest, SettingTheTextFromCodeAlsoReportsTheChange)
{
    HWND e = MakeEdit();
    SetWindowText(e, L"from code");
    EXPECT_EQ(host.Codes(WM_COMMAND), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(GetWindowTextString(e), L"from code");
    EXPECT_EQ(Sel(e), std::make_pair(0u, 0u));
}

// One row of the key table: the text typed first, the keys pressed after it, and the text and
// selection expected after them.
struct KeyEditCase {
    const char* name;
    std::wstring start;
    // Gets the fixture as well as the backend, so rows can use its Shift and Ctrl helpers.
    std::function<void(EditTest&, HeadlessBackend&)> keys;
    std::wstring text;
    DWORD selStart, selEnd;
};

// Worked rows: in "typing replaces the selection" the caret starts at 4, two Shift+Left select
// "cd" (2 to 4), and z replaces it, giving "abz" with the caret at 3. In the word rows "Été à
// Kyōto" is 11 characters, and the last word starts at 6.
TEST_F(EditTest, CaretAndSelectionKeys)
{
    // Each row starts from `start` with the caret at the end.
    const std::vector<KeyEditCase> cases = {
        {"backspace", L"abcd", [](EditTest&, HeadlessBackend& k) { k.Key(VK_BACK, L'\b'); }, L"abc", 3, 3},
        {"home then delete", L"abcd", [](EditTest&, HeadlessBackend& k) { k.Key(VK_HOME); k.Key(VK_DELETE); }, L"bcd", 0, 0},
        {"left twice then type", L"abcd",
         [](EditTest&, HeadlessBackend& k) { k.Key(VK_LEFT); k.Key(VK_LEFT); k.Key('X', L'x'); }, L"abxcd", 3, 3},
        {"shift+home selects all", L"abcd", [](EditTest& t, HeadlessBackend&) { t.Shift(VK_HOME); }, L"abcd", 0, 4},
        {"typing replaces the selection", L"abcd",
         [](EditTest& t, HeadlessBackend& k) { t.Shift(VK_LEFT); t.Shift(VK_LEFT); k.Key('Z', L'z'); }, L"abz", 3, 3},
        {"backspace removes the selection", L"abcd",
         [](EditTest& t, HeadlessBackend& k) { k.Key(VK_HOME); t.Shift(VK_RIGHT); k.Key(VK_BACK, L'\b'); }, L"bcd", 0, 0},
        {"end after home", L"abcd", [](EditTest&, HeadlessBackend& k) { k.Key(VK_HOME); k.Key(VK_END); }, L"abcd", 4, 4},
        {"delete at the end does nothing", L"ab", [](EditTest&, HeadlessBackend& k) { k.Key(VK_DELETE); }, L"ab", 2, 2},
        {"backspace at the start does nothing", L"ab",
         [](EditTest&, HeadlessBackend& k) { k.Key(VK_HOME); k.Key(VK_BACK, L'\b'); }, L"ab", 0, 0},
        {"select all and type", L"abcd", [](EditTest& t, HeadlessBackend& k) { t.Ctrl('A', 0x01); k.Key('Q', L'q'); }, L"q", 1, 1},
        {"undo", L"ab", [](EditTest& t, HeadlessBackend& k) { k.Key('C', L'c'); t.Ctrl('Z', 0x1A); }, L"ab", 2, 2},
        // Letters of other languages belong to their words.
        {"ctrl+left to the last word's start", L"\u00c9t\u00e9 \u00e0 Ky\u014dto",
         [](EditTest& t, HeadlessBackend&) { t.Ctrl(VK_LEFT, 0); }, L"\u00c9t\u00e9 \u00e0 Ky\u014dto", 6, 6},
        {"ctrl+right from home to the second word", L"\u00c9t\u00e9 \u00e0 Ky\u014dto",
         [](EditTest& t, HeadlessBackend& k) { k.Key(VK_HOME); t.Ctrl(VK_RIGHT, 0); }, L"\u00c9t\u00e9 \u00e0 Ky\u014dto", 4, 4},
        // A name's byte that is not UTF-8 (drawn as its escape) is one character;
        // an escape the user types is the text typed.
        {"backspace removes an escaped byte whole", L"/tmp/caf\xDCE9",
         [](EditTest&, HeadlessBackend& k) { k.Key(VK_BACK, L'\b'); }, L"/tmp/caf", 8, 8},
        {"typing after an escaped byte keeps it", L"/tmp/caf\xDCE9",
         [](EditTest&, HeadlessBackend& k) { k.Key('X', L'x'); }, L"/tmp/caf\xDCE9x", 10, 10},
        {"a typed escape stays what was typed", L"/tmp/caf\\xE9",
         [](EditTest&, HeadlessBackend& k) { k.Key(VK_BACK, L'\b'); }, L"/tmp/caf\\xE", 11, 11},
    };
    // Each row gets a new edit and destroys it at the end, so the next row's edit with the same id
    // 5 is the only one.
    for (const KeyEditCase& c : cases) {
        HWND e = MakeEdit();
        // Typing rather than setting the text puts the caret at the end, which every row starts
        // from.
        Type(*b, c.start);
        Pump();
        c.keys(*this, *b);
        Pump();
        EXPECT_EQ(GetWindowTextString(e), c.text) << c.name;
        EXPECT_EQ(Sel(e), std::make_pair(c.selStart, c.selEnd)) << c.name;
        DestroyWindow(e);
    }
}

// Selection by drag, by Shift+click and by double click.
TEST_F(EditTest, MouseDragSelectsAndShiftClickExtends)
{
    HWND e = MakeEdit();
    SetWindowText(e, L"hello world");
    Pump();
    b->Press(At(e, 1, 10));
    b->MoveMouse(At(e, 60, 10));
    b->MoveMouse(At(e, 400, 10));  // far past the end: up to the end
    b->Release(At(e, 400, 10));
    Pump();
    EXPECT_EQ(Sel(e), std::make_pair(0u, 11u));
    EXPECT_EQ(GetCapture(), nullptr);
    // Moves the clock past the double-click interval, so this click does not pair with the earlier
    // release.
    b->Advance(2000);  // not a double click
    b->KeyDown(VK_SHIFT);
    b->Click(At(e, 30, 10));
    b->KeyUp(VK_SHIFT);
    Pump();
    // Where x 30 falls in "hello world" depends on the font, so only bounds are checked: strictly
    // inside the 11 characters.
    DWORD end = Sel(e).second;
    EXPECT_GT(end, 0u);
    EXPECT_LT(end, 11u);
    b->Advance(2000);
    b->Click(At(e, 1, 10));
    Pump();
    EXPECT_EQ(Sel(e), std::make_pair(0u, 0u));
    // Only 100 ms after the click before, so this click counts as the second of a double click and
    // selects "hello", 0 to 5.
    b->Advance(100);
    b->Click(At(e, 1, 10));  // a double click selects the word
    Pump();
    EXPECT_EQ(Sel(e), std::make_pair(0u, 5u));
}

// "one two" with three Shift+Left selects "two"; copy puts it on the clipboard, cut leaves "one ",
// Home and paste give "twoone ". The final paste lands after "two", at the caret the earlier paste
// left.
TEST_F(EditTest, CutCopyAndPasteGoThroughTheClipboard)
{
    HWND e = MakeEdit();
    Type(*b, L"one two");
    Shift(VK_LEFT);
    Shift(VK_LEFT);
    Shift(VK_LEFT);
    Ctrl('C', 0x03);
    Pump();
    EXPECT_EQ(GetClipboardText(), L"two");
    Ctrl('X', 0x18);
    Pump();
    EXPECT_EQ(GetWindowTextString(e), L"one ");
    b->Key(VK_HOME);
    Ctrl('V', 0x16);
    Pump();
    EXPECT_EQ(GetWindowTextString(e), L"twoone ");
    SetClipboardText(L"line\nrest");
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowTextString(e), L"twolineone ") << "a single line keeps what comes before a line break";
}

// Copy and cut of a masked edit leave both the clipboard and the text as they were.
TEST_F(EditTest, PasswordEditMasksAndKeepsItsTextOffTheClipboard)
{
    HWND e = MakeEdit(ES_PASSWORD);
    EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), L'*');
    SetClipboardText(L"before");
    Type(*b, L"secret");
    Ctrl('A', 0x01);
    Ctrl('C', 0x03);
    Ctrl('X', 0x18);
    Pump();
    EXPECT_EQ(GetWindowTextString(e), L"secret");
    EXPECT_EQ(GetClipboardText(), L"before");
    // What shows is the mask: the frame with the secret equals the frame with any six letters.
    SurfacePtr masked = CaptureWindowFrame(host.m_hWnd);
    SetWindowText(e, L"zzzzzz");
    // Selects all, as Ctrl+A did before the first capture, so both frames have the same highlight
    // and can differ only in the characters.
    SendMessage(e, EM_SETSEL, 0, -1);
    SurfacePtr other = CaptureWindowFrame(host.m_hWnd);
    ASSERT_TRUE(masked && other);
    RECT r;
    GetWindowRect(e, &r);
    RECT hr;
    host.GetWindowRect(&hr);
    // Compares only the edit's rectangle, changed into frame coordinates by subtracting the host
    // window's screen origin.
    bool same = true;
    for (int y = r.top - hr.top; y < r.bottom - hr.top; ++y)
        for (int x = r.left - hr.left; x < r.right - hr.left; ++x)
            same = same && masked->Row(y)[x] == other->Row(y)[x];
    EXPECT_TRUE(same);
}

// The letter is refused silently: two update and change pairs for the two digits only. A paste
// holding a letter is refused whole, its digit too.
TEST_F(EditTest, DigitsOnlyRefusesOtherCharactersWithoutAChange)
{
    HWND e = MakeEdit(ES_NUMBER);
    Type(*b, L"1a2");
    Pump();
    EXPECT_EQ(GetWindowTextString(e), L"12");
    EXPECT_EQ(host.Codes(WM_COMMAND), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    SetClipboardText(L"3x");
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowTextString(e), L"12");
}

// Keys that would edit do nothing and send no notes, yet Ctrl+A and Ctrl+C still copy "fixed".
TEST_F(EditTest, ReadOnlyEditMovesAndCopiesButNeverChanges)
{
    HWND e = MakeEdit(ES_READONLY);
    SetWindowText(e, L"fixed");
    host.Clear();
    Type(*b, L"x");
    b->Key(VK_BACK, L'\b');
    b->Key(VK_END);
    b->Key(VK_BACK, L'\b');
    Ctrl('A', 0x01);
    Ctrl('X', 0x18);
    Ctrl('V', 0x16);
    Ctrl('C', 0x03);
    Pump();
    EXPECT_EQ(GetWindowTextString(e), L"fixed");
    EXPECT_TRUE(host.Codes(WM_COMMAND).empty());
    EXPECT_EQ(GetClipboardText(), L"fixed");
    // The whole text is still selected from Ctrl+A, so after read-only is lifted the typed "!"
    // replaces it.
    SendMessage(e, EM_SETREADONLY, FALSE, 0);
    Type(*b, L"!");
    Pump();
    EXPECT_EQ(GetWindowTextString(e), L"!");
}

// With a limit of 4, "abcdef" keeps "abcd": four changes, and one EN_MAXTEXT each for the refused
// e and f. Home and Delete leave "bcd", so the paste has room for one character and gives "Xbcd".
TEST_F(EditTest, TextLimitCutsTypingAndPastingAndSaysSo)
{
    HWND e = MakeEdit();
    SendMessage(e, EM_LIMITTEXT, 4, 0);
    Type(*b, L"abcdef");
    Pump();
    EXPECT_EQ(GetWindowTextString(e), L"abcd");
    std::vector<WORD> codes = host.Codes(WM_COMMAND);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 4);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 2);
    b->Key(VK_HOME);
    b->Key(VK_DELETE);
    SetClipboardText(L"XYZ");
    Ctrl('V', 0x16);
    Pump();
    EXPECT_EQ(GetWindowTextString(e), L"Xbcd");
}

TEST_F(EditTest, FocusNotificationsFollowTheFocus)
{
    // Made without MakeEdit, so the edit starts unfocused and nothing is cleared yet.
    HWND e = host.Add(WC_EDIT, L"", 5, WS_BORDER, {10, 10, 210, 32});
    HWND other = host.Add(WC_BUTTON, L"x", 6, BS_PUSHBUTTON, {10, 50, 80, 70});
    SetFocus(other);
    Pump();
    host.Clear();
    b->Click(Centre(e));
    Pump();
    b->Click(Centre(other));
    Pump();
    // Only notes from id 5 are kept; the button's own notes are ignored.
    std::vector<Note> focus;
    for (const Note& n : host.notes)
        if (n.id == 5)
            focus.push_back(n);
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0].code, EN_SETFOCUS);
    EXPECT_EQ(focus[1].code, EN_KILLFOCUS);
}

// --- list boxes ----------------------------------------------------------------

class ListTest : public ControlTest {
protected:
    // Makes a 200 by 100 list box with id 11, a border and a vertical bar, adds the items in the
    // order given and clears the notes adding caused.
    HWND MakeList(DWORD style, const std::vector<std::wstring>& items)
    {
        HWND l = host.Add(WC_LISTBOX, L"", 11, WS_BORDER | WS_VSCROLL | style, {10, 10, 210, 110});
        for (const std::wstring& s : items)
            SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
        Pump();
        host.Clear();
        return l;
    }
    // The buffer holds 64 characters, more than any item these tests add.
    static std::wstring Text(HWND l, int i)
    {
        wchar_t buffer[64] = {};
        SendMessage(l, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // The screen point 5 pixels into a row's left edge, at its vertical middle, for clicking that
    // row.
    static POINT Row(HWND l, int index)
    {
        RECT r;
        SendMessage(l, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return At(l, r.left + 5, (r.top + r.bottom) / 2);
    }
};

// A sorted box orders items without regard to case; "Apple" and "apple", equal that way, stay in
// the order they were added.
TEST_F(ListTest, SortedBoxKeepsItemsInOrderWithoutRegardToCase)
{
    HWND l = MakeList(LBS_SORT | LBS_NOTIFY, {L"pear", L"Apple", L"banana", L"apple"});
    ASSERT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(Text(l, 0), L"Apple");
    EXPECT_EQ(Text(l, 1), L"apple");
    EXPECT_EQ(Text(l, 2), L"banana");
    EXPECT_EQ(Text(l, 3), L"pear");
    // Without LBS_SORT the box keeps the order added.
    HWND plain = MakeList(0, {L"pear", L"Apple"});
    EXPECT_EQ(Text(plain, 0), L"pear");
    // Both searches start from the top (-1) and ignore case; LB_FINDSTRING matches a prefix, so
    // "pe" finds "pear" at 3.
    EXPECT_EQ(SendMessage(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"BANANA")), 2);
    EXPECT_EQ(SendMessage(l, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"pe")), 3);
}

// Expected notes: the first click brings focus and a change to 2, Down a change to 3, Home a
// change to 0; the Down at the end and the repeated click on the selected item add none.
TEST_F(ListTest, ClicksAndKeysSelectAndNotifyButCodeDoesNot)
{
    HWND l = MakeList(LBS_NOTIFY, {L"a", L"b", L"c", L"d"});
    EXPECT_EQ(SendMessage(l, LB_SETCURSEL, 1, 0), 1);
    EXPECT_TRUE(host.Codes(WM_COMMAND).empty());
    b->Click(Row(l, 2));
    Pump();
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
    b->Key(VK_DOWN);
    Pump();
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 3);
    b->Key(VK_DOWN);  // already at the end: no change, no notification
    b->Key(VK_HOME);
    Pump();
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 0);
    b->Click(Row(l, 0));  // the same item again
    Pump();
    std::vector<WORD> expected{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE};
    EXPECT_EQ(host.Codes(WM_COMMAND), expected);
}

// Two clicks with no clock advance between them make a double click, reported once; a box without
// LBS_NOTIFY selects but stays silent.
TEST_F(ListTest, DoubleClickAndBoxesWithoutNotifyStyle)
{
    HWND l = MakeList(LBS_NOTIFY, {L"a", L"b"});
    b->Click(Row(l, 1));
    b->Click(Row(l, 1));
    Pump();
    std::vector<WORD> codes = host.Codes(WM_COMMAND);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_DBLCLK), 1);
    DestroyWindow(l);
    HWND quiet = MakeList(0, {L"a", L"b"});
    b->Click(Row(quiet, 1));
    Pump();
    EXPECT_TRUE(host.Codes(WM_COMMAND).empty());
    EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 1);
}

// One notch down moves the top row by 3; five notches up go to the top and stop there.
TEST_F(ListTest, WheelArrowAndKeysScrollALongList)
{
    std::vector<std::wstring> items;
    for (int i = 0; i < 30; ++i)
        items.push_back(L"item " + std::to_wstring(100 + i));
    HWND l = MakeList(LBS_NOTIFY, items);
    SetFocus(l);  // the wheel goes to the focus
    EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 0);
    b->Wheel(Centre(l), -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 3);
    b->Wheel(Centre(l), WHEEL_DELTA * 5);
    Pump();
    EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 0);
    RECT rc;
    GetClientRect(l, &rc);
    // The bottom right corner of the client area is the scroll bar's down arrow, which moves the
    // top row by one.
    b->Click(At(l, rc.right - 3, rc.bottom - 3));  // the down arrow of the scroll bar
    Pump();
    EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 1);
    b->Key(VK_END);
    Pump();
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 29);
    // The number of whole rows that fit in the client height; after End the last item is the
    // bottom row, so the top row is 30 minus that.
    int rows = static_cast<int>(rc.bottom / SendMessage(l, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 30 - rows);
}

TEST_F(ListTest, RowsWiderThanTheBoxScrollSidewaysByTheHorizontalBar)
{
    // The bars are drawn by the box inside its client rectangle, so the rows' width is the client
    // width less 17 for the vertical bar.
    HWND l = MakeList(WS_HSCROLL, {L"a row much wider than the box itself", L"b", L"c", L"d", L"e", L"f", L"g"});
    RECT rc;
    GetClientRect(l, &rc);
    int rowsWidth = rc.right - 17;
    RECT last;
    SendMessage(l, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&last));
    EXPECT_EQ(last.right, rowsWidth);
    // Counts the rows that end above the bottom edge, or above the horizontal bar's 17 pixels
    // while the horizontal extent is wider than the rows.
    auto bottomRow = [&] {
        int rows = 0;
        RECT r;
        for (int i = 0; SendMessage(l, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)) != LB_ERR; ++i)
            if (r.bottom <= rc.bottom - (SendMessage(l, LB_GETHORIZONTALEXTENT, 0, 0) > rowsWidth ? 17 : 0))
                rows = i + 1;
        return rows;
    };
    int rowsWithoutBar = bottomRow();

    SendMessage(l, LB_SETHORIZONTALEXTENT, 500, 0);
    Pump();
    EXPECT_EQ(SendMessage(l, LB_GETHORIZONTALEXTENT, 0, 0), 500);
    EXPECT_LT(bottomRow(), rowsWithoutBar) << "the bar takes its room from the rows";
    EXPECT_EQ(GetScrollPos(l, SB_HORZ), 0);
    b->Click(At(l, rowsWidth - 5, rc.bottom - 5));  // the right arrow
    Pump();
    int line = GetScrollPos(l, SB_HORZ);
    EXPECT_GT(line, 0);
    // A click on the track pages by the rows' width, stopping at the farthest position, 500 minus
    // the rows' width.
    b->Click(At(l, rowsWidth - 30, rc.bottom - 5));  // the track right of the thumb
    Pump();
    EXPECT_EQ(GetScrollPos(l, SB_HORZ), std::min(500 - rowsWidth, line + rowsWidth));
    // Enough arrow clicks to reach the end from wherever it stands, with two to spare, to show the
    // position never goes past it.
    for (int i = 0; i < (500 - rowsWidth) / line + 2; ++i)
        b->Click(At(l, rowsWidth - 5, rc.bottom - 5));
    Pump();
    EXPECT_EQ(GetScrollPos(l, SB_HORZ), 500 - rowsWidth) << "never past the rows' end";
    EXPECT_TRUE(host.Codes(WM_HSCROLL).empty()) << "the box scrolls itself and tells the parent nothing";

    // An extent of 50 fits in the rows, so the bar goes and the rows it covered come back.
    SendMessage(l, LB_SETHORIZONTALEXTENT, 50, 0);
    Pump();
    EXPECT_EQ(GetScrollPos(l, SB_HORZ), 0) << "rows that fit again come back to their start";
    EXPECT_EQ(bottomRow(), rowsWithoutBar);
}

// Click selects 1, Shift+click extends to 1 to 3, Control+click on 2 takes 2 out and Control+click
// on 4 adds 4, leaving 1, 3 and 4.
TEST_F(ListTest, ExtendedSelectionTakesRangesAndToggles)
{
    HWND l = MakeList(LBS_NOTIFY | LBS_EXTENDEDSEL, {L"a", L"b", L"c", L"d", L"e"});
    b->Click(Row(l, 1));
    b->KeyDown(VK_SHIFT);
    b->Click(Row(l, 3));
    b->KeyUp(VK_SHIFT);
    b->KeyDown(VK_CONTROL);
    b->Click(Row(l, 2));
    b->Click(Row(l, 4));
    b->KeyUp(VK_CONTROL);
    Pump();
    int selected[8] = {};
    // Room for 8 indexes; the box returns how many it wrote.
    int n = static_cast<int>(SendMessage(l, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(selected)));
    EXPECT_EQ(std::vector<int>(selected, selected + n), (std::vector<int>{1, 3, 4}));
}

// --- track bars ----------------------------------------------------------------

struct TrackKeyCase {
    // A key, the position expected after it, and the code its first WM_HSCROLL note must carry.
    UINT vk;
    int pos;
    WORD code;
};

class TrackTest : public ControlTest {
protected:
    HWND MakeTrack(DWORD style = 0)
    {
        HWND t = host.Add(TRACKBAR_CLASS, L"", 21, style, {10, 10, 230, 40});
        SendMessage(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
        SendMessage(t, TBM_SETPAGESIZE, 0, 10);
        SendMessage(t, TBM_SETLINESIZE, 0, 2);
        SendMessage(t, TBM_SETPOS, TRUE, 50);
        SetFocus(t);
        Pump();
        host.Clear();
        return t;
    }
};

// Cases run in sequence from 50: Right and Down go down a line, Left and Up go up one, Page Down
// and Page Up move 10, End and Home jump to the ends. At 100 Right and at 0 Left still report
// their line code though the position stays.
TEST_F(TrackTest, KeysMoveByLineAndPageAndReportEachMove)
{
    HWND t = MakeTrack();
    const std::vector<TrackKeyCase> cases = {
        {VK_RIGHT, 52, TB_LINEDOWN}, {VK_DOWN, 54, TB_LINEDOWN}, {VK_LEFT, 52, TB_LINEUP}, {VK_UP, 50, TB_LINEUP},
        {VK_NEXT, 60, TB_PAGEDOWN},  {VK_PRIOR, 50, TB_PAGEUP},  {VK_END, 100, TB_BOTTOM}, {VK_RIGHT, 100, TB_LINEDOWN},
        {VK_HOME, 0, TB_TOP},        {VK_LEFT, 0, TB_LINEUP},
    };
    for (const TrackKeyCase& c : cases) {
        host.Clear();
        b->Key(c.vk);
        Pump();
        EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), c.pos) << c.vk;
        // Each key gives exactly two notes: the move itself, then TB_ENDTRACK.
        ASSERT_EQ(host.notes.size(), 2u) << c.vk;
        EXPECT_EQ(host.notes[0], (Note{WM_HSCROLL, 0, c.code, 0, t})) << c.vk;
        EXPECT_EQ(host.notes[1], (Note{WM_HSCROLL, 0, TB_ENDTRACK, 0, t})) << c.vk;
    }
}

TEST_F(TrackTest, WheelMovesALinePerNotchAndVerticalBarsReportVScroll)
{
    HWND t = MakeTrack();
    // Two notches towards the user move two lines down, 50 to 54, each reported, then one
    // TB_ENDTRACK.
    b->Wheel(Centre(t), -2 * WHEEL_DELTA);
    Pump();
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 54);
    EXPECT_EQ(host.Codes(WM_HSCROLL), (std::vector<WORD>{TB_LINEDOWN, TB_LINEDOWN, TB_ENDTRACK}));
    // This bar's range and position are never set; it starts at 0, and a vertical bar reports
    // through WM_VSCROLL.
    HWND v = host.Add(TRACKBAR_CLASS, L"", 22, TBS_VERT, {300, 10, 330, 200});
    SetFocus(v);
    Pump();
    host.Clear();
    b->Wheel(Centre(v), WHEEL_DELTA);
    Pump();
    EXPECT_EQ(SendMessage(v, TBM_GETPOS, 0, 0), 0) << "already at the top";
    EXPECT_EQ(host.Codes(WM_VSCROLL), (std::vector<WORD>{TB_LINEUP, TB_ENDTRACK}));
}

// Drags the thumb 40 pixels right, then far past the end, and lets go.
TEST_F(TrackTest, DraggingTheThumbTracksThenReportsThePosition)
{
    HWND t = MakeTrack();
    RECT thumb;
    SendMessage(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    POINT grip = At(t, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    b->Press(grip);
    b->MoveMouse({grip.x + 40, grip.y});
    b->MoveMouse({grip.x + 1000, grip.y});
    b->Release({grip.x + 1000, grip.y});
    Pump();
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 100);
    std::vector<WORD> codes = host.Codes(WM_HSCROLL);
    // One TB_THUMBTRACK per move, then TB_THUMBPOSITION with the final value, then TB_ENDTRACK.
    ASSERT_EQ(codes, (std::vector<WORD>{TB_THUMBTRACK, TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
    // Indexing all notes works because MakeTrack cleared them and the drag sends only WM_HSCROLL.
    // The first move of 40 pixels lands between the start and the end; the second, beyond the
    // channel, is clamped to 100.
    EXPECT_GT(host.notes[0].pos, 50);
    EXPECT_LT(host.notes[0].pos, 100);
    EXPECT_EQ(host.notes[2].pos, 100);
}

TEST_F(TrackTest, ClickingTheChannelPagesTowardsThePoint)
{
    HWND t = MakeTrack();
    RECT rc;
    GetClientRect(t, &rc);
    // A click near the channel's right end moves one page, 50 to 60, not to the point clicked.
    b->Click(At(t, rc.right - 8, rc.bottom / 2));
    Pump();
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 60);
    EXPECT_EQ(host.Codes(WM_HSCROLL), (std::vector<WORD>{TB_PAGEDOWN, TB_ENDTRACK}));
}

// --- scroll-bar control --------------------------------------------------------

TEST_F(ControlTest, ScrollBarControlReportsArrowsPagesAndThumbToItsParent)
{
    // A 17 by 200 bar over 0 to 99 showing 10; y 5 hits the up arrow, y 195 the down arrow and y
    // 150 the track below the thumb at the top.
    HWND s = AddScrollBar({10, 10, 27, 210}, 99, 10);
    Pump();
    host.Clear();
    b->Click(At(s, 8, 5));      // up arrow
    b->Click(At(s, 8, 195));    // down arrow
    b->Click(At(s, 8, 150));    // below the thumb
    Pump();
    // Each click sends its request and then SB_ENDSCROLL.
    EXPECT_EQ(host.Codes(WM_VSCROLL),
              (std::vector<WORD>{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL}));
    EXPECT_EQ(GetScrollPos(s, SB_CTL), 0) << "the owner moves the bar";
    SetScrollPos(s, SB_CTL, 200, TRUE);
    EXPECT_EQ(GetScrollPos(s, SB_CTL), 90) << "clamped to max - page + 1";
}

// A held arrow repeats after a first delay, stops when the pointer leaves it or the
// button goes up, and the thumb drags: alike on the scroll-bar control and on the
// bar a list box draws for itself.
struct HeldBarCase {
    // The case's name, used for the instance's test name.
    const char* name;
    // True to use a list box's own bar, false for the scroll-bar control.
    bool listBox;
};

void PrintTo(const HeldBarCase& c, std::ostream* os) { *os << c.name; }

// Runs the same held-button checks on the list box's bar and on the scroll-bar control, counting
// lines in the way that fits each.
class HeldScrollBar : public ControlTest, public ::testing::WithParamInterface<HeldBarCase> {
protected:
    // The bar's window and its client rectangle, with 30 lines of which some show.
    HWND Make(RECT* bar)
    {
        HWND w;
        // A 200 by 100 list box of 30 items; the bar is then taken as the rightmost SM_CXVSCROLL
        // pixels of its client rectangle.
        if (GetParam().listBox) {
            w = host.Add(WC_LISTBOX, L"", 11, WS_BORDER | WS_VSCROLL, {10, 10, 210, 110});
            for (int i = 0; i < 30; ++i)
                SendMessage(w, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((L"item " + std::to_wstring(i)).c_str()));
        } else {
            // A 17 by 100 control over 0 to 29 showing 5: 30 lines, 5 of them showing.
            w = AddScrollBar({10, 10, 27, 110}, 29, 5);
        }
        GetClientRect(w, bar);
        if (GetParam().listBox)
            bar->left = bar->right - GetSystemMetrics(SM_CXVSCROLL);
        Pump();
        host.Clear();
        return w;
    }
    // Lines moved down so far: the list's top row, or the requests the control sent.
    int Lines(HWND w)
    {
        // The list box scrolls itself, so its top row is the count.
        if (GetParam().listBox)
            return static_cast<int>(SendMessage(w, LB_GETTOPINDEX, 0, 0));
        // The control does not move itself, so the count is its SB_LINEDOWN requests.
        std::vector<WORD> codes = host.Codes(WM_VSCROLL);
        return static_cast<int>(std::count(codes.begin(), codes.end(), SB_LINEDOWN));
    }
};

TEST_P(HeldScrollBar, HeldArrowRepeatsUntilReleasedOrLeft)
{
    RECT bar;
    HWND w = Make(&bar);
    // 3 pixels inside the bottom left of the bar: the down arrow.
    POINT down = At(w, bar.left + 3, bar.bottom - 3);
    b->Press(down);
    Pump();
    // The press alone moves one line at once.
    EXPECT_EQ(Lines(w), 1);
    b->Advance(390);
    EXPECT_EQ(Lines(w), 1) << "no repeat before the first delay";
    b->Advance(200);  // the first repeat, then one every 60 ms
    // Four repeats fit in the 590 ms held so far at 60 ms apart, so 1 plus 4 lines.
    EXPECT_EQ(Lines(w), 5);
    b->MoveMouse(At(w, bar.left + 3, bar.top + 3));
    b->Advance(200);
    // The pointer now rests on the up arrow; the held down arrow pauses instead of reversing.
    EXPECT_EQ(Lines(w), 5) << "the pointer left the arrow";
    b->MoveMouse(down);
    b->Advance(70);
    // 70 ms back on the arrow is time for one more repeat at 60 ms.
    EXPECT_EQ(Lines(w), 6) << "back on the arrow";
    b->Release(down);
    Pump();
    b->Advance(500);
    EXPECT_EQ(Lines(w), 6);
}

// The arrow's length is the bar's width, or half its height if that is less; pressing 2 pixels
// past the up arrow hits the thumb, which starts at the top.
TEST_P(HeldScrollBar, ThumbDragsToTheEnd)
{
    RECT bar;
    HWND w = Make(&bar);
    int arrow = std::min<int>(bar.Width(), bar.Height() / 2);
    POINT thumb = At(w, bar.left + 3, bar.top + arrow + 2);
    b->Press(thumb);
    // 40 pixels below the bar is past its end, so the thumb goes to the end.
    b->MoveMouse(At(w, bar.left + 3, bar.bottom + 40));
    b->Release(At(w, bar.left + 3, bar.bottom + 40));
    Pump();
    if (GetParam().listBox) {
        int rows = static_cast<int>(bar.Height() / SendMessage(w, LB_GETITEMHEIGHT, 0, 0));
        EXPECT_EQ(SendMessage(w, LB_GETTOPINDEX, 0, 0), 30 - rows);
    } else {
        std::vector<Note> scrolls;
        for (const Note& n : host.notes)
            if (n.message == WM_VSCROLL)
                scrolls.push_back(n);
        ASSERT_EQ(scrolls.size(), 3u);
        EXPECT_EQ(scrolls[0].code, SB_THUMBTRACK);
        EXPECT_EQ(scrolls[1].code, SB_THUMBPOSITION);
        // 29 minus the page of 5 plus one gives 25.
        EXPECT_EQ(scrolls[1].pos, 25) << "max - page + 1";
        EXPECT_EQ(scrolls[2].code, SB_ENDSCROLL);
    }
}

// The third argument names each instance after its case; GoogleTest accepts only letters, digits
// and underscores, hence the underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HeldScrollBar,
                         ::testing::Values(HeldBarCase{"scroll_bar_control", false}, HeldBarCase{"list_box", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- tooltips ------------------------------------------------------------------

TEST_F(ControlTest, TooltipShowsAfterItsDelayAndHidesWhenThePointerLeaves)
{
    // Popup tooltip owned by the host; TTS_ALWAYSTIP lets it show whether or not the host is
    // active.
    HWND tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, host.m_hWnd,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    TOOLINFO ti;
    // The tool is the host window with id 1, covering 20,20 to 120,60 in the host's client
    // coordinates.
    ti.hwnd = host.m_hWnd;
    ti.uId = 1;
    ti.rect = {20, 20, 120, 60};
    ti.lpszText = L"Volume";
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 300);
    // Moves the real pointer to a client point and also relays a WM_MOUSEMOVE there, the way an
    // owner feeds its mouse messages to a tooltip.
    auto relay = [&](int x, int y) {
        POINT screen = At(host.m_hWnd, x, y);
        b->MoveMouse(screen);
        PumpWaitingMessages();
        MSG m;
        m.hwnd = host.m_hWnd;
        m.message = WM_MOUSEMOVE;
        m.lParam = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
        SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    };
    // 5,5 lies outside the tool's rectangle, so no time shows the tip.
    relay(5, 5);
    b->Advance(1000);
    EXPECT_FALSE(IsWindowVisible(tip)) << "outside every tool";
    // 50,40 is inside; after 200 ms of the 300 ms delay the tip is still hidden, and it shows once
    // 350 ms have passed.
    relay(50, 40);
    b->Advance(200);
    EXPECT_FALSE(IsWindowVisible(tip)) << "before the delay";
    b->Advance(150);
    EXPECT_TRUE(IsWindowVisible(tip));
    // A relayed move outside the tool hides the tip at once, without a clock advance.
    relay(200, 200);
    EXPECT_FALSE(IsWindowVisible(tip)) << "the relayed move left the tool";
    relay(60, 30);
    b->Advance(400);
    ASSERT_TRUE(IsWindowVisible(tip));
    // The tip notices by itself that the pointer left, within 200 ms.
    b->MoveMouse(At(host.m_hWnd, 300, 250));  // leaves without a relayed message
    b->Advance(200);
    EXPECT_FALSE(IsWindowVisible(tip));
}

// How long a shown tip stays while the pointer rests on its tool.
TEST_F(ControlTest, TooltipStaysWhileThePointerRestsUnlessAnAutoPopIsSet)
{
    struct Case {
        const char* name;
        // Delays to set, each sent in order as TTM_SETDELAYTIME with which delay and milliseconds.
        std::vector<std::pair<WPARAM, int>> delays;
        DWORD shownAfter;     // ms of rest until the tip shows
        DWORD goneAfter;      // ms more until it goes by itself, 0 never
    } cases[] = {
        {"automatic delay of the skinned dialogs", {{TTDT_AUTOMATIC, 100}}, 100, 0},
        {"the standard delays", {}, 500, 5000},
        {"an auto-pop set after the automatic delay", {{TTDT_AUTOMATIC, 100}, {TTDT_AUTOPOP, 2000}}, 100, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                  host.m_hWnd, nullptr, nullptr, nullptr);
        ASSERT_NE(tip, nullptr);
        TOOLINFO ti;
        ti.hwnd = host.m_hWnd;
        ti.uId = 1;
        ti.rect = {20, 20, 120, 60};
        ti.lpszText = L"Volume";
        ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
        // A case with no entries keeps the standard delays: 500 ms to show and 5000 ms until the
        // tip goes.
        for (auto [which, ms] : c.delays)
            SendMessage(tip, TTM_SETDELAYTIME, which, ms);
        b->MoveMouse(At(host.m_hWnd, 50, 40));
        PumpWaitingMessages();
        MSG m;
        m.hwnd = host.m_hWnd;
        m.message = WM_MOUSEMOVE;
        m.lParam = MAKELPARAM(50, 40);
        SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
        b->Advance(c.shownAfter);
        EXPECT_TRUE(IsWindowVisible(tip)) << "shown after the initial delay";
        // Checks 10 ms on each side of the expected moment: still shown just before, gone just
        // after.
        if (c.goneAfter) {
            b->Advance(c.goneAfter - 10);
            EXPECT_TRUE(IsWindowVisible(tip));
            b->Advance(20);
            EXPECT_FALSE(IsWindowVisible(tip)) << "gone after the auto-pop delay";
        } else {
            b->Advance(60000);
            EXPECT_TRUE(IsWindowVisible(tip)) << "still there a minute later";
        }
        // Each case makes its own tooltip and destroys it here, so the next case starts with one
        // tooltip.
        DestroyWindow(tip);
        PumpWaitingMessages();
    }
}

TEST_F(ControlTest, TooltipKeepsItsToolsByWindowAndId)
{
    HWND tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, host.m_hWnd,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    // Builds a tool of the host window with the given id and text; every tool here has the same
    // rectangle.
    auto tool = [&](UINT_PTR id, const wchar_t* text) {
        TOOLINFO ti;
        ti.hwnd = host.m_hWnd;
        ti.uId = id;
        ti.rect = {20, 20, 120, 60};
        ti.lpszText = text;
        return ti;
    };
    // The TOOLINFO is taken by value, so each call sends a pointer to its own copy.
    auto send = [&](UINT msg, TOOLINFO ti, WPARAM wParam = 0) {
        return SendMessage(tip, msg, wParam, reinterpret_cast<LPARAM>(&ti));
    };
    // Asks for a tool's text in a buffer of `room` characters and keeps the count returned: with
    // room 5, "Loudness" comes back as "Loud" plus the terminator.
    auto textOf = [&](UINT_PTR id, size_t room) {
        std::wstring out(room, L'\0');
        LRESULT n = send(TTM_GETTEXT, tool(id, out.data()), room);
        return out.substr(0, static_cast<size_t>(n));
    };
    EXPECT_TRUE(send(TTM_ADDTOOL, tool(1, L"Volume")));
    EXPECT_TRUE(send(TTM_ADDTOOL, tool(2, L"Balance")));
    // Adding an existing window and id replaces that tool, so the count stays at 2.
    EXPECT_TRUE(send(TTM_ADDTOOL, tool(1, L"Loudness"))) << "the same window and id replace the tool";
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    EXPECT_EQ(textOf(1, 64), L"Loudness");
    EXPECT_EQ(textOf(1, 5), L"Loud") << "cut to the room given, with its terminator";
    send(TTM_UPDATETIPTEXT, tool(2, L"Pan"));
    EXPECT_EQ(textOf(2, 64), L"Pan");
    // An unknown id gives empty text, TTM_GETTOOLINFO fails, and adding with no TOOLINFO fails.
    EXPECT_EQ(textOf(9, 64), L"") << "no such tool";
    EXPECT_FALSE(send(TTM_GETTOOLINFO, tool(9, nullptr)));
    EXPECT_FALSE(SendMessage(tip, TTM_ADDTOOL, 0, 0));

    // Deleting the tool under the pointer hides its tip; the other tool stays.
    POINT screen = At(host.m_hWnd, 50, 40);
    b->MoveMouse(screen);
    PumpWaitingMessages();
    MSG m;
    m.hwnd = host.m_hWnd;
    m.message = WM_MOUSEMOVE;
    m.lParam = MAKELPARAM(50, 40);
    SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    // One second of rest on the tool at 50,40 is past the standard show delay.
    b->Advance(1000);
    ASSERT_TRUE(IsWindowVisible(tip));
    send(TTM_DELTOOL, tool(1, nullptr));
    EXPECT_FALSE(IsWindowVisible(tip));
    // Deleting an id that is not there changes nothing: tool 2 stays with its text.
    send(TTM_DELTOOL, tool(9, nullptr));
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(textOf(2, 64), L"Pan");
}

}  // namespace
