// CSnapshotDlg: the snapshot module's one window. It plays a video file in the
// module's media-graph player inside a rectangle of its skin and grabs still
// frames: "TakeSnapshot" puts the frame on screen into the preview strip,
// pausing takes a burst of twelve frames 0.05 s apart shown as picture
// buttons, and "Save" moves the strip's pictures into a folder the user picks.
#pragma once

#include "interfaces/play_event_sink.h"
#include "snapshot/app_module_stillgrab_ui.h"
#include "snapshot/dialog/dialog_glue.h"
#include "snapshot/dialog/preview_dlg.h"
#include "snapshot/snapshot_dialog_link.h"
#include "snapshot/snapshot_pictures.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Stillgrab {

// The picture file one of the burst's picture buttons shows.
struct _SNAPSHOTINFO {
    std::wstring file;
    DWORD reserved[2] = {0, 0};
};

class CSnapshotDlg : public CSkinDialogInfo<CSkinDialogEx, CAppModuleStillgrabUI>,
                     public IPlayEventSink,
                     public ISnapshotDialog {
public:
    // Pictures of one burst and the time between them.
    static constexpr int kBurstCount = 12;
    static constexpr double kBurstStep = 0.05;
    // Timers: open and play after the window is up; the burst.
    static constexpr UINT_PTR kPlayTimer = 1;
    static constexpr UINT kPlayDelayMs = 500;
    static constexpr UINT_PTR kBurstTimer = 2;
    static constexpr UINT kBurstAfterSliderMs = 1200;

    CSnapshotDlg();
    ~CSnapshotDlg() override;

    // ISnapshotDialog
    void Setup(const SnapshotDialogSetup& setup) override;
    IZintarAppModuleView* GetView() override { return this; }
    INT_PTR RunModal(CDShowPlayer* player, const std::wstring& file) override;
    void UpdateControls(const wchar_t* names) override { CSkinDialogEx::UpdateControls(names); }
    void ScheduleNewBurst() override;

    // IPlayEventSink
    void OnPosition(double seconds, int percent) override;
    void OnLength(double) override {}
    void OnVideoSize(int, int, int, int) override;
    void OnEnd() override;

    // The preview strip, made anew for every window of the dialog.
    HRESULT CreatePreview(HWND parent);
    CPreviewDlg* Preview() const { return preview.get(); }

    // Where the burst puts the player for `seconds`: rounded to single
    // precision, then counted in 100-ns units.
    static LONGLONG BurstPosition(double seconds);
    // A burst is being taken (its pictures are grabbed between message pumps).
    bool BurstRunning() const { return m_burstRunning; }
    // The largest rectangle of the video's shape centred in `box`.
    static RECT FitVideo(const RECT& box, int width, int height);
    // Where the video is shown inside `playerRect`.
    const RECT& VideoPlace() const { return videoPlace; }
    // What the video box says instead of a video (a file that cannot be
    // played); empty while none is due.
    const std::wstring& VideoMessage() const { return m_videoMessage; }

    BOOL OnInitDialog() override;
    BOOL OnSkinCommand(const wchar_t* name) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    std::unique_ptr<CPreviewDlg> preview;
    IStillgrab* capture = nullptr;
    CDShowPlayer* player = nullptr;
    RECT playerRect{};
    std::wstring videoFile;
    SnapshotPictureFolder tempFolder;
    std::map<std::wstring, _SNAPSHOTINFO> snapshots;
    CAppModuleStillgrabUI* module = nullptr;
    int stopBurst = 0;

private:
    // Makes the private folder of grabbed pictures.
    void InitTempFolder();
    // The player's graph has events waiting.
    LRESULT OnGraphNotify();
    BOOL OnImageClicked(const wchar_t* name);
    void OnPlay();
    // Shows the video at its own shape in the player's box.
    void PlaceVideo();
    // Bars around the video, or the message in its place.
    void PaintVideoBox();
    void OpenAndPlay();
    void TakeSnapshot();
    void TakeSnapshotBurst();
    void RunBurst();
    void SaveSnapshots();
    // Tells the user which pictures stayed unsaved (by file name).
    void ReportUnsavedPictures(const std::wstring& folder, const std::vector<std::wstring>& names);
    // A text of this dialog in the user's language.
    std::wstring Translated(const wchar_t* english);
    void HideImages();
    void DisableImages();
    // The player's graph exists and is not stopped.
    bool GraphRunning() const;
    void SeekTo(double seconds);
    // The frame on screen as a new picture file; empty when there is none.
    std::filesystem::path GrabPicture();

    RECT videoPlace{};
    std::wstring m_videoMessage;
    bool m_burstRunning = false;
    bool m_burstPending = false;
    // "Take a picture" was pressed while a burst ran.
    bool m_snapshotPending = false;
};

// Registers the dialog templates of the snapshot dialog, its preview strip and
// its video boxes (once per process).
void RegisterSnapshotTemplates();
// The maker the module's UI object calls for the "SnapshotDialog" view.
ISnapshotDialog* MakeSnapshotDlg();

}  // namespace Stillgrab
