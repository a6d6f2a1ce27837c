// The pre-player: plays the files of one title in place of the menu preview
// and gives the place back to the preview a little after play ends.
#pragma once

#include "interfaces/play_event_sink.h"
#include "core/player/mplayer.h"
#include "ui/dialog/dialog_glue.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class CZintarAppModuleUIMain;

class DlgPrePlayer : public CSkinDialogChildT<CSkinDialogEx, CZintarAppModuleUIMain>, public IPlayEventSink {
public:
    static constexpr UINT kDialogId = 103;
    // How long the last picture stays before the preview comes back.
    static constexpr UINT kReturnDelayMs = 2000;

    DlgPrePlayer();
    ~DlgPrePlayer() override;

    void PlayFile(const std::wstring& path);
    void PlayFiles(const std::vector<std::wstring>& files);
    // Ends a playback, hides the pre-player and shows the owner's preview.
    void ReturnToPreview();
    bool IsPlaying() const { return m_player.IsPlaying() != FALSE; }

    // Told when a playback has ended and the player is hidden: the preview comes back.
    std::function<void()> onReturn;
    std::vector<std::wstring> files;
    size_t position = 0;

    const CMPlayer& Player() const { return m_player; }

    // IPlayEventSink, on the player's thread: only the end is of interest, and
    // it is handed to the window's own thread.
    void OnPosition(double, int) override {}
    void OnLength(double) override {}
    void OnVideoSize(int, int, int, int) override {}
    void OnEnd() override;

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // Stops what plays; a report of its end that is still on its way is ignored.
    void StopPlayer();
    void Start(const std::vector<std::wstring>& list);

    CMPlayer m_player;
    // Counts playbacks, so that the end of an old one is told from the current one's.
    std::atomic<unsigned> m_playback{0};
    // The window for the player's thread to post to; set while a playback can report.
    std::atomic<HWND> m_notify{nullptr};
};
