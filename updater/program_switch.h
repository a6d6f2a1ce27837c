// Changes a program folder as one step: new files are first put beside the
// ones they replace, then every target is switched by renames that a journal
// records, so that after a failure, a kill or a crash the folder is wholly old
// or wholly new: an unfinished switch is undone, a committed one finished.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct SwitchChange {
    std::filesystem::path relative; // plain relative path below the program folder
    std::filesystem::path newFile;  // its new content (moved away); empty: `relative` is removed
};

// Applies `changes` to `folder`, keeping the journal in `journal`. True once
// every change is in place; otherwise the folder is as it was and `error`
// says why.
bool SwitchFiles(const std::filesystem::path& folder, const std::vector<SwitchChange>& changes,
                 const std::filesystem::path& journal, std::wstring* error);

enum class SwitchRecovery { None, Undone, Finished, Failed };
// Brings an interrupted switch recorded in `journal` to an end: undone when it
// stopped before its last rename, finished after.
SwitchRecovery RecoverSwitch(const std::filesystem::path& folder, const std::filesystem::path& journal,
                             std::wstring* error);

// Called with a running number after every journal state and every rename of
// a switch; tests end the process there to show that any stop is recovered.
void SetSwitchStepHook(std::function<void(int step)> hook);
