/*
 * Drives the Discfire manager: Load brings the library in once, SelectEngine and SelectDrive set
 * the current drive and burner, and the disc queries act on that drive. Every query gives FALSE, 0
 * or null before a successful Load or without a current drive. PrepareDisc chains the steps: wait
 * for a disc, test it for blank, erase with leave, then wait again.
 */
#include "core/burner.h"

#include "core/utilities.h"
#include "platform/controls/control_codes.h"
#include "platform/system/library.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <cstring>
#include <filesystem>

namespace {

// The usable size comes in two 32-bit halves: a high half of 1 and a low half of 0 give 4294967296
// bytes.
std::uint64_t UsableBytes(const DiscInformation& info)
{
    return (static_cast<std::uint64_t>(info.usableHigh) << 32) | info.usableLow;
}

} // namespace

HRESULT CBurner::Load()
{
    if (m_loaded)
        return S_OK;
    // The file is looked for first, so a missing library gives E_FAIL without the loader trying
    // it.
    std::wstring path = GetAppFilePath(L"Discfire.dll");
    std::error_code ec;
    if (!std::filesystem::exists(LibraryFilePath(path), ec))
        return E_FAIL;
    HRESULT hr = m_manager.Load(path.c_str());
    // Loading counts only when the manager also hands out its interface; otherwise the library is
    // unloaded again.
    m_loaded = SUCCEEDED(hr) && m_manager.GetInterface();
    if (!m_loaded)
        m_manager.Unload();
    return hr;
}

IVyxDrive* CBurner::GetDrive(int index, char name[129])
{
    // Cleared first, so every failure leaves an empty name.
    std::memset(name, 0, 129);
    if (!m_loaded)
        return nullptr;
    IVyxDrive* drive = m_manager->GetDrive(index);
    if (!drive)
        return nullptr;
    DriveInformation info;
    if (!drive->GetDriveInformation(&info) || !drive->GetBurner())
        return nullptr;
    // Terminated at its own last byte so the prefix taken next cannot run past the drive's field.
    info.name[sizeof info.name - 1] = '\0';
    std::string_view text = Utf8Prefix(info.name, 128);
    std::memcpy(name, text.data(), text.size());
    // A name such as "E: Writer" puts 'E' at name[128]; the copy writes at most 128 bytes, so
    // name[128] stays 0 for any other name.
    if (name[0] && name[1] == ':')
        name[128] = name[0];
    return drive;
}

HRESULT CBurner::SelectEngine(int index)
{
    if (!m_loaded || !m_manager->SelectEngine(index))
        return E_FAIL;
    // Cleared so that an engine with no burning drive leaves none current; that still returns
    // S_OK.
    m_drive = nullptr;
    m_burner = nullptr;
    int count = m_manager->GetDriveCount();
    char name[129];
    for (int i = 0; i < count; ++i) {
        if (IVyxDrive* drive = GetDrive(i, name)) {
            m_drive = drive;
            m_burner = drive->GetBurner();
            break;
        }
    }
    return S_OK;
}

HRESULT CBurner::SelectDrive(int index)
{
    char name[129];
    IVyxDrive* drive = GetDrive(index, name);
    if (!drive)
        return E_FAIL;
    m_drive = drive;
    m_burner = drive->GetBurner();
    return S_OK;
}

BOOL CBurner::ReadDiscInformation(DiscInformation& info)
{
    if (!m_loaded || !m_drive)
        return FALSE;
    // Reset so that any field the drive does not fill reads as zero.
    info = DiscInformation{};
    return m_drive->GetDiscInformation(&info);
}

BOOL CBurner::IsDiscPresent()
{
    DiscInformation info;
    // Needs both the present flag and a nonzero usable size.
    return ReadDiscInformation(info) && info.present && UsableBytes(info) != 0;
}

BOOL CBurner::IsDiscBlank()
{
    DiscInformation info;
    return ReadDiscInformation(info) && info.blocks > 511 && info.status == DiscBlank;
}

int CBurner::EraseDisc(IBurnEventSink* sink)
{
    if (!m_loaded || !m_burner || !IsDiscPresent())
        return 0;
    return m_burner->Erase(1, sink);
}

namespace {
constexpr const wchar_t* kNoDrive =
    L"No disc drive to burn to was found. Choose \"Create an ISO image\" to make an image instead.";
} // namespace

BOOL CBurner::WaitForDisc(IBurnEventSink* sink)
{
    if (!m_loaded || !m_drive) {
        // Said before the job's failure, which alone would not tell why.
        if (sink)
            sink->OnMessage(kNoDrive, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // Reloaded before the first look so a disc changed since the last read is seen.
    m_drive->ReloadDiscInformation();
    for (;;) {
        if (IsDiscPresent())
            return TRUE;
        // Nobody to ask, or the user gave up: stop waiting.
        if (!sink || sink->IsCancelled() || sink->OnEvent(EVT_INSERT_DISC, 0, 0, 0) == 0)
            return FALSE;
        // The user says a disc is in; a drive that has just closed its tray
        // reports it only once the disc has spun up, and tells no one when.
        Sleep(1000);
        m_drive->ReloadDiscInformation();
    }
}

BOOL CBurner::PrepareDisc(BOOL eraseSetting, IBurnEventSink* sink)
{
    if (!WaitForDisc(sink))
        return FALSE;
    if (IsDiscBlank())
        return TRUE;
    if (!eraseSetting) {
        if (!sink || sink->OnEvent(EVT_DISC_NOT_EMPTY, 0, 0, 0) == 0)
            return FALSE;
    }
    // Only an erase result of 0 goes on; any other value ends preparation.
    if (EraseDisc(sink) != 0)
        return FALSE;
    // The old disc information is dropped and read again so the second wait sees the erased disc.
    m_drive->ReleaseDiscInformation();
    m_drive->ReloadDiscInformation();
    return WaitForDisc(sink);
}
