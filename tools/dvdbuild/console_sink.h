// The build's reports as lines on standard output.
#pragma once

#include "interfaces/burn_event_sink.h"

#include <string>

class ConsoleSink : public IBurnEventSink {
public:
    void OnPercent(int percent) override;
    void OnMessage(const wchar_t* text, UINT style) override;
    void OnStep(int step, BOOL finished) override;
    void OnStatusText(const wchar_t* text) override;
    // Waits for a disc until Ctrl-C; never erases a written disc unasked.
    BOOL OnInsertDisc() override;
    BOOL OnDiscNotEmpty() override;

    // The failure text the build reported, if any.
    const std::wstring& Failure() const { return m_failure; }

private:
    int m_lastPercent = -1;
    std::wstring m_failure;
};
