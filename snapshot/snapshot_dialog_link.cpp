#include "snapshot/snapshot_dialog_link.h"

namespace {

// Process-wide on purpose: set once while the module library loads, before any dialog is asked for.
SnapshotDialogMaker g_maker = nullptr;

} // namespace

void SetSnapshotDialogMaker(SnapshotDialogMaker maker)
{
    g_maker = maker;
}

ISnapshotDialog* MakeSnapshotDialog()
{
    return g_maker ? g_maker() : nullptr;
}
