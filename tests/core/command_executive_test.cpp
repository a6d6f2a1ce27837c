/*
 * Checks how a module built on CAppModuleCmdExecBaseT serves the ICommandExecutive calls from a
 * table of ControlEntry rows. Names are looked up without regard to case, Execute calls the first
 * matching row that has a handler, and reads give back a row's state, value or text. Changes made
 * with notification are listed once in ChangedControls. The fixture builds the table first, hands
 * it to the module as a span, and drives everything through an interface reference.
 */
#include "interfaces/command_executive.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The handlers record the name and both parameters as text, and return different HRESULTs. Each
// test can then tell which handler ran and that its result is passed back.
class TableModule : public CAppModuleCmdExecBaseT<TableModule> {
public:
    explicit TableModule(std::span<ControlEntry<TableModule>> table) : CAppModuleCmdExecBaseT(table) {}
    // The module is a fixture member, so no reference counting is kept.
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    HRESULT OnBurn(const wchar_t* name, WPARAM a, LPARAM b)
    {
        calls.push_back(L"burn:" + std::wstring(name) + L":" + std::to_wstring(a) + L":" + std::to_wstring(b));
        return S_FALSE;
    }
    HRESULT OnSecond(const wchar_t* name, WPARAM, LPARAM)
    {
        calls.push_back(L"second:" + std::wstring(name));
        return S_OK;
    }

    std::vector<std::wstring> calls;
};

using Entry = ControlEntry<TableModule>;

class CommandExecutive : public ::testing::Test {
protected:
    // The tests read the fifth field as the state, the sixth as the value, the seventh as the text
    // and the last as the handler. "Twice" and "twice" differ only in case, and only the second
    // has a handler.
    std::array<Entry, 5> m_table{{
        {L"BtnBurnOrStop", 0, 0, 0, 1, 0, L"", &TableModule::OnBurn},
        {L"Progress_Volume", 0, 0, 0, 0, 100, L"", nullptr},
        {L"labTitle", 0, 0, 0, 1, 0, L"ABC", nullptr},
        {L"Twice", 0, 0, 0, 1, 0, L"", nullptr},
        {L"twice", 0, 0, 0, 1, 0, L"", &TableModule::OnSecond},
    }};
    // Declared after m_table so the span refers to an array that is already built. Swapping the
    // two members would hand the module an unbuilt table.
    TableModule m_module{m_table};
    ICommandExecutive& m_exec = m_module;
};

TEST_F(CommandExecutive, ExecuteFindsTheHandlerWithoutRegardToCase)
{
    // The name is matched in any case but reaches the handler as spelled. WPARAM 3 and LPARAM -7
    // arrive unchanged.
    EXPECT_EQ(m_exec.Execute(L"BTNBURNORSTOP", 3, -7), S_FALSE);
    EXPECT_EQ(m_exec.Execute(L"TWICE", 0, 0), S_OK);  // the row without a handler is passed over
    // A row without a handler, an unknown name and a null name all give E_NOTIMPL.
    EXPECT_EQ(m_exec.Execute(L"Progress_Volume", 0, 0), E_NOTIMPL);
    EXPECT_EQ(m_exec.Execute(L"Unknown", 0, 0), E_NOTIMPL);
    EXPECT_EQ(m_exec.Execute(nullptr, 0, 0), E_NOTIMPL);
    EXPECT_EQ(m_module.calls, (std::vector<std::wstring>{L"burn:BTNBURNORSTOP:3:-7", L"second:TWICE"}));
}

TEST_F(CommandExecutive, ParamsTravelPointerSized)
{
    wchar_t text[] = L"edit";
    ControlEventParams params;
    // ControlEventParams::value is pointer-sized, so a text pointer fits. The LPARAM carrying
    // &params reaches the handler as the same number.
    params.value = reinterpret_cast<INT_PTR>(text);
    m_exec.Execute(L"BtnBurnOrStop", 0, reinterpret_cast<LPARAM>(&params));
    std::wstring expected = L"burn:BtnBurnOrStop:0:" + std::to_wstring(reinterpret_cast<LPARAM>(&params));
    EXPECT_EQ(m_module.calls.back(), expected);
    static_assert(sizeof(ControlEventParams::value) == sizeof(void*));
}

TEST_F(CommandExecutive, ReadsByName)
{
    // FindControl gives the index of the first row matching in any case, so "twice" finds row 3.
    // It gives -1 when nothing matches.
    EXPECT_EQ(m_exec.FindControl(L"labtitle"), 2);
    EXPECT_EQ(m_exec.FindControl(L"twice"), 3);
    EXPECT_EQ(m_exec.FindControl(L"none"), -1);
    EXPECT_EQ(m_exec.GetState(L"progress_volume"), 0);
    EXPECT_EQ(m_exec.GetState(L"labTitle"), 1);
    // An unknown name reads as state 0 and value -1.
    EXPECT_EQ(m_exec.GetState(L"none"), 0);
    EXPECT_EQ(m_exec.GetValue(L"Progress_Volume", 0), 100);
    EXPECT_EQ(m_exec.GetValue(L"none", 0), -1);
    // With CONTROL_VALUE_TEXT, GetValue returns the row's text pointer.
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(m_exec.GetValue(L"labTitle", CONTROL_VALUE_TEXT)), L"ABC");

    std::wstring out = L"kept";
    // For an unknown or null name, GetText leaves out untouched and returns it.
    EXPECT_EQ(m_exec.GetText(out, L"none"), L"kept");
    EXPECT_EQ(m_exec.GetText(out, nullptr), L"kept");
    EXPECT_EQ(m_exec.GetText(out, L"LABTITLE"), L"ABC");
}

TEST_F(CommandExecutive, ChangedControlsAreListedOnceInOrderOfFirstChange)
{
    // The list holds names as they are spelled in the table, each followed by a comma, in the
    // order of their first changed, notified write.
    EXPECT_TRUE(m_exec.SetValue(L"Progress_Volume", 50, TRUE));
    EXPECT_TRUE(m_exec.SetValue(L"Progress_Volume", 50, TRUE));  // unchanged: nothing added
    m_exec.SetState(L"labTitle", 0, TRUE);
    EXPECT_TRUE(m_exec.SetValue(L"Progress_Volume", 60, TRUE));  // already listed
    EXPECT_TRUE(m_exec.SetValue(L"Twice", 1, FALSE));            // no notification
    EXPECT_EQ(m_module.ChangedControls(), L"Progress_Volume,labTitle,");

    // The list compares names exactly: another spelling is listed again.
    m_exec.SetState(L"LABTITLE", 1, TRUE);
    EXPECT_EQ(m_module.ChangedControls(), L"Progress_Volume,labTitle,LABTITLE,");
    // A name that is a part of a listed one is still added.
    m_module.ChangedControls() = L"labTitleEx,";
    m_exec.SetState(L"labTitle", 0, TRUE);
    EXPECT_EQ(m_module.ChangedControls(), L"labTitleEx,labTitle,");

    EXPECT_FALSE(m_exec.SetValue(L"none", 1, TRUE));
    m_exec.SetState(L"none", 1, TRUE);
    EXPECT_EQ(m_module.ChangedControls(), L"labTitleEx,labTitle,");
}

TEST_F(CommandExecutive, SetTextIgnoresCaseChangesAndKeepsLongTexts)
{
    // New text that differs only in case counts as no change. The stored "ABC" stays and nothing
    // is listed.
    EXPECT_TRUE(m_exec.SetText(L"labTitle", L"abc", TRUE));
    std::wstring out;
    EXPECT_EQ(m_exec.GetText(out, L"labTitle"), L"ABC");
    EXPECT_EQ(m_module.ChangedControls(), L"");

    // A path over 300 characters is stored and read back whole.
    std::wstring path = L"/home/user/" + std::wstring(300, L'd') + L"/dvd";
    EXPECT_TRUE(m_exec.SetText(L"labTitle", path.c_str(), TRUE));
    EXPECT_EQ(m_exec.GetText(out, L"labTitle"), path);
    EXPECT_EQ(m_module.ChangedControls(), L"labTitle,");

    EXPECT_FALSE(m_exec.SetText(L"labTitle", nullptr, TRUE));
    EXPECT_FALSE(m_exec.SetText(L"none", L"x", TRUE));
}

TEST_F(CommandExecutive, QueryInterfaceAnswersOnlyTheExecutive)
{
    void* out = nullptr;
    // Only IID_ICommandExecutive is answered, with the interface's own address. Other IIDs give
    // E_INVALIDARG and a null out pointer gives E_POINTER.
    EXPECT_EQ(m_exec.QueryInterface(IID_ICommandExecutive, &out), S_OK);
    EXPECT_EQ(out, &m_exec);
    EXPECT_EQ(m_exec.QueryInterface(GUID_NULL, &out), E_INVALIDARG);
    EXPECT_EQ(m_exec.QueryInterface(IID_ICommandExecutive, nullptr), E_POINTER);
    EXPECT_EQ(m_exec.Unused(nullptr, nullptr, nullptr), E_NOTIMPL);
}

} // namespace
