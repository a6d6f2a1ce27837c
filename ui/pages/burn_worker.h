// The burn worker: one DVD job on the calling thread. It has the job's project
// made on the user-interface thread in one call and owns it from then on, runs
// the build module on it and hands it to the disc job; every way it ends gives
// the sink exactly one OnFinished.
#pragma once

#include "interfaces/burn_event_sink.h"
#include "core/project.h"
#include "platform/window/window.h"

#include <functional>

struct IDiscwright;

// Fills a new project from the job document and the pages; runs on the thread
// of the window that owns them.
using JobProjectFiller = std::function<HRESULT(CProject* project, IBurnEventSink* sink)>;

struct BurnJob {
    HWND window = nullptr;  // the user-interface thread's window the project is made on
    JobProjectFiller fillProject;
    std::function<BOOL(BOOL erase)> prepareDisc;         // asks for a disc and makes it ready
    std::function<void(CProject* project)> startOutput;  // starts the disc job, which owns the project
    IDiscwright* builder = nullptr;
};

// S_OK once the disc job has started (it reports the end); the failure
// otherwise, E_ABORT when the user cancelled.
HRESULT RunBuild(const BurnJob& job, IBurnEventSink* sink);
