// The module library's factory, looked up by the host as DllCreateObject.
#include "snapshot/app_module_stillgrab.h"
#include "snapshot/dialog/snapshot_dlg.h"

#include <new>

extern "C" __attribute__((visibility("default"))) IZintarAppModule* DllCreateObject()
{
    // The module's UI object makes its "SnapshotDialog" view with this maker.
    SetSnapshotDialogMaker(&Stillgrab::MakeSnapshotDlg);
    return new (std::nothrow) CAppModuleStillgrab();
}
