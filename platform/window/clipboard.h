// The clipboard text that edits cut, copy and paste. Within the program it is
// kept in memory; a backend with a real clipboard (X11) installs its own store.
#pragma once

#include <memory>
#include <string>

class ClipboardStore {
public:
    virtual ~ClipboardStore() = default;
    virtual void SetText(const std::wstring& text) = 0;
    virtual std::wstring GetText() = 0;
};

// Replaces the process's store; null brings back the in-memory one.
void InstallClipboardStore(std::unique_ptr<ClipboardStore> store);
void SetClipboardText(const std::wstring& text);
std::wstring GetClipboardText();
