/*
 * Keeps one process-wide clipboard store behind a mutex. Every read, write and replacement takes
 * that lock, and an in-memory store serves from the first call until a backend installs its own.
 */
#include "platform/window/clipboard.h"

#include <mutex>

namespace {

class MemoryClipboard : public ClipboardStore {
public:
    void SetText(const std::wstring& text) override { m_text = text; }
    std::wstring GetText() override { return m_text; }

private:
    std::wstring m_text;
};

std::mutex& StoreLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<ClipboardStore>& Store()
{
    static std::unique_ptr<ClipboardStore> store = std::make_unique<MemoryClipboard>();
    return store;
}

}  // namespace

void InstallClipboardStore(std::unique_ptr<ClipboardStore> store)
{
    std::lock_guard<std::mutex> g(StoreLock());
    // A null store brings back an empty in-memory one, so Store() never holds null for the calls
    // below.
    Store() = store ? std::move(store) : std::make_unique<MemoryClipboard>();
}

void SetClipboardText(const std::wstring& text)
{
    std::lock_guard<std::mutex> g(StoreLock());
    Store()->SetText(text);
}

std::wstring GetClipboardText()
{
    std::lock_guard<std::mutex> g(StoreLock());
    return Store()->GetText();
}
