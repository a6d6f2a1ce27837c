// The sinks through which a DVD job reports progress, steps, status text and
// errors, asks the user about discs and learns that the user cancelled. The
// progress dialog implements them; the build module and the disc job call them.
#pragma once

#include "platform/system/com.h"
#include "platform/system/types.h"

#include <atomic>
#include <cstdint>

// Stages shown by the progress dialog, passed to IBurnEventSink::OnStep.
enum BuildStep {
    BUILD_STEP_VIDEO = 0,
    BUILD_STEP_AUDIO = 1,
    BUILD_STEP_MULTIPLEX = 2,
    BUILD_STEP_MENU = 3,
    BUILD_STEP_AUTHORING = 4,
    BUILD_STEP_ISO = 5,
    BUILD_STEP_BURN = 6,
    BUILD_STEP_PACKAGING = 7,
};

// Event codes of IZintarEventSink::OnEvent.
constexpr int EVT_INSERT_DISC = 1235;
constexpr int EVT_DISC_NOT_EMPTY = 1237;
constexpr int EVT_PROGRESS = 0xFFFF;
constexpr int EVT_QUERY_CANCEL = 0x10000;

constexpr IID IID_IZintarEventSink = MakeGuid("{C87ECDFD-AEAC-4A6C-8ED1-668F513FFD3F}");

// Progress of the outside disc-image module.
struct IProgress {
    virtual BOOL QueryCancel() = 0;
    virtual HRESULT OnProgress(std::uint64_t done, std::uint64_t total) = 0;

protected:
    ~IProgress() = default;
};

// Events of the outside burning module.
struct IZintarEventSink {
    virtual int OnEvent(int code, int p1, int p2, int p3) = 0;

protected:
    ~IZintarEventSink() = default;
};

// The sink of a whole job. Every operation has a harmless default so that a
// reporting side can run against a sink that overrides only what it shows.
class IBurnEventSink : public IProgress, public IZintarEventSink {
public:
    IBurnEventSink() = default;
    IBurnEventSink(const IBurnEventSink&) = delete;
    IBurnEventSink& operator=(const IBurnEventSink&) = delete;
    virtual ~IBurnEventSink() = default;

    BOOL QueryCancel() override;
    // Reports done * 100 / total through OnPercent; a total of 0 reports 0.
    HRESULT OnProgress(std::uint64_t done, std::uint64_t total) override;

    virtual BOOL OnInsertDisc();
    virtual BOOL OnDiscNotEmpty();
    virtual void OnPercent(int percent);
    virtual void OnFinished(HRESULT result);
    virtual void OnMessage(const wchar_t* text, UINT style);
    virtual void ResetCancel();
    virtual void OnStep(int step, BOOL finished);
    virtual void OnStatusText(const wchar_t* text);
    virtual bool IsCancelled();

    int OnEvent(int code, int p1, int p2, int p3) override;

    // The user's Abort: called on the user-interface thread while a worker polls.
    void RequestCancel() { m_cancelled.store(true); }

private:
    std::atomic<bool> m_cancelled{false};
};
