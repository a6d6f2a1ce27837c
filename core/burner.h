// CBurner: the front end of the burning module Discfire for the burning page
// and the disc job: engines, drives, the disc in the current drive, waiting for
// a disc, making it ready (erasing only with the user's leave) and burning.
#pragma once

#include "interfaces/burn_event_sink.h"
#include "interfaces/module_loader.h"
#include "interfaces/scsi_manager.h"

#include <cstdint>

class CBurner {
public:
    CBurner() = default;
    CBurner(const CBurner&) = delete;
    CBurner& operator=(const CBurner&) = delete;

    // Loads Discfire from the program folder (E_FAIL when it is not there);
    // S_OK at once when loaded.
    HRESULT Load();
    bool IsLoaded() const { return m_loaded; }
    ISCSIManager* GetManager() const { return m_loaded ? m_manager.GetInterface() : nullptr; }

    // Drive `index` of the selected engine when it can burn: its name (UTF-8,
    // at most 128 bytes) into `name`; a name "X:..." also puts X at name[128].
    IVyxDrive* GetDrive(int index, char name[129]);
    // Makes engine `index` current and takes its first drive that can burn.
    HRESULT SelectEngine(int index);
    HRESULT SelectDrive(int index);
    IVyxDrive* GetCurrentDrive() const { return m_drive; }
    IVyxBurner* GetCurrentBurner() const { return m_burner; }

    BOOL IsDiscPresent();
    // A disc of more than 511 blocks that holds no file system.
    BOOL IsDiscBlank();
    // 0 without a manager, burner or disc; else the burner's erase result. The
    // erase reports to `sink`.
    int EraseDisc(IBurnEventSink* sink);
    // Waits for a usable disc, asking `sink` (EVT_INSERT_DISC) between looks.
    // FALSE when the user gives up or cancels, or when there is no sink to ask.
    BOOL WaitForDisc(IBurnEventSink* sink);
    // Waits for a disc; a disc that is not blank is erased when `eraseSetting`
    // is on or the user agrees through `sink` (EVT_DISC_NOT_EMPTY), and
    // otherwise left as it is (FALSE).
    BOOL PrepareDisc(BOOL eraseSetting, IBurnEventSink* sink);
    // The current disc's information, freshly read; FALSE when it cannot be.
    BOOL ReadDiscInformation(DiscInformation& info);

private:
    bool m_loaded = false;
    CModuleInterface<ISCSIManager> m_manager;
    IVyxDrive* m_drive = nullptr;
    IVyxBurner* m_burner = nullptr;
};
