#include "snapshot/snapshot_dialog_link.h"

namespace {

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
