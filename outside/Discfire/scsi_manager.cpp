// Discfire: the burning module. One engine, libburn; its drives; the disc in a
// drive; the burner that erases a disc and burns a DVD-Video folder, whose image
// genisoimage makes on the way.
#include "interfaces/scsi_manager.h"

#include "interfaces/burn_event_sink.h"
#include "platform/disc/burn_drives.h"
#include "outside/common/counted_interface.h"
#include "outside/common/genisoimage_run.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The name of the only engine. GetEngineName needs a capacity of at least 8 for it, counting the
// terminator.
constexpr const char* kEngineName = "libburn";

// Builds the arguments for both runs. The size run gets -quiet -print-size and no log file. A null
// label becomes an empty one, and the folder gets "/." appended: for a size run on "/tmp/dvd" with
// label L, the result is -input-charset utf-8 -quiet -print-size -dvd-video -V L /tmp/dvd/.
std::vector<std::string> ImageArguments(const BurnParameters& parameters, bool sizeOnly)
{
    std::vector<std::string> arguments{"-input-charset", "utf-8"};
    if (sizeOnly)
        arguments.insert(arguments.end(), {"-quiet", "-print-size"});
    if (!sizeOnly && parameters.logFile && *parameters.logFile)
        arguments.insert(arguments.end(), {"-log-file", parameters.logFile});
    arguments.insert(arguments.end(), {"-dvd-video", "-V", parameters.label ? parameters.label : ""});
    std::string source = parameters.folder;
    arguments.push_back(source + "/.");
    return arguments;
}

// The image's size in bytes as genisoimage predicts it; 0 when it cannot.
std::uint64_t ImageSize(const BurnParameters& parameters)
{
    GenisoimageRun run;
    if (!run.Start(ImageArguments(parameters, true), {}))
        return 0;
    std::string text;
    char buffer[256];
    // Reads all of the output until Read returns 0 or less; the run must also finish successfully
    // before the text is parsed.
    for (;;) {
        long n = run.Read(buffer, sizeof buffer, nullptr);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    if (!run.Finish())
        return 0;
    char* end = nullptr;
    // Only the leading decimal count is read: "2295104\n" gives 2295104 × 2048 = 4,700,372,992
    // bytes. Output with no digits leaves `end` at the start, which gives 0.
    unsigned long long blocks = std::strtoull(text.c_str(), &end, 10);
    return end != text.c_str() ? blocks * 2048ull : 0;
}

class CBurnerObject final : public IVyxBurner {
public:
    explicit CBurnerObject(std::string address) : m_address(std::move(address)) {}

    int Erase(int mode, IZintarEventSink* events) override
    {
        return EraseDisc(m_address, mode == 1, [events](int percent) {
            if (events)
                events->OnEvent(EVT_PROGRESS, percent, 0, 0);
        });
    }

    int Burn(int, const BurnParameters* parameters, int, IZintarEventSink* events) override
    {
        if (!parameters || parameters->size < sizeof(BurnParameters) || !parameters->folder ||
            !*parameters->folder)
            return kBurnFailed;
        // The image is sized by a separate run first, because the feed must know the total before
        // the burn starts. A size of 0 ends the burn.
        std::uint64_t size = ImageSize(*parameters);
        if (size == 0)
            return kBurnFailed;
        auto cancelled = [events] { return events && events->OnEvent(EVT_QUERY_CANCEL, 0, 0, 0) != 0; };

        GenisoimageRun run;
        std::string logFile = parameters->logFile ? parameters->logFile : "";
        if (!run.Start(ImageArguments(*parameters, false), logFile))
            return kBurnFailed;
        // The stop flag is atomic so that feed.stop can set it while a Read blocked in the run
        // polls it. readFailed records any negative read, so a short image is not counted as a
        // success.
        std::atomic<bool> stopped{false};
        bool readFailed = false;
        ImageFeed feed;
        feed.size = size;
        feed.read = [&](char* buffer, size_t want) {
            long n = run.Read(buffer, want, [&] { return stopped.load(); });
            if (n < 0)
                readFailed = true;
            return n;
        };
        feed.stop = [&] { stopped = true; };
        BurnOutcome outcome = BurnImage(m_address, feed, [events](int percent) {
            if (events)
                events->OnEvent(EVT_PROGRESS, percent, 0, 0);
        }, cancelled);
        // After a cancel, genisoimage is killed and never finished, and its exit status is not
        // checked.
        if (outcome == BurnOutcome::Cancelled) {
            run.Kill();
            return kBurnCancelled;
        }
        // Success needs both a completed burn and a clean genisoimage exit with no failed read.
        bool imageWhole = !readFailed && run.Finish();
        if (outcome != BurnOutcome::Done || !imageWhole)
            return kBurnFailed;
        return kBurnDone;
    }

private:
    std::string m_address;
};

class CDriveObject final : public IVyxDrive {
public:
    explicit CDriveObject(DriveEntry entry)
        : m_entry(std::move(entry)), m_burner(m_entry.address) {}

    BOOL GetDiscInformation(DiscInformation* info) override
    {
        if (!info || info->size < sizeof(DiscInformation))
            return FALSE;
        // The disc is read on the first call and again after ReleaseDiscInformation; otherwise the
        // cached state is returned.
        if (!m_haveDisc && !ReloadDiscInformation())
            return FALSE;
        DiscInformation result;
        result.profile = static_cast<WORD>(m_disc.profile);
        result.present = m_disc.present ? 1 : 0;
        // The byte count is split into 32-bit halves: 4,700,372,992 gives usableHigh 1 and
        // usableLow 405,405,696.
        result.usableLow = static_cast<DWORD>(m_disc.usableBytes & 0xFFFFFFFFu);
        result.usableHigh = static_cast<DWORD>(m_disc.usableBytes >> 32);
        result.status = !m_disc.present ? DiscNone : m_disc.written ? DiscWritten : DiscBlank;
        // Whole 2048-byte blocks, capped at 0xFFFFFFFF: 4,700,372,992 bytes gives 2,295,104.
        result.blocks = static_cast<DWORD>(std::min<std::uint64_t>(m_disc.writableBytes / 2048, 0xFFFFFFFFu));
        *info = result;
        return TRUE;
    }

    BOOL GetDriveInformation(DriveInformation* info) override
    {
        if (!info || info->size < sizeof(DriveInformation))
            return FALSE;
        std::memset(info->name, 0, sizeof info->name);
        // Names longer than 267 bytes are cut, and the last byte always stays zero.
        std::strncpy(info->name, m_entry.name.c_str(), sizeof info->name - 1);
        return TRUE;
    }

    void ReleaseDiscInformation() override { m_haveDisc = false; }

    BOOL ReloadDiscInformation() override
    {
        m_haveDisc = ReadDiscState(m_entry.address, m_disc);
        return m_haveDisc ? TRUE : FALSE;
    }

    // The burner lives inside the drive object, so it is valid only as long as the drive is.
    IVyxBurner* GetBurner() override { return m_entry.canWrite ? &m_burner : nullptr; }

private:
    DriveEntry m_entry;
    CBurnerObject m_burner;
    DiscState m_disc;
    bool m_haveDisc = false;
};

class CSCSIManager final : public CountedInterface<ISCSIManager> {
public:
    // The single engine is offered only while the burn library has started.
    int GetEngineCount() override { return m_library.Started() ? 1 : 0; }

    BOOL GetEngineName(int index, char* name, int capacity) override
    {
        if (index != 0 || !name || capacity <= static_cast<int>(std::strlen(kEngineName)) ||
            !m_library.Started())
            return FALSE;
        std::strcpy(name, kEngineName);
        return TRUE;
    }

    BOOL SelectEngine(int index) override
    {
        if (index != 0 || !m_library.Started())
            return FALSE;
        // Each selection rebuilds the drive list, which destroys the drives that earlier GetDrive
        // calls returned.
        m_drives.clear();
        for (DriveEntry& entry : ListDrives())
            m_drives.push_back(std::make_unique<CDriveObject>(std::move(entry)));
        return TRUE;
    }

    HRESULT Reserved(void*) override { return E_NOTIMPL; }

    int GetDriveCount() override { return static_cast<int>(m_drives.size()); }

    IVyxDrive* GetDrive(int index) override
    {
        if (index < 0 || index >= static_cast<int>(m_drives.size()))
            return nullptr;
        return m_drives[static_cast<size_t>(index)].get();
    }

private:
    BurnLibraryUse m_library;
    std::vector<std::unique_ptr<CDriveObject>> m_drives;
};

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllCreateObject(const IID* iid, void** out)
{
    if (!iid || !out)
        return E_POINTER;
    *out = nullptr;
    // Only IID_ISCSIManager is answered; any other IID gets E_NOINTERFACE.
    if (*iid != IID_ISCSIManager)
        return E_NOINTERFACE;
    *out = static_cast<ISCSIManager*>(new CSCSIManager);
    return S_OK;
}
