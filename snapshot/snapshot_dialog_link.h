// How the snapshot module reaches its snapshot dialog: what the module hands the
// dialog before it has a window, and the few things the module's handlers ask of
// it. The dialog registers its maker here; without one no dialog is made.
#pragma once

#include "interfaces/appmodule.h"
#include "interfaces/stillgrab.h"
#include "snapshot/snapshot_executive.h"

#include <string>

class CDShowPlayer;
struct IAppSettings;
struct ILanguageTranslater;

// Borrowed interfaces (any may be null) and the view's place and name.
struct SnapshotDialogSetup {
    Stillgrab::ICommandExecutive* executive = nullptr;
    IZintarAppModuleUICtrl* hostViews = nullptr;
    IAppSettings* settings = nullptr;
    ILanguageTranslater* translater = nullptr;
    IStillgrab* capture = nullptr;
    RECT rect{};
    std::wstring viewName;
};

class ISnapshotDialog {
public:
    // Before the dialog has a window.
    virtual void Setup(const SnapshotDialogSetup& setup) = 0;
    // The dialog as a view; it is destroyed through the view.
    virtual IZintarAppModuleView* GetView() = 0;
    // Plays `file` with `player` in the modal dialog until the user closes it;
    // -1 when the dialog cannot be shown (no window system and no display).
    virtual INT_PTR RunModal(CDShowPlayer* player, const std::wstring& file) = 0;
    // Refreshes the named controls (a comma-separated list; empty: all) from the table.
    virtual void UpdateControls(const wchar_t* names) = 0;
    // The seek slider was let go while paused: a running burst ends at its next
    // check, the twelve pictures are hidden, every control is refreshed, and a
    // new burst is taken at the new position 1200 ms later.
    virtual void ScheduleNewBurst() = 0;

protected:
    ~ISnapshotDialog() = default;
};

using SnapshotDialogMaker = ISnapshotDialog* (*)();
// The dialog's maker; null (the default) makes no dialog.
void SetSnapshotDialogMaker(SnapshotDialogMaker maker);
// A new dialog from the maker, or null.
ISnapshotDialog* MakeSnapshotDialog();
