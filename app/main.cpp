// Daskeno: the program's entry.
#include "app/main_app.h"
#include "ui/shell/ui_module.h"

namespace {
CMainAppApp theApp([]() -> IZintarAppModule* { return new CZintarAppModuleUIMain; });
}

int main()
{
    return AfxWinMain();
}
