// A job sink and burning page for the disc-output tests: every report is kept
// as a line of text in order, the disc questions get the answers set, and a
// cancel can be made to happen at a chosen report.
#pragma once

#include "interfaces/burn_event_sink.h"
#include "core/disc_output.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class RecordingSink : public IBurnEventSink {
public:
    BOOL OnInsertDisc() override;
    BOOL OnDiscNotEmpty() override;
    void OnPercent(int percent) override;
    void OnFinished(HRESULT result) override;
    void OnMessage(const wchar_t* text, UINT style) override;
    void OnStep(int step, BOOL finished) override;
    void OnStatusText(const wchar_t* text) override;

    // Lines such as "step 5 0", "status Begin to Create ISO Image.",
    // "finished 0x80004004", "message ... 0x40040", "ask insert", "ask erase".
    std::vector<std::string> Lines();
    // The lines that start with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix);
    int FinishedCount();
    HRESULT LastFinished();

    BOOL insertAnswer = FALSE;
    BOOL eraseAnswer = FALSE;
    // Cancels when a percentage above this is reported (never when negative).
    std::atomic<int> cancelAbovePercent{-1};
    // Cancels when this status text is reported.
    std::string cancelOnStatus;
    // Called with every status text as it is reported, on the reporting thread.
    std::function<void(const std::string&)> onStatus;

private:
    void Add(const std::string& line);
    std::mutex m_lock;
    std::vector<std::string> m_lines;
    int m_finished = 0;
    HRESULT m_lastFinished = S_OK;
};

class RecordingPage : public IOutputJobPage {
public:
    explicit RecordingPage(RecordingSink* sink) : m_sink(sink) {}
    IBurnEventSink* GetJobSink() override { return m_sink; }
    CBurner* GetJobBurner() override { return &burner; }
    void SetBurningMark(bool burning) override { marks.push_back(burning); }

    CBurner burner;
    std::vector<bool> marks;

private:
    RecordingSink* m_sink;
};
