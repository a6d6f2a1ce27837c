// Daskeno: the program's entry.
#include "app/main_app.h"
#include "platform/system/stop_signals.h"
#include "ui/shell/ui_module.h"

namespace {
CMainAppApp theApp([]() -> IZintarAppModule* { return new CZintarAppModuleUIMain; });
}

int main()
{
    // First, before any thread starts: a stop signal closes the program the way
    // its close button does, asking about unsaved work, instead of ending it.
    StopSignalWatcher signals([](int) { theApp.RequestClose(); });
    return AfxWinMain();
}
