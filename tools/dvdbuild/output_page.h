// What the disc job needs of the burning page, for dvdbuild: the console sink
// and a burner on libburn's first engine.
#pragma once

#include "core/disc_output.h"

class ConsoleOutputPage : public IOutputJobPage {
public:
    explicit ConsoleOutputPage(IBurnEventSink& sink) : m_sink(sink) {}

    IBurnEventSink* GetJobSink() override { return &m_sink; }
    CBurner* GetJobBurner() override { return &m_burner; }
    void SetBurningMark(bool) override {}

    // Loads Discfire and takes the first drive of its first engine; false when
    // there is none to burn on.
    bool PrepareBurner();

private:
    IBurnEventSink& m_sink;
    CBurner m_burner;
};

// The image file name dvdbuild gives a project without one: its disc label
// (or the image's default label) with ".iso", as the burning page does.
std::wstring DefaultIsoFileName(const std::wstring& discLabel);
