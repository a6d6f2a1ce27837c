/*
 * Makes the DVD-Video fixture once and reads isoinfo's reports on ISO images. TinyDvdFolder builds
 * a one-second PAL title with ffmpeg and dvdauthor in a private temporary folder, then renames the
 * result into the shared fixtures folder. Later calls and other processes find the finished
 * fixture by its VIDEO_TS.IFO. Every build step goes through Run, so a failing command throws
 * instead of going on.
 */
#include "tests/support/disc_fixtures.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path MakeTemporaryFolder(const std::string& stem)
{
    // mkdtemp replaces the six X's with unique characters and creates the folder, so two processes
    // building at the same time never share a work folder.
    std::string pattern = (fs::temp_directory_path() / (stem + "XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    return pattern;
}

void Run(const std::string& command)
{
    // Any nonzero status throws, with the command in the message.
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("fixture command failed: " + command);
}

} // namespace

const fs::path& TinyDvdFolder()
{
    // The lambda runs once per process, on the first call, and its result is kept for later calls.
    static const fs::path folder = [] {
        // Shared between the test processes: made aside and moved into place in
        // one step, so that a reader never sees half a folder.
        fs::path shared = fs::path(DASKENO_TEST_DIR) / "fixtures" / "tiny_dvd";
        // An existing VIDEO_TS.IFO means the fixture is complete, because the shared folder only
        // appears through the rename below.
        if (fs::exists(shared / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO"))
            return shared;
        fs::create_directories(shared.parent_path());
        fs::path work = MakeTemporaryFolder("daskeno-dvd-");
        fs::path movie = work / "movie.mpg";
        Run("/usr/bin/ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=720x576:rate=25:duration=1"
            " -f lavfi -i sine=duration=1:sample_rate=48000 -target pal-dvd -shortest -y " + Quoted(movie));
        fs::path built = work / "built";
        fs::create_directories(built);
        // The first dvdauthor run adds the movie as a title. The second, with -T, writes the table
        // of contents into the same output folder.
        Run("VIDEO_FORMAT=PAL /usr/bin/dvdauthor -o " + Quoted(built / "dvd") + " -t " + Quoted(movie) +
            " >/dev/null 2>&1");
        Run("VIDEO_FORMAT=PAL /usr/bin/dvdauthor -o " + Quoted(built / "dvd") + " -T >/dev/null 2>&1");
        fs::remove(movie);
        std::error_code ec;
        // A failed rename is ignored, for example when another process put its folder in place
        // first. The check below decides whether a usable fixture is there.
        fs::rename(built, shared, ec);
        fs::remove_all(work, ec);
        if (!fs::exists(shared / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO"))
            throw std::runtime_error("no DVD-Video fixture");
        return shared;
    }();
    // The returned reference stays valid for the whole process, since both paths are
    // function-local statics.
    static const fs::path dvd = folder / "dvd";
    return dvd;
}

std::string IsoVolumeId(const fs::path& image)
{
    std::istringstream lines(CommandOutput("/usr/bin/isoinfo -d -i " + Quoted(image) + " 2>/dev/null"));
    std::string line;
    const std::string prefix = "Volume id: ";
    // rfind at position 0 tests whether the line starts with the prefix. The first such line wins.
    while (std::getline(lines, line))
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return {};
}

std::string IsoListing(const fs::path& image)
{
    // Names and sizes only: the dates are the moment the image was made.
    return CommandOutput("/usr/bin/isoinfo -l -i " + Quoted(image) +
                         " 2>/dev/null | awk '{print $5, $NF}'");
}
