// CAppModuleStillgrabUI: the snapshot dialog's module. It makes the dialog as
// the view "SnapshotDialog", shows it for one video file at a time, owns the
// player the dialog drives, and keeps the dialog's named controls in its
// command table, with the handlers of the seek slider and the progress reports.
#pragma once

#include "interfaces/appmodule.h"
#include "interfaces/stillgrab.h"
#include "snapshot/dshow_player.h"
#include "snapshot/snapshot_dialog_link.h"
#include "snapshot/snapshot_executive.h"

#include <span>
#include <string>

class CAppModuleStillgrabUI
    : public IInterface<IStillgrabUI, CZintarAppModuleBaseEx, CAppModuleStillgrabUI, IID_IStillgrabUI>,
      public Stillgrab::ICommandExecutive {
public:
    using Entry = ControlEntry<CAppModuleStillgrabUI>;
    // The longest control text kept.
    static constexpr size_t kMaxText = 259;
    // The slider's scroll code when its thumb is let go.
    static constexpr WPARAM kThumbReleased = 4;

    CAppModuleStillgrabUI() = default;

    HRESULT QueryInterface(const IID& iid, void** out) override;
    ULONG AddRef() override { return CZintarAppModuleBase::AddRef(); }
    ULONG Release() override { return CZintarAppModuleBase::Release(); }
    HRESULT Init() override;
    HRESULT Uninit() override;

    HRESULT CreateView(const wchar_t* name, HWND parent, const RECT* rect, UINT id,
                       IZintarAppModuleView** out) override;

    // A destroyed dialog view is no longer shown.
    HRESULT DestroyView(IZintarAppModuleView* view) override;

    HRESULT ShowSnapshotDialog(const wchar_t* file) override;

    int GetState(const wchar_t* name) override;
    INT_PTR GetValue(const wchar_t* name, int kind) override;
    HRESULT Execute(const wchar_t* name, WPARAM a, LPARAM b) override;
    HRESULT Unused(void*, void*, void*) override { return E_NOTIMPL; }

    // The table's setters; the module keeps no list of changed controls, so
    // `notify` has no effect.
    void SetState(const wchar_t* name, int state);
    BOOL SetValue(const wchar_t* name, int value, BOOL notify = FALSE);
    BOOL SetText(const wchar_t* name, const wchar_t* text, BOOL notify = FALSE);

    // Handlers; `params` is a ControlEventParams*.
    HRESULT OnUpdateProgress(const wchar_t* name, WPARAM a, LPARAM params);
    HRESULT OnProgressSlider(const wchar_t* name, WPARAM scrollCode, LPARAM params);

    // "hh:mm:ss/hh:mm:ss" of a position and a length in whole seconds.
    static std::wstring TimeText(long long position, long long length);
    // The module's table of controls, shared by every module object.
    static std::span<Entry> Table();

    IStillgrab* m_capture = nullptr;
    ISnapshotDialog* m_dialog = nullptr;
    CDShowPlayer m_player;

private:
    Entry* Row(const wchar_t* name);
    // The player's graph exists and is not stopped.
    bool PlayerActive();
    // The player's length in whole seconds.
    long long LengthSeconds() const;
};
