// The interface of the burning module Discfire: engines, their drives, the disc
// in a drive, and the burner that erases the disc and burns a DVD-Video folder.
#pragma once

#include "platform/system/com.h"
#include "platform/system/types.h"

#include <cstdint>

struct IZintarEventSink;

inline constexpr IID IID_ISCSIManager = MakeGuid("{B7CF7E20-4D46-4235-AFCA-614477AA6DD0}");

// What a drive knows of its disc.
struct DiscInformation {
    DWORD size = sizeof(DiscInformation);
    WORD profile = 0;       // the medium's profile number, 0 when unknown
    WORD present = 0;       // non-zero when a disc is loaded
    DWORD usableLow = 0;    // with usableHigh: bytes of a disc that can be
    DWORD usableHigh = 0;   // written (after erasing it); 0 for an unusable disc
    DWORD status = 0;       // a DiscStatus value
    DWORD blocks = 0;       // 2048-byte blocks that can be written now
};
static_assert(sizeof(DiscInformation) == 24);

enum DiscStatus : DWORD { DiscNone = 0, DiscBlank = 1, DiscWritten = 2 };

struct DriveInformation {
    DWORD size = sizeof(DriveInformation);
    char name[268] = {}; // UTF-8: the drive's address, then what it calls itself
};
static_assert(sizeof(DriveInformation) == 272);

// What to burn: the DVD-Video folder (UTF-8 paths), the volume label and the
// file that receives the image maker's messages.
struct BurnParameters {
    DWORD size = sizeof(BurnParameters);
    const char* folder = nullptr;
    const char* label = nullptr;
    const char* logFile = nullptr;
    DWORD reserved = 0;
};

// Results of IVyxBurner::Burn.
constexpr int kBurnDone = 0;
constexpr int kBurnFailed = 1;
constexpr int kBurnCancelled = 6;

struct IVyxBurner {
    // Slot 0: makes the disc blank (mode 1: quickly); 0 when done.
    virtual int Erase(int mode, IZintarEventSink* events) = 0;
    // Slot 1: burns the folder as a DVD-Video disc, reporting EVT_PROGRESS and
    // asking EVT_QUERY_CANCEL through `events`: kBurnDone, kBurnCancelled or
    // another value for a failure.
    virtual int Burn(int reserved, const BurnParameters* parameters, int reserved2,
                     IZintarEventSink* events) = 0;

protected:
    ~IVyxBurner() = default;
};

// A drive belongs to the manager that listed it and lives as long as it.
struct IVyxDrive {
    // Slot 0: the disc's information (its size field set by the caller); non-zero when read.
    virtual BOOL GetDiscInformation(DiscInformation* info) = 0;
    // Slot 1: the drive's information; non-zero when read.
    virtual BOOL GetDriveInformation(DriveInformation* info) = 0;
    // Slots 2 and 3: forget what was read of the disc; read it again.
    virtual void ReleaseDiscInformation() = 0;
    virtual BOOL ReloadDiscInformation() = 0;
    // Slot 4: the drive's burner, null when the drive cannot write.
    virtual IVyxBurner* GetBurner() = 0;

protected:
    ~IVyxDrive() = default;
};

struct ISCSIManager : IUnknown {
    static constexpr IID kIid = IID_ISCSIManager;

    // Slots 3 and 4: the burning engines and their names (UTF-8).
    virtual int GetEngineCount() = 0;
    virtual BOOL GetEngineName(int index, char* name, int capacity) = 0;
    // Slot 5: makes engine `index` current and lists its drives; non-zero when done.
    virtual BOOL SelectEngine(int index) = 0;
    // Slot 6 is kept free; it answers E_NOTIMPL.
    virtual HRESULT Reserved(void* unused) = 0;
    // Slots 7 and 8: the drives of the current engine.
    virtual int GetDriveCount() = 0;
    virtual IVyxDrive* GetDrive(int index) = 0;

protected:
    ~ISCSIManager() = default;
};
