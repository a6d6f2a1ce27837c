// A skin for the snapshot dialog, its preview strip and its video boxes,
// written for a test: plain coloured pictures, the dialog's controls (player
// rectangle, seek slider, time label, Play, TakeSnapshot, Save, Close and the
// twelve picture buttons) and the strip's row layout.
#pragma once

#include "tests/support/scratch_folder.h"

#include <string>

namespace snapshot_test {

// Writes `root`/Snapshot/skin.ini with its pictures into the scratch folder and
// answers the skin folder (`root`) as the settings' current skin path.
std::wstring WriteSnapshotSkin(const ScratchFolder& scratch, const std::string& root);

}  // namespace snapshot_test
