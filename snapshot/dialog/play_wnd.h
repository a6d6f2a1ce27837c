// CPlayWnd: the small video box of a preview-strip row whose file is not a
// picture. It plays the file in place through the module's slave-mode player:
// "Play" toggles play and pause, the progress bar shows and sets the position
// and a label the elapsed time. Starting one box stops the strip's others.
#pragma once

#include "interfaces/play_event_sink.h"
#include "snapshot/dialog/skin_dialog_ex.h"
#include "snapshot/snapshot_player.h"

#include <string>

namespace Stillgrab {

class CPreviewDlg;

class CPlayWnd : public CSkinDialogEx, public IPlayEventSink {
public:
    // The box's dialog template: an empty child dialog.
    static constexpr UINT kTemplate = 129;

    CPlayWnd();
    ~CPlayWnd() override;

    // The player stopped; face, progress and time back to their start values.
    virtual void ResetProgress();
    // Pauses or resumes a running playback, else plays the file from the start.
    virtual void TogglePlay();
    // The "Play" button's faces: items first .. first + 3 of its image enumeration.
    void SetPlayFace(int first);

    BOOL OnInitDialog() override;
    BOOL OnSkinCommand(const wchar_t* name) override;
    // A click on the progress bar seeks while playing.
    void OnProgressChanged(const wchar_t* name, int position) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // IPlayEventSink, on the thread that started the playback.
    void OnPosition(double seconds, int percent) override;
    void OnLength(double seconds) override;
    void OnVideoSize(int, int, int, int) override {}
    void OnEnd() override;

    std::wstring name;
    // First image of the "Play" face: 0 stopped or paused, 4 playing.
    int faceIndex = 0;
    // The length in whole seconds as last reported.
    int lengthSeconds = 4;
    CMPlayer player;
    std::wstring file;
    CPreviewDlg* ownerStrip = nullptr;
    CSkinLabel* videoLabel = nullptr;
    CSkinLabel* timeLabel = nullptr;
    CSkinProgress* progress = nullptr;
};

// Registers the box's dialog template (once per process).
void RegisterPlayWndTemplate();

}  // namespace Stillgrab
