// The burn worker: one DVD job on the calling thread. It assembles a new
// project from the four pages, runs the build module on it and hands it to the
// disc job; every way it ends gives the sink exactly one OnFinished.
#pragma once

#include "core/burn_event_sink.h"

class CDlgSource;
class CDlgMenu;
class CDlgSetting;
class CDlgBurning;
struct IDiscwright;

// What one job reads; the pages are read while the progress dialog keeps the
// user away from them.
struct BurnJobPages {
    CDlgSource* source = nullptr;
    CDlgMenu* menu = nullptr;
    CDlgSetting* setting = nullptr;
    CDlgBurning* burning = nullptr;
    IDiscwright* builder = nullptr;
};

// S_OK once the disc job has started (it reports the end); the failure
// otherwise, E_ABORT when the user cancelled.
HRESULT RunBuild(const BurnJobPages& pages, IBurnEventSink* sink);
