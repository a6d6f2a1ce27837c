/*
 * A registry of progress timers, one per player tag, kept in one process-wide list. Adding starts
 * a thread timer with no window and stores its id; the tick procedure finds the record by that id
 * and calls the player's member callback unless the record is paused. Stopping or removing kills
 * the timer and drops the record, so each id in the list has a live timer.
 */
#include "snapshot/progress_timers.h"

#include "platform/window/window.h"
#include "snapshot/dshow_player.h"

#include <algorithm>

namespace {

std::vector<ProgressTimerRecord>& Records()
{
    static std::vector<ProgressTimerRecord> records;
    return records;
}

// Shifting into 32 bits keeps only the low eight bits of the instance number in the tag.
std::uint32_t TagOf(const CDShowPlayer* player) { return static_cast<std::uint32_t>(player->m_instance) << 24; }

ProgressTimerRecord* FindByTag(const CDShowPlayer* player)
{
    for (ProgressTimerRecord& r : Records())
        if (r.tag == TagOf(player))
            return &r;
    return nullptr;
}

} // namespace

const std::vector<ProgressTimerRecord>& ProgressTimerRecords() { return Records(); }

void AddProgressTimer(CDShowPlayer* player)
{
    // A second add for a player whose tag is already listed is ignored, so no second timer starts.
    if (!player || FindByTag(player))
        return;
    ProgressTimerRecord r;
    r.tag = TagOf(player);
    r.callback = &CDShowPlayer::OnProgressTimer;
    r.object = r.owner = player;
    r.instance = player->m_instance;
    // With no window, SetTimer makes a new id itself; that id is the only link from a tick back to
    // its record.
    r.timerId = SetTimer(nullptr, 0, kProgressTimerMs, &ProgressTimerProc);
    Records().push_back(r);
}

void StopProgressTimer(CDShowPlayer* player)
{
    auto& records = Records();
    auto it = std::find_if(records.begin(), records.end(), [&](const ProgressTimerRecord& r) { return r.tag == TagOf(player); });
    if (it == records.end())
        return;
    KillTimer(nullptr, it->timerId);
    records.erase(it);
}

void PauseProgressTimer(CDShowPlayer* player)
{
    if (ProgressTimerRecord* r = FindByTag(player))
        r->paused = true;
}

void ResumeProgressTimer(CDShowPlayer* player)
{
    if (ProgressTimerRecord* r = FindByTag(player))
        r->paused = false;
}

void RemoveProgressTimers(CDShowPlayer* player)
{
    auto& records = Records();
    // Walking backwards lets an erase shift only entries already looked at.
    for (size_t i = records.size(); i-- > 0;)
        if (records[i].owner == player) {
            KillTimer(nullptr, records[i].timerId);
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

void ProgressTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    for (const ProgressTimerRecord& r : Records())
        if (r.timerId == id) {
            // The callback may stop the player and so remove this record.
            ProgressTimerRecord call = r;
            if (!call.paused)
                (call.object->*call.callback)(call.argument);
            return;
        }
}
