// The registry of the players' once-a-second progress timers: one record per
// playing player, ticks run on the user-interface thread through a window-less
// timer and are ignored while the record is paused.
#pragma once

#include "platform/system/types.h"

#include <cstdint>
#include <vector>

class CDShowPlayer;

struct ProgressTimerRecord {
    std::uint32_t tag = 0;  // the player's instance number shifted left by 24 bits
    std::uint32_t argument = 0;
    UINT_PTR timerId = 0;
    void (CDShowPlayer::*callback)(UINT_PTR) = nullptr;
    CDShowPlayer* object = nullptr;
    CDShowPlayer* owner = nullptr;
    unsigned instance = 0;
    bool paused = false;
};

void AddProgressTimer(CDShowPlayer* player);
void RemoveProgressTimers(CDShowPlayer* player);
void StopProgressTimer(CDShowPlayer* player);
void PauseProgressTimer(CDShowPlayer* player);
void ResumeProgressTimer(CDShowPlayer* player);
void ProgressTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

// The records, for inspection.
const std::vector<ProgressTimerRecord>& ProgressTimerRecords();

constexpr UINT kProgressTimerMs = 1000;
