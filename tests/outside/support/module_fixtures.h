// Loading the outside modules straight from the program folder, and small
// stand-ins for the objects the system hands them: a file stream, a progress
// sink and an event sink that record what they were told.
#pragma once

#include "interfaces/burn_event_sink.h"
#include "interfaces/iso_maker.h"
#include "interfaces/scsi_manager.h"
#include "platform/system/types.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// One outside module: loaded on construction, asked for T, freed at the end.
template <class T>
class LoadedModule {
public:
    // `name` in the program folder, or in `folder` when given.
    explicit LoadedModule(const std::string& name, const std::filesystem::path& folder = {});
    ~LoadedModule();
    T* operator->() const { return m_interface; }
    T* Get() const { return m_interface; }

private:
    HMODULE m_library = nullptr;
    T* m_interface = nullptr;
};

class FileStream final : public ISequentialStream {
public:
    explicit FileStream(const std::filesystem::path& file) : m_out(file, std::ios::binary | std::ios::trunc) {}
    HRESULT QueryInterface(const IID&, void**) override { return E_NOTIMPL; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override
    {
        m_out.write(static_cast<const char*>(buffer), size);
        if (written)
            *written = m_out ? size : 0;
        return m_out ? S_OK : E_FAIL;
    }
    void Close() { m_out.close(); }

private:
    std::ofstream m_out;
};

// Records OnProgress; answers a cancel once `cancelAfter` reports were made
// (never when negative).
class RecordingProgress final : public IProgress {
public:
    explicit RecordingProgress(int cancelAfter = -1) : m_cancelAfter(cancelAfter) {}
    BOOL QueryCancel() override
    {
        return m_cancelAfter >= 0 && static_cast<int>(percents.size()) >= m_cancelAfter;
    }
    HRESULT OnProgress(std::uint64_t done, std::uint64_t total) override
    {
        percents.push_back(total ? static_cast<int>(done * 100 / total) : 0);
        return S_OK;
    }
    std::vector<int> percents;

private:
    int m_cancelAfter;
};

// Records every event; answers EVT_QUERY_CANCEL from `cancel`.
class RecordingEvents final : public IZintarEventSink {
public:
    int OnEvent(int code, int p1, int, int) override
    {
        if (code == EVT_QUERY_CANCEL)
            return cancel.load() ? 1 : 0;
        if (code == EVT_PROGRESS)
            percents.push_back(p1);
        else
            others.push_back(code);
        return 1;
    }
    std::atomic<bool> cancel{false};
    std::vector<int> percents;
    std::vector<int> others;
};
