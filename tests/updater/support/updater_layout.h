// A program folder for the updater tests: the library and host folders point
// at it while the object lives, with an update.log, and a recording stand-in
// for the window layer's message boxes and browser.
#pragma once

#include "support/update_test_support.h"

#include "updater/update_notices.h"

#include <functional>
#include <string>
#include <vector>

class RecordingUserInterface : public IUpdateUserInterface {
public:
    void ShowMessage(const std::wstring& text) override
    {
        messages.push_back(text);
        if (onMessage)
            onMessage(text);
    }
    void OpenWebPage(const std::wstring& url) override { pages.push_back(url); }
    std::vector<std::wstring> messages;
    std::vector<std::wstring> pages;
    // Called while the box is up.
    std::function<void(const std::wstring&)> onMessage;
};

class UpdaterLayout {
public:
    UpdaterLayout();
    ~UpdaterLayout();
    UpdaterLayout(const UpdaterLayout&) = delete;
    UpdaterLayout& operator=(const UpdaterLayout&) = delete;

    const std::filesystem::path& Folder() const { return m_folder.Path(); }
    std::filesystem::path UpdateFile(const char* name) const { return Folder() / "update" / name; }
    // Writes update.log: [Files] with the version, service packs and client.
    void WriteLog(const std::string& version, int servicePack, int proServicePack = 0,
                  const std::string& client = "Daskeno", const std::string& more = "");

    RecordingUserInterface ui;

private:
    ScratchFolder m_folder;
};
