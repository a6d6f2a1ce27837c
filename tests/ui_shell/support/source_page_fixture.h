// The program with its own source page and the built default skin, on the
// headless backend or an X display, and three short clips made by the encoder.
#pragma once

#include "support/shell_fixture.h"

#include "interfaces/burn_event_sink.h"
#include "ui/pages/source/source_page.h"
#include "ui/pages/source/tree_list.h"

#include <string>
#include <vector>

// The paths of three 1-second clips, made once per test program.
const std::vector<std::wstring>& TestClips();
// A one-minute clip, still playing whenever a test looks, however busy the machine.
const std::wstring& LongClip();

class RecordingSink : public IBurnEventSink {
public:
    void OnMessage(const wchar_t* text, UINT style) override
    {
        messages.push_back(text);
        styles.push_back(style);
    }
    std::vector<std::wstring> messages;
    std::vector<UINT> styles;
};

struct Row {
    bool title;
    int id;
    int chapter;
    std::wstring name;
    std::wstring file;
    std::wstring snapshot;
    int chapters;
};

class SourcePageTest : public ShellTest {
protected:
    SourcePageTest();
    void SetUp() override;
    void TearDown() override;

    // Chooses `files` in the next file dialog and runs the command.
    void AddWith(const wchar_t* command, const std::vector<std::wstring>& files);
    std::vector<Row> Rows();
    std::vector<std::wstring> TitleNames();
    std::wstring TextOf(const wchar_t* name);
    std::wstring ProgressText() { return TextOf(L"LDLabProgress"); }
    // Clicks a part of a row of the list with injected input (headless only).
    void ClickPart(int title, int chapter, int hit);

    ScratchFolder cache;
    CDlgSource* page = nullptr;
    CTreeListCtrl* tree = nullptr;

private:
    std::string m_oldCache;
    bool m_hadCache = false;
};
