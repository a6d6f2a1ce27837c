/*
 * Wraps libburn for the rest of the program: starting and finishing the library, listing drives,
 * reading a disc's state, erasing it and burning an image. BurnLibraryUse starts the library under
 * a lock and a holder count; the other calls do not start it themselves. Each disc operation makes
 * a GrabbedDrive, which scans and grabs one drive by address and releases it on destruction, so a
 * drive is held only for that call. Erasing and burning start a libburn job and poll it with
 * WaitUntilIdle, which reports percentages and passes a cancel on. Burning feeds the caller's
 * ImageFeed to libburn through a burn_source made from the Feed functions, wrapped in a fifo.
 */
#include "platform/disc/burn_drives.h"

#include "platform/system/process_info.h"

#include <libburn/libburn.h>

// libburn declares itself inside a namespace when read as C++.
using namespace burn;

#include <cstdlib>
#include <cstring>
#include <mutex>

// libburn tells a drive's state, a scan's end and a write's progress only when
// asked, and never by an event, so the waits below ask again after a pause.
namespace {

std::mutex g_libraryLock;
// The number of BurnLibraryUse holders that started successfully, changed only under
// g_libraryLock; the library is finished when it drops to zero.
int g_libraryUsers = 0;

// Profiles that are overwritten in place: a new image simply replaces the old.
bool IsOverwriteable(int profile)
{
    // ReadDiscState, EraseDisc and BurnImage all branch on this. Such a medium counts as written
    // only when HasFileSystem finds a volume, is erased by zeroing its start, and may be burnt
    // without being blank.
    return profile == 0xffff || profile == 0x12 || profile == 0x13 || profile == 0x1a ||
           profile == 0x43;
}

class GrabbedDrive {
public:
    explicit GrabbedDrive(const std::string& address)
    {
        std::vector<char> text(address.begin(), address.end());
        text.push_back('\0');
        // When the grab does not yield exactly one drive, the object stays empty (operator bool is
        // false) and the destructor releases nothing.
        if (burn_drive_scan_and_grab(&m_infos, text.data(), 1) != 1) {
            m_infos = nullptr;
            return;
        }
        m_drive = m_infos[0].drive;
        // Waits up to 100 × 100 ms, that is 10 s, for the disc to leave UNREADY. A disc still
        // unready afterwards is seen by the callers as having no usable status.
        for (int i = 0; i < 100 && burn_disc_get_status(m_drive) == BURN_DISC_UNREADY; ++i)
            Sleep(100);
    }
    ~GrabbedDrive()
    {
        if (m_infos) {
            burn_drive_release(m_drive, 0);
            burn_drive_info_free(m_infos);
        }
    }
    GrabbedDrive(const GrabbedDrive&) = delete;
    GrabbedDrive& operator=(const GrabbedDrive&) = delete;

    burn_drive* Drive() const { return m_drive; }
    explicit operator bool() const { return m_drive != nullptr; }

    int Profile() const
    {
        // Stays 0 when libburn reports no profile; the name is not used.
        int profile = 0;
        char name[80] = {};
        burn_disc_get_profile(m_drive, &profile, name);
        return profile;
    }

    // An ISO 9660 or UDF volume at the start of the medium.
    bool HasFileSystem() const
    {
        if (burn_drive_get_drive_role(m_drive) == 3)
            return false;
        std::vector<char> block(2048 * 4);
        off_t got = 0;
        // Reads four 2048-byte blocks starting at block 16, where the volume descriptors begin.
        if (burn_read_data(m_drive, 16 * 2048, block.data(), static_cast<off_t>(block.size()), &got,
                           2 | 4) <= 0)
            return false;
        // Each block's identifier sits at bytes 1..5. Only blocks with at least 6 bytes read are
        // checked: with got 4096, two are.
        for (off_t at = 0; at + 6 <= got; at += 2048) {
            const char* id = block.data() + at + 1;
            if (std::memcmp(id, "CD001", 5) == 0 || std::memcmp(id, "BEA01", 5) == 0 ||
                std::memcmp(id, "NSR0", 4) == 0)
                return true;
        }
        return false;
    }

private:
    burn_drive_info* m_infos = nullptr;
    burn_drive* m_drive = nullptr;
};

std::vector<std::string> SplitAddresses(const char* text)
{
    std::vector<std::string> result;
    std::string current;
    // Empty pieces are dropped, so "a;;b;" gives "a" and "b", and empty text gives none.
    for (const char* p = text; ; ++p) {
        if (*p == ';' || *p == '\0') {
            if (!current.empty())
                result.push_back(current);
            current.clear();
            if (*p == '\0')
                break;
        } else {
            current += *p;
        }
    }
    return result;
}

// Waits until the drive is idle again after an operation was started, telling
// the percentage of `done` out of `total` as it goes.
void WaitUntilIdle(burn_drive* drive, const PercentReport& percent, const CancelQuery& cancelled,
                   bool* cancelSent)
{
    burn_progress progress{};
    // Waiting out the spawning state first keeps the loop below from seeing IDLE before the job
    // has begun and returning at once.
    while (burn_drive_get_status(drive, nullptr) == BURN_DRIVE_SPAWNING)
        Sleep(50);
    int last = -1;
    while (burn_drive_get_status(drive, &progress) != BURN_DRIVE_IDLE) {
        int now = -1;
        // A percentage is computed only when the sector total is known; 1200 of 4800 sectors gives
        // 25. It is reported only when it rises and stays below 100, so each value is reported at
        // most once and 100 never is.
        if (progress.sectors > 0)
            now = static_cast<int>(static_cast<double>(progress.sector) * 100.0 / progress.sectors);
        if (now > last && now < 100 && percent) {
            last = now;
            percent(now);
        }
        // The cancel query is asked on each poll until the cancel has been sent once; cancelSent
        // then tells the caller.
        if (cancelSent && !*cancelSent && cancelled && cancelled()) {
            burn_drive_cancel(drive);
            *cancelSent = true;
        }
        Sleep(100);
    }
}

// The image as a libburn source: libburn reads it one sector at a time.
struct FeedSource {
    const ImageFeed* feed;
    off_t fixedSize;
};

int FeedRead(burn_source* source, unsigned char* buffer, int size)
{
    auto* data = static_cast<FeedSource*>(source->data);
    size_t done = 0;
    // Loops because the feed may return fewer bytes than asked. Fewer than size are returned only
    // at the feed's end, and -1 on a feed failure even if bytes were already copied.
    while (done < static_cast<size_t>(size)) {
        long n = data->feed->read(reinterpret_cast<char*>(buffer) + done, static_cast<size_t>(size) - done);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int>(done);
}

off_t FeedGetSize(burn_source* source)
{
    return static_cast<FeedSource*>(source->data)->fixedSize;
}

int FeedSetSize(burn_source* source, off_t size)
{
    static_cast<FeedSource*>(source->data)->fixedSize = size;
    return 1;
}

void FeedFree(burn_source* source)
{
    // Frees only the FeedSource; the ImageFeed it points to is the caller's and is not freed here.
    delete static_cast<FeedSource*>(source->data);
}

burn_source* NewFeedSource(const ImageFeed& feed)
{
    // calloc zeroes the fields not set below. The refcount of 1 is the reference that BurnImage
    // drops with burn_source_free.
    auto* source = static_cast<burn_source*>(std::calloc(1, sizeof(burn_source)));
    if (!source)
        return nullptr;
    source->refcount = 1;
    source->read = FeedRead;
    source->get_size = FeedGetSize;
    source->set_size = FeedSetSize;
    source->free_data = FeedFree;
    source->data = new FeedSource{&feed, static_cast<off_t>(feed.size)};
    return source;
}

} // namespace

BurnLibraryUse::BurnLibraryUse()
{
    std::lock_guard lock(g_libraryLock);
    // Only the first holder initializes the library. On failure, m_started stays false and the
    // count is unchanged, so the destructor does nothing and a later holder tries again.
    if (g_libraryUsers == 0) {
        if (!burn_initialize())
            return;
        burn_msgs_set_severities(const_cast<char*>("NEVER"), const_cast<char*>("SORRY"),
                                 const_cast<char*>("Discfire: "));
    }
    ++g_libraryUsers;
    m_started = true;
}

BurnLibraryUse::~BurnLibraryUse()
{
    if (!m_started)
        return;
    std::lock_guard lock(g_libraryLock);
    if (--g_libraryUsers == 0)
        burn_finish();
}

std::vector<DriveEntry> ListDrives()
{
    std::vector<DriveEntry> drives;
    // When the variable is set, its addresses are used as given, all marked writable, and no scan
    // is made.
    if (const char* listed = std::getenv("DISCFIRE_DRIVES")) {
        for (const std::string& address : SplitAddresses(listed))
            drives.push_back({address, address, true});
        return drives;
    }
    burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    // Retries every 100 ms, with no limit, until the scan succeeds.
    while (!burn_drive_scan(&infos, &count))
        Sleep(100);
    for (unsigned int i = 0; i < count; ++i) {
        char address[BURN_DRIVE_ADR_LEN] = {};
        if (burn_drive_d_get_adr(infos[i].drive, address) <= 0)
            continue;
        DriveEntry entry;
        entry.address = address;
        entry.name = std::string(address) + " " + infos[i].vendor + " " + infos[i].product;
        // Trims the trailing spaces that an empty vendor or product would leave.
        while (!entry.name.empty() && entry.name.back() == ' ')
            entry.name.pop_back();
        entry.canWrite = infos[i].write_dvdr || infos[i].write_dvdram || infos[i].write_cdr ||
                         infos[i].write_cdrw;
        drives.push_back(entry);
    }
    if (infos) {
        for (unsigned int i = 0; i < count; ++i)
            burn_drive_info_forget(&infos[i], 0);
        burn_drive_info_free(infos);
    }
    return drives;
}

bool ReadDiscState(const std::string& address, DiscState& state)
{
    // Reset first, so a failed grab (false) or an unusable status (true with present false) leaves
    // the defaults.
    state = DiscState{};
    GrabbedDrive grabbed(address);
    if (!grabbed)
        return false;
    burn_drive* drive = grabbed.Drive();
    burn_disc_status status = burn_disc_get_status(drive);
    if (status != BURN_DISC_BLANK && status != BURN_DISC_APPENDABLE && status != BURN_DISC_FULL)
        return true;
    state.present = true;
    state.profile = grabbed.Profile();
    bool overwriteable = IsOverwriteable(state.profile);
    off_t space = burn_disc_available_space(drive, nullptr);
    state.writableBytes = space > 0 ? static_cast<std::uint64_t>(space) : 0;
    // On an overwriteable medium all the space is usable as it is. A blank write-once disc can
    // take all its space. A written write-once disc can take nothing now; it is usable only when
    // erasable and its capacity is readable, so 2,295,104 blocks give 4,700,372,992 bytes.
    if (overwriteable) {
        state.written = grabbed.HasFileSystem();
        state.usableBytes = state.writableBytes;
    } else if (status == BURN_DISC_BLANK) {
        state.usableBytes = state.writableBytes;
    } else {
        state.written = true;
        state.writableBytes = 0;
        int blocks = 0;
        if (burn_disc_erasable(drive) && burn_get_read_capacity(drive, &blocks, 0) > 0 && blocks > 0)
            state.usableBytes = static_cast<std::uint64_t>(blocks) * 2048;
    }
    return true;
}

int EraseDisc(const std::string& address, bool fast, const PercentReport& percent)
{
    GrabbedDrive grabbed(address);
    if (!grabbed)
        return 1;
    burn_drive* drive = grabbed.Drive();
    burn_disc_status status = burn_disc_get_status(drive);
    if (status != BURN_DISC_BLANK && status != BURN_DISC_APPENDABLE && status != BURN_DISC_FULL)
        return 1;
    if (IsOverwriteable(grabbed.Profile())) {
        // An overwriteable medium without a file system already counts as blank.
        if (!grabbed.HasFileSystem())
            return 0;
        // The volume descriptors lie in the first 64 KiB: without them the
        // medium holds no file system any more.
        std::vector<char> zeros(64 * 1024, 0);
        return burn_random_access_write(drive, 0, zeros.data(), static_cast<off_t>(zeros.size()), 1) == 1
                   ? 0
                   : 1;
    }
    if (status == BURN_DISC_BLANK)
        return 0;
    if (!burn_disc_erasable(drive))
        return 1;
    burn_disc_erase(drive, fast ? 1 : 0);
    WaitUntilIdle(drive, percent, nullptr, nullptr);
    // Succeeds only when the drive wrote well and the disc reads as blank again.
    return burn_drive_wrote_well(drive) && burn_disc_get_status(drive) == BURN_DISC_BLANK ? 0 : 1;
}

BurnOutcome BurnImage(const std::string& address, const ImageFeed& feed,
                      const PercentReport& percent, const CancelQuery& cancelled)
{
    GrabbedDrive grabbed(address);
    if (!grabbed || !feed.read)
        return BurnOutcome::Failed;
    burn_drive* drive = grabbed.Drive();
    burn_disc_status status = burn_disc_get_status(drive);
    // Accepts a blank disc, or an overwriteable one in any status but empty.
    if (status != BURN_DISC_BLANK && !(IsOverwriteable(grabbed.Profile()) && status != BURN_DISC_EMPTY))
        return BurnOutcome::Failed;
    off_t space = burn_disc_available_space(drive, nullptr);
    // A negative space means unknown and does not refuse the burn.
    if (space >= 0 && static_cast<std::uint64_t>(space) < feed.size)
        return BurnOutcome::Failed;

    burn_source* source = NewFeedSource(feed);
    burn_source* fifo = source ? burn_fifo_source_new(source, 2048, 2048, 0) : nullptr;
    // If the fifo cannot be made, the plain source is freed and nothing is written.
    if (!fifo) {
        if (source)
            burn_source_free(source);
        return BurnOutcome::Failed;
    }
    burn_disc* disc = burn_disc_create();
    burn_session* session = burn_session_create();
    burn_track* track = burn_track_create();
    burn_disc_add_session(disc, session, BURN_POS_END);
    burn_track_define_data(track, 0, 0, 1, BURN_MODE1);
    burn_track_set_source(track, fifo);
    burn_session_add_track(session, track, BURN_POS_END);

    burn_write_opts* options = burn_write_opts_new(drive);
    burn_write_opts_set_perform_opc(options, 0);
    burn_write_opts_set_multi(options, 0);
    burn_write_opts_set_underrun_proof(options, 1);
    burn_drive_set_speed(drive, 0, 0);
    char reasons[BURN_REASONS_LEN] = {};
    BurnOutcome outcome = BurnOutcome::Failed;
    bool cancelSent = false;
    // When no write type fits, nothing is written and the outcome stays Failed; the reasons text
    // is not passed on.
    if (burn_write_opts_auto_write_type(options, disc, reasons, 0) != BURN_WRITE_NONE) {
        // A cancel also wakes a reader that waits for the image maker.
        auto cancelledNow = [&] {
            if (!cancelled || !cancelled())
                return false;
            if (feed.stop)
                feed.stop();
            return true;
        };
        burn_disc_write(options, disc);
        WaitUntilIdle(drive, percent, cancelledNow, &cancelSent);
        // A sent cancel counts as Cancelled even if the drive reports a good write.
        if (cancelSent)
            outcome = BurnOutcome::Cancelled;
        else if (burn_drive_wrote_well(drive))
            outcome = BurnOutcome::Done;
    }
    // Called again after every burn, written or not, so a reader still waiting for the image maker
    // ends.
    if (feed.stop)
        feed.stop();
    burn_write_opts_free(options);
    burn_source_free(fifo);
    burn_source_free(source);
    burn_track_free(track);
    burn_session_free(session);
    burn_disc_free(disc);
    return outcome;
}
