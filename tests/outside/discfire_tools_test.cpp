// Discfire on libburn's stdio: pseudo-drives: engines and drives, what a disc
// holds, erasing a written one, burning a DVD-Video folder and cancelling.
#include "tests/support/disc_fixtures.h"
#include "support/module_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// Joins the targets as "stdio:a;stdio:b" and overwrites DISCFIRE_DRIVES; each test sets it before
// loading the module.
void UseDrives(const std::vector<fs::path>& targets)
{
    std::string list;
    for (const fs::path& target : targets)
        list += (list.empty() ? "stdio:" : ";stdio:") + target.string();
    setenv("DISCFIRE_DRIVES", list.c_str(), 1);
}

// The engine is selected with a non-fatal check; a null result means no drive was listed, and
// callers assert on it.
IVyxDrive* FirstDrive(ISCSIManager* manager)
{
    EXPECT_TRUE(manager->SelectEngine(0));
    return manager->GetDriveCount() > 0 ? manager->GetDrive(0) : nullptr;
}

// Each read releases the previous disc information first; the tests read again after a burn or an
// erase and expect the new state.
DiscInformation DiscOf(IVyxDrive* drive)
{
    DiscInformation info;
    drive->ReleaseDiscInformation();
    EXPECT_TRUE(drive->GetDiscInformation(&info));
    return info;
}

// The path strings stay in locals until Burn returns, because the parameters hold only their
// character pointers. The burner's result code is returned unchanged.
int BurnFolder(IVyxDrive* drive, const fs::path& folder, const std::string& label, const fs::path& log,
               IZintarEventSink* events)
{
    std::string folderText = folder.string();
    std::string logText = log.string();
    BurnParameters parameters;
    parameters.folder = folderText.c_str();
    parameters.label = label.c_str();
    parameters.logFile = logText.c_str();
    return drive->GetBurner()->Burn(0, &parameters, 0, events);
}

// A program folder of its own: Discfire beside a genisoimage that gives the
// fixed image `image` after `delay` seconds, so that the bytes written can be
// compared and a burn can be caught while it runs.
fs::path ProgramFolderWithFixedImage(const ScratchFolder& scratch, const fs::path& image, int delay)
{
    // Only Discfire.so and the script go into this folder.
    fs::path folder = scratch / "bin";
    fs::create_directories(folder);
    fs::copy_file(fs::path(DASKENO_BIN_DIR) / "Discfire.so", folder / "Discfire.so");
    fs::path script = folder / "genisoimage";
    // Asked with -print-size, the script prints the image size in 2048-byte blocks and exits at
    // once; for example, a 4 MiB image gives 4194304/2048 = 2048. Otherwise it sleeps delay
    // seconds and writes the image to standard output.
    WriteText(script, "#!/bin/sh\n"
                           "case \" $* \" in *' -print-size '*) echo " +
                               std::to_string(fs::file_size(image) / 2048) + "; exit 0;; esac\n"
                           "sleep " + std::to_string(delay) + "\n"
                           "exec cat " + Quoted(image) + "\n");
    // owner_all makes the script executable for the test user.
    fs::permissions(script, fs::perms::owner_all);
    return folder;
}

} // namespace

TEST(DiscfireTools, OffersOneEngineWithTheListedDrives)
{
    ScratchFolder scratch;
    UseDrives({scratch / "a.img", scratch / "b.img"});
    LoadedModule<ISCSIManager> manager("Discfire.so");
    // Exactly one engine, named libburn; index 1 is refused both by name lookup and by selection.
    ASSERT_EQ(manager->GetEngineCount(), 1);
    char name[260] = {};
    ASSERT_TRUE(manager->GetEngineName(0, name, sizeof name));
    EXPECT_STREQ(name, "libburn");
    EXPECT_FALSE(manager->GetEngineName(1, name, sizeof name));
    EXPECT_FALSE(manager->SelectEngine(1));
    ASSERT_TRUE(manager->SelectEngine(0));
    // Two listed targets give two drives, and index 2 is past the end, so it returns null.
    ASSERT_EQ(manager->GetDriveCount(), 2);
    EXPECT_EQ(manager->GetDrive(2), nullptr);
    DriveInformation info;
    ASSERT_TRUE(manager->GetDrive(1)->GetDriveInformation(&info));
    // A drive's name is "stdio:" followed by its target path.
    EXPECT_EQ(std::string(info.name), "stdio:" + (scratch / "b.img").string());
    EXPECT_NE(manager->GetDrive(1)->GetBurner(), nullptr);
}

TEST(DiscfireTools, BurnsTheFolderOntoABlankTarget)
{
    ScratchFolder scratch;
    fs::path target = scratch / "disc.img";
    UseDrives({target});
    LoadedModule<ISCSIManager> manager("Discfire.so");
    IVyxDrive* drive = FirstDrive(manager.Get());
    ASSERT_NE(drive, nullptr);
    DiscInformation before = DiscOf(drive);
    EXPECT_EQ(before.present, 1);
    EXPECT_EQ(before.status, DiscBlank);
    // A blank target still reports more than 511 blocks and some usable space.
    EXPECT_GT(before.blocks, 511u);
    EXPECT_NE(before.usableLow | before.usableHigh, 0u);

    RecordingEvents events;
    // A successful burn gives kBurnDone, the label as the volume id and a log naming the extents
    // written.
    ASSERT_EQ(BurnFolder(drive, TinyDvdFolder(), "Vol.1", scratch / "burn.log", &events), kBurnDone);
    EXPECT_EQ(IsoVolumeId(target), "Vol.1");
    EXPECT_NE(ReadText(scratch / "burn.log").find("extents written"), std::string::npos);
    // The same image as genisoimage makes of the folder; its padding and dates
    // differ from run to run, so the files and their layout are compared.
    fs::path reference = scratch / "reference.iso";
    ASSERT_EQ(std::system(("/usr/bin/genisoimage -quiet -input-charset utf-8 -dvd-video -V Vol.1 -o " +
                           Quoted(reference) + " " + Quoted(TinyDvdFolder() / ".") + " 2>/dev/null")
                              .c_str()),
              0);
    EXPECT_EQ(fs::file_size(target), fs::file_size(reference));
    EXPECT_EQ(IsoListing(target), IsoListing(reference));
    // The VOB read back from the target must equal the source file byte for byte.
    EXPECT_EQ(CommandOutput("/usr/bin/isoinfo -i " + Quoted(target) + " -x '/VIDEO_TS/VTS_01_1.VOB;1'"),
              ReadText(TinyDvdFolder() / "VIDEO_TS" / "VTS_01_1.VOB"));

    // Now the disc holds a file system: it is written, no longer blank.
    EXPECT_EQ(DiscOf(drive).status, DiscWritten);
}

TEST(DiscfireTools, WritesExactlyTheBytesTheImageMakerGives)
{
    ScratchFolder scratch;
    fs::path image = scratch / "fixed.iso";
    ASSERT_EQ(std::system(("/usr/bin/genisoimage -quiet -input-charset utf-8 -dvd-video -V Fixed -o " +
                           Quoted(image) + " " + Quoted(TinyDvdFolder() / ".") + " 2>/dev/null")
                              .c_str()),
              0);
    fs::path target = scratch / "disc.img";
    UseDrives({target});
    // With no delay, the bytes on the target must match the image the script gives exactly.
    LoadedModule<ISCSIManager> manager("Discfire.so", ProgramFolderWithFixedImage(scratch, image, 0));
    IVyxDrive* drive = FirstDrive(manager.Get());
    ASSERT_NE(drive, nullptr);
    RecordingEvents events;
    ASSERT_EQ(BurnFolder(drive, TinyDvdFolder(), "Fixed", scratch / "burn.log", &events), kBurnDone);
    EXPECT_EQ(ReadText(target), ReadText(image));
}

TEST(DiscfireTools, ACancelDuringTheBurnAnswersCancelled)
{
    ScratchFolder scratch;
    fs::path image = scratch / "fixed.iso";
    ASSERT_EQ(std::system(("/usr/bin/genisoimage -quiet -input-charset utf-8 -dvd-video -V Slow -o " +
                           Quoted(image) + " " + Quoted(TinyDvdFolder() / ".") + " 2>/dev/null")
                              .c_str()),
              0);
    UseDrives({scratch / "disc.img"});
    // The script waits 3 seconds before giving the image, and the sink asks to cancel from the
    // start, so the burn must answer kBurnCancelled.
    LoadedModule<ISCSIManager> manager("Discfire.so", ProgramFolderWithFixedImage(scratch, image, 3));
    IVyxDrive* drive = FirstDrive(manager.Get());
    ASSERT_NE(drive, nullptr);
    RecordingEvents events;
    events.cancel = true;
    EXPECT_EQ(BurnFolder(drive, TinyDvdFolder(), "Slow", scratch / "burn.log", &events), kBurnCancelled);
}

TEST(DiscfireTools, ErasingAWrittenTargetLeavesItBlank)
{
    ScratchFolder scratch;
    fs::path target = scratch / "disc.img";
    // The target already holds a file system before the module loads, so it reports as written.
    ASSERT_EQ(std::system(("/usr/bin/genisoimage -quiet -input-charset utf-8 -dvd-video -V Old -o " +
                           Quoted(target) + " " + Quoted(TinyDvdFolder() / ".") + " 2>/dev/null")
                              .c_str()),
              0);
    UseDrives({target});
    LoadedModule<ISCSIManager> manager("Discfire.so");
    IVyxDrive* drive = FirstDrive(manager.Get());
    ASSERT_NE(drive, nullptr);
    DiscInformation written = DiscOf(drive);
    EXPECT_EQ(written.present, 1);
    EXPECT_EQ(written.status, DiscWritten);
    EXPECT_GT(written.blocks, 511u);
    RecordingEvents events;
    // Erase returns 0 on success; afterwards the target reads as blank and has no volume id.
    ASSERT_EQ(drive->GetBurner()->Erase(1, &events), 0);
    EXPECT_EQ(DiscOf(drive).status, DiscBlank);
    EXPECT_EQ(IsoVolumeId(target), "");
}

TEST(DiscfireTools, AMissingFolderFailsTheBurn)
{
    ScratchFolder scratch;
    UseDrives({scratch / "disc.img"});
    LoadedModule<ISCSIManager> manager("Discfire.so");
    IVyxDrive* drive = FirstDrive(manager.Get());
    ASSERT_NE(drive, nullptr);
    RecordingEvents events;
    // A missing folder fails without leaving data on the target. Empty parameters and null
    // parameters fail the same way.
    EXPECT_EQ(BurnFolder(drive, scratch / "nothing", "x", scratch / "burn.log", &events), kBurnFailed);
    EXPECT_FALSE(fs::exists(scratch / "disc.img") && fs::file_size(scratch / "disc.img") > 0);
    BurnParameters empty;
    EXPECT_EQ(drive->GetBurner()->Burn(0, &empty, 0, &events), kBurnFailed);
    EXPECT_EQ(drive->GetBurner()->Burn(0, nullptr, 0, &events), kBurnFailed);
}
