// The snapshot module's host: a soft bus with the host's user-interface module,
// the settings module Prefhub and the module Stillgrab, loaded from the program
// folder as an outside host loads them.
#pragma once

#include "interfaces/app_config.h"
#include "interfaces/soft_bus_host.h"

#include <string>

class SnapshotHost {
public:
    SnapshotHost() = default;
    SnapshotHost(const SnapshotHost&) = delete;
    SnapshotHost& operator=(const SnapshotHost&) = delete;
    ~SnapshotHost();

    // Loads and starts the modules; false, with the reason, when one is missing
    // or does not start.
    bool Start(std::wstring* error);
    // Shows the snapshot dialog for the video file until the user closes it.
    HRESULT ShowDialog(const std::wstring& video);
    // A text of the common dialogs in the user's language (English until started).
    std::wstring DialogText(const std::wstring& english) const;

private:
    CZintarSoftBus m_bus;
    bool m_started = false;
    ILanguageTranslater* m_language = nullptr;
};
