/*
 * Replaces and removes files under a folder as one switch that an on-disk journal lets a later run
 * finish or undo. SwitchFiles saves the plan as prepared, places each new file beside its target,
 * saves switching, renames each entry in turn while keeping the replaced or removed file under a
 * side name, then saves done and deletes side files and journal. A failure at any point undoes the
 * entries in reverse; RecoverSwitch finishes a journal left as done and undoes one left prepared
 * or switching. An optional hook receives a running step count.
 */
#include "updater/program_switch.h"

#include "platform/system/atomic_file.h"
#include "platform/system/file_placement.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Where a switch keeps a new file before it is renamed in, and the old one it
// replaced until the switch is done: beside the target, on its file system,
// under a name with a control character, which no package entry, INI edit or
// removal may hold (see IsPlainRelative), so no file of the user's or the
// update's can be taken for one. Journals of earlier versions used suffixes.
constexpr const char* kSideMark = "\x01update-";
// Used instead of kSideMark names when a journal lacks the private-names line: appended to the
// target's own name.
constexpr const char* kLegacyNewSuffix = ".update-new";
constexpr const char* kLegacyOldSuffix = ".update-old";
// Save writes this line only for kSideMark names; Load reads its absence as the suffix scheme.
constexpr const char* kPrivateNames = "names private";
constexpr const char* kPrepared = "prepared";
constexpr const char* kSwitching = "switching";
constexpr const char* kDone = "done";

// One process-wide hook in a function-local static; SetSwitchStepHook replaces it and Step calls
// it when set.
std::function<void(int)>& StepHook()
{
    static std::function<void(int)> hook;
    return hook;
}

// One target, relative to the folder; its index in the journal also names its side files, so entry
// order must not change between Save and Load.
struct Entry {
    fs::path relative;
    bool put = true;      // a new file; else a removal
    bool existed = false; // something stood at the target before
};

// Saved as a state line, the optional names line, one "folder" line per made folder, then one line
// per entry in order.
struct Journal {
    std::string state;
    bool privateNames = true; // else the suffixes of earlier versions
    std::vector<fs::path> folders; // made by this switch, parents first
    std::vector<Entry> entries;
};

enum class Side { New, Old };

// The new or old copy of the journal's entry `index`.
fs::path SideFile(const fs::path& folder, const Journal& journal, size_t index, Side side)
{
    // With private names, entry 3 "lib/a.so" gives "lib/" plus kSideMark plus "new-3"; with
    // suffixes it gives "lib/a.so.update-new".
    const fs::path target = folder / journal.entries[index].relative;
    if (!journal.privateNames) {
        fs::path legacy = target;
        legacy += side == Side::New ? kLegacyNewSuffix : kLegacyOldSuffix;
        return legacy;
    }
    return target.parent_path() / (kSideMark + std::string(side == Side::New ? "new-" : "old-") + std::to_string(index));
}

bool Exists(const fs::path& path)
{
    std::error_code ec;
    // symlink_status is used so a link is never followed and a dangling link still counts as
    // present.
    return fs::exists(fs::symlink_status(path, ec));
}

bool Save(const fs::path& file, const Journal& journal)
{
    std::string text = "state " + journal.state + "\n";
    if (journal.privateNames)
        text += std::string(kPrivateNames) + "\n";
    for (const fs::path& folder : journal.folders)
        text += "folder " + folder.string() + "\n";
    for (const Entry& entry : journal.entries)
        text += std::string(entry.put ? "put " : "drop ") + (entry.existed ? "1 " : "0 ") + entry.relative.string() + "\n";
    return WriteFileAtomically(file, text);
}

std::optional<Journal> Load(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    Journal journal;
    // Journals without the names line stay on the suffix scheme they were written with.
    journal.privateNames = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("state ", 0) == 0) {
            journal.state = line.substr(6);
        } else if (line == kPrivateNames) {
            journal.privateNames = true;
        } else if (line.rfind("folder ", 0) == 0) {
            journal.folders.emplace_back(line.substr(7));
        } else if ((line.rfind("put ", 0) == 0 || line.rfind("drop ", 0) == 0)) {
            // For "put 1 a": at is 3, line[4] is the flag, line[5] must be a space and the path
            // starts at 6; size at least at+4 keeps the path non-empty.
            const size_t at = line.find(' ');
            if (line.size() < at + 4 || line[at + 2] != ' ')
                return std::nullopt;
            journal.entries.push_back({fs::path(line.substr(at + 3)), line[0] == 'p', line[at + 1] == '1'});
        } else {
            // Any other line, an empty one included, makes the whole journal unreadable.
            return std::nullopt;
        }
    }
    return journal;
}

bool IsPlainRelative(const fs::path& relative)
{
    if (relative.empty() || relative.is_absolute())
        return false;
    for (const fs::path& part : relative) {
        const std::string text = part.string();
        // An empty part comes from a trailing separator, as in "a/", so such names are refused
        // too.
        if (text.empty() || text == "." || text == "..")
            return false;
        // Control characters mark the switch's own files.
        for (unsigned char c : text)
            if (c < 0x20 || c == 0x7F)
                return false;
    }
    return true;
}

// With N entries the hook sees 1 after switching is saved, 2 to N+1 after each rename, and N+2
// after done is saved.
void Step(int& step)
{
    ++step;
    if (StepHook())
        StepHook()(step);
}

// Puts every target back as the journal found it and forgets the switch. Only
// a switch that had begun renaming has anything to put back, and only from its
// own side files.
void Undo(const fs::path& folder, const Journal& journal, const fs::path& journalFile)
{
    std::error_code ec;
    // Targets are touched only in the switching state; a prepared journal only has new copies to
    // delete.
    const bool renamed = journal.state == kSwitching;
    // Walked in reverse so entries are restored in the opposite order of their renames.
    for (size_t i = journal.entries.size(); i-- > 0;) {
        const Entry& entry = journal.entries[i];
        const fs::path target = folder / entry.relative;
        const fs::path oldCopy = SideFile(folder, journal, i, Side::Old);
        const fs::path newCopy = SideFile(folder, journal, i, Side::New);
        // An old copy means the target was replaced (hard-linked away) or removed (renamed away);
        // renaming it back restores either.
        if (renamed && Exists(oldCopy)) {
            fs::rename(oldCopy, target, ec);
            // Renaming a hard link onto its own file changes nothing.
            if (Exists(oldCopy))
                fs::remove_all(oldCopy, ec);
        } else if (renamed && entry.put && !entry.existed && !Exists(newCopy)) {
            fs::remove(target, ec);
        }
        if (Exists(newCopy))
            fs::remove(newCopy, ec);
    }
    for (auto it = journal.folders.rbegin(); it != journal.folders.rend(); ++it)
        fs::remove(folder / *it, ec); // only when empty
    // The journal goes last, so an undo cut short can be run again from it.
    fs::remove(journalFile, ec);
}

void Finish(const fs::path& folder, const Journal& journal, const fs::path& journalFile)
{
    std::error_code ec;
    // At done every new copy has been renamed in, so only old copies remain.
    for (size_t i = 0; i < journal.entries.size(); ++i)
        fs::remove_all(SideFile(folder, journal, i, Side::Old), ec);
    fs::remove(journalFile, ec);
}

// Returns false so callers can write return Fail(...); a null error just drops the text.
bool Fail(std::wstring* error, const std::wstring& text)
{
    if (error)
        *error = text;
    return false;
}

std::wstring Name(const fs::path& relative)
{
    return Utf8ToWide(relative.string());
}

} // namespace

void SetSwitchStepHook(std::function<void(int step)> hook)
{
    StepHook() = std::move(hook);
}

bool SwitchFiles(const fs::path& folder, const std::vector<SwitchChange>& changes, const fs::path& journalFile,
                 std::wstring* error)
{
    Journal journal;
    journal.state = kPrepared;
    std::set<fs::path> seen;
    std::set<fs::path> madeFolders;
    std::error_code ec;
    // Every change is checked before the journal is written, so a refused list touches nothing on
    // disk.
    for (const SwitchChange& change : changes) {
        if (!IsPlainRelative(change.relative))
            return Fail(error, L"not a plain relative path: " + Name(change.relative));
        if (!seen.insert(change.relative).second)
            return Fail(error, L"changed twice: " + Name(change.relative));
        const fs::path target = folder / change.relative;
        const fs::file_status status = fs::symlink_status(target, ec);
        // An empty newFile marks a removal; existed comes from symlink_status, so a link at the
        // target counts.
        Entry entry{change.relative, !change.newFile.empty(), fs::exists(status)};
        if (entry.put && fs::is_directory(status))
            return Fail(error, L"a folder stands where the file " + Name(change.relative) + L" goes");
        // Removing what is absent needs no entry and is never journaled.
        if (!entry.put && !entry.existed)
            continue;
        if (entry.put) {
            fs::path prefix;
            // Every part but the last is checked: "a/b/c.so" with no "a" records "a" then "a/b",
            // parents first; madeFolders keeps a later "a/d.so" from recording "a" twice.
            for (auto part = change.relative.begin(); std::next(part) != change.relative.end(); ++part) {
                prefix /= *part;
                if (!Exists(folder / prefix) && madeFolders.insert(prefix).second)
                    journal.folders.push_back(prefix);
            }
        }
        journal.entries.push_back(entry);
    }
    // Written before any file is touched, so a crash from here on leaves a journal RecoverSwitch
    // can act on.
    if (!Save(journalFile, journal))
        return Fail(error, L"cannot write the install journal " + Utf8ToWide(journalFile.string()));

    // Every new file beside its target, on the target's file system.
    for (size_t i = 0; i < journal.entries.size(); ++i) {
        const Entry& entry = journal.entries[i];
        const fs::path target = folder / entry.relative;
        const fs::path newCopy = SideFile(folder, journal, i, Side::New);
        // Whatever already sits at an entry's side names is cleared first, removals included.
        fs::remove_all(SideFile(folder, journal, i, Side::Old), ec);
        if (!entry.put)
            continue;
        fs::remove(newCopy, ec);
        const auto source = std::find_if(changes.begin(), changes.end(),
                                         [&](const SwitchChange& c) { return c.relative == entry.relative; });
        std::string reason;
        // Each entry came from changes, so the matching source is always found; the new copy lands
        // at its side name beside the target.
        if (!PlaceFileInto(source->newFile, folder, newCopy.lexically_relative(folder), &reason)) {
            Undo(folder, journal, journalFile);
            return Fail(error, L"cannot place " + Name(entry.relative) + L": " + Utf8ToWide(reason));
        }
        // The new copy takes the permissions of the regular file it replaces, so an executable
        // stays executable.
        if (entry.existed && fs::is_regular_file(fs::symlink_status(target, ec)))
            fs::permissions(newCopy, fs::status(target, ec).permissions(), ec);
    }

    int step = 0;
    journal.state = kSwitching;
    if (!Save(journalFile, journal)) {
        // The file on disk may still say prepared, so the undo runs as prepared and only deletes
        // new copies.
        journal.state = kPrepared;
        Undo(folder, journal, journalFile);
        return Fail(error, L"cannot write the install journal " + Utf8ToWide(journalFile.string()));
    }
    Step(step);
    for (size_t i = 0; i < journal.entries.size(); ++i) {
        const Entry& entry = journal.entries[i];
        const fs::path target = folder / entry.relative;
        const fs::path oldCopy = SideFile(folder, journal, i, Side::Old);
        if (entry.put) {
            // The hard link keeps the old file reachable under its side name, and the rename then
            // swaps the target in without the name ever being missing.
            if (entry.existed)
                fs::create_hard_link(target, oldCopy, ec);
            if (!ec)
                fs::rename(SideFile(folder, journal, i, Side::New), target, ec);
        } else {
            // A removal is a rename away, so Undo can rename it back.
            fs::rename(target, oldCopy, ec);
        }
        if (ec) {
            const std::wstring reason = Utf8ToWide(ec.message());
            // Entries not yet reached still have their new copies and no old copies, so Undo only
            // deletes those.
            Undo(folder, journal, journalFile);
            return Fail(error, L"cannot switch " + Name(entry.relative) + L": " + reason);
        }
        Step(step);
    }
    journal.state = kDone;
    // Only after done is saved does a crash get finished instead of undone; a failed save undoes
    // even a complete switch.
    if (!Save(journalFile, journal)) {
        Undo(folder, journal, journalFile);
        return Fail(error, L"cannot write the install journal " + Utf8ToWide(journalFile.string()));
    }
    Step(step);
    Finish(folder, journal, journalFile);
    return true;
}

SwitchRecovery RecoverSwitch(const fs::path& folder, const fs::path& journalFile, std::wstring* error)
{
    // No journal means no switch was cut short.
    if (!Exists(journalFile))
        return SwitchRecovery::None;
    const std::optional<Journal> journal = Load(journalFile);
    // An unknown state is treated like an unreadable file, and the journal is left in place.
    if (!journal || (journal->state != kPrepared && journal->state != kSwitching && journal->state != kDone)) {
        Fail(error, L"the install journal " + Utf8ToWide(journalFile.string()) + L" cannot be read");
        return SwitchRecovery::Failed;
    }
    // Paths read back are held to the same rule as in SwitchFiles before any is joined to the
    // folder; one bad path refuses the whole journal and leaves it untouched.
    for (const Entry& entry : journal->entries)
        if (!IsPlainRelative(entry.relative)) {
            Fail(error, L"the install journal names a path outside the program folder");
            return SwitchRecovery::Failed;
        }
    for (const fs::path& made : journal->folders)
        if (!IsPlainRelative(made)) {
            Fail(error, L"the install journal names a path outside the program folder");
            return SwitchRecovery::Failed;
        }
    if (journal->state == kDone) {
        Finish(folder, *journal, journalFile);
        return SwitchRecovery::Finished;
    }
    // Prepared and switching are both undone; Undo itself tells them apart.
    Undo(folder, *journal, journalFile);
    return SwitchRecovery::Undone;
}
