/*
 * Builds clapperboard clips with ffmpeg's lavfi sources, authors them into a disc through
 * dvdbuild, and reads the disc back with lsdvd, ffmpeg and ffprobe. Clapperboard and
 * StillsClapperboard each turn a clip description into one ffmpeg command, whose output name
 * carries the description so that Clip can share the file. BuildClapperDisc writes a project file
 * and runs dvdbuild. ReadClapperDisc parses lsdvd's listing into DiscTitle records, then fills
 * each through ReadPictures from the notes ffmpeg leaves in the work folder. ClapOffsets and the
 * stills helpers turn those measurements into values the tests compare.
 */
#include "support/clapperboard.h"

#include "core/project_file.h"
#include "support/build_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace {
struct Rate {
    long num = 25;
    long den = 1;
};

// "30000/1001" gives 30000 over 1001 and "25" gives 25 over 1. Text std::stol cannot read throws,
// so Clapperboard handles "vfr" before parsing.
Rate ParseRate(const std::string& text)
{
    Rate r;
    const auto slash = text.find('/');
    r.num = std::stol(text.substr(0, slash));
    r.den = slash == std::string::npos ? 1 : std::stol(text.substr(slash + 1));
    return r;
}

std::string Number(long value)
{
    return std::to_string(value);
}

// Pictures at `r` for `seconds`, a white one over the first 40 ms of every
// round(rate) pictures (at least the first of them).
std::string PictureSource(const std::string& content, const std::string& size, Rate r, int seconds)
{
    // A picture is white while its index in the cycle times den is under 4% of num, that is, while
    // it starts within 40 ms of the cycle. At 25/1 only index 0 qualifies; at 30000/1001 (every
    // 30) indices 0 and 1 do, since 1001 < 1200; at 60/1 indices 0 to 2 do.
    const long every = std::lround(static_cast<double>(r.num) / static_cast<double>(r.den));
    // Sources that already carry options, such as "color=c=black", take the size after a colon;
    // bare ones such as "testsrc2" take it after an equals sign.
    const char* joint = content.find('=') == std::string::npos ? "=" : ":";
    return content + joint + "size=" + size + ":rate=" + Number(r.num) + "/" + Number(r.den) + ":duration=" + Number(seconds) +
           ",drawbox=color=white:thickness=fill:enable='lt(mod(n," + Number(every) + ")*" + Number(r.den) + "," +
           Number(r.num) + "*0.04)'";
}

// A 1 kHz beep over the first 40 ms of every `period` (an expression in
// seconds) of a clock that starts at `start` seconds, until it reaches `end`.
std::string BeepSource(const std::string& period, double end, double start = 0)
{
    // The clock is advanced by `start` so that beeps land on the flashes. With start 0.5 and
    // period 1, the first beep is 0.5 s into a sound delayed by 0.5 s, at 1.0 s with a flash. The
    // length end - start makes the sound end with the pictures.
    const std::string t = start == 0 ? "t" : "(t+" + std::to_string(start) + ")";
    return "aevalsrc='if(lt(mod(" + t + "," + period + "),0.04),0.5*sin(2*PI*1000*t),0)':s=48000:d=" +
           std::to_string(end - start);
}

// Delays the input that follows by `seconds` when they are more than none.
std::string Offset(double seconds)
{
    return seconds > 0 ? " -itsoffset " + std::to_string(seconds) : "";
}

std::string ClipName(const ClapperClip& c)
{
    std::string rate = c.rate;
    std::replace(rate.begin(), rate.end(), '/', '_');
    // Every field goes into the name, so each set of values gets its own shared file.
    // "30000/1001", 64x48, progressive, 4 s, sound at 0.25 and mp4 give
    // clap-30000_1001-64x48-progressive-4-sound250ms.mp4. The slash is replaced so that the name
    // stays one path component.
    std::string name = "clap-" + rate + "-" + c.size + "-" + c.fields + "-" + Number(c.seconds);
    if (c.soundStart != 0)
        name += "-sound" + Number(std::lround(c.soundStart * 1000)) + "ms";
    return name + "." + c.container;
}

// The lines of a "lavfi.KEY=VALUE" metadata file with their frames' times, as
// (time, value) pairs; the value alone for keys that carry a time.
std::vector<std::pair<double, double>> MetadataValues(const std::filesystem::path& file, const std::string& key)
{
    std::vector<std::pair<double, double>> values;
    std::ifstream in(file);
    double time = 0;
    // Each frame's line carries pts_time; the key lines after it take that time, and any before
    // the first frame line get 0.
    static const std::regex kFrame(R"(pts_time:([-\d.e]+))");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, kFrame))
            time = std::stod(m[1]);
        else if (line.rfind(key + "=", 0) == 0)
            values.emplace_back(time, std::stod(line.substr(key.size() + 1)));
    }
    return values;
}

double Clock(const std::string& h, const std::string& m, const std::string& s)
{
    return std::stoi(h) * 3600.0 + std::stoi(m) * 60.0 + std::stod(s);
}

// The title's VOBs one after another, as a shell command's output.
std::string TitleStream(const std::filesystem::path& dvd, int title)
{
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "VTS_%02d_", title);
    // The glob takes VTS_nn_1 to VTS_nn_9 in name order and skips VTS_nn_0, the title set's menu
    // VOB.
    return "cat " + Quoted(dvd / "VIDEO_TS") + "/" + prefix + "[1-9].VOB";
}

void ReadPictures(const std::filesystem::path& dvd, int number, const std::filesystem::path& work, DiscTitle& title)
{
    const std::filesystem::path video = work / ("title" + Number(number) + "-pictures.txt");
    const std::filesystem::path sound = work / ("title" + Number(number) + "-sound.txt");
    // idet's summary reaches the log through 2>&1, while each picture's luma and each silence end
    // go to the two files. Only silences of at least 0.3 s below -40 dB are reported, so a beep is
    // seen only after a real gap.
    const std::string log = CommandOutput(
        TitleStream(dvd, number) + " | ffmpeg -hide_banner -nostats -i - -vf idet,signalstats,metadata=mode=print:key="
        "lavfi.signalstats.YAVG:file=" + Quoted(video) + " -af silencedetect=n=-40dB:d=0.3,ametadata=mode=print:key="
        "lavfi.silence_end:file=" + Quoted(sound) + " -f null - 2>&1");

    // dark starts false, so a white first picture is not counted as a flash.
    bool dark = false;
    const auto lumas = MetadataValues(video, "lavfi.signalstats.YAVG");
    for (const auto& [time, luma] : lumas) {
        title.lumas.push_back(luma);
        if (luma > 200 && dark)
            title.flashes.push_back(time);
        dark = luma <= 200;
    }
    for (const auto& [time, end] : MetadataValues(sound, "lavfi.silence_end"))
        title.beeps.push_back(end);

    std::smatch m;
    static const std::regex kFields(R"(Multi frame detection: TFF: *(\d+) BFF: *(\d+) Progressive: *(\d+))");
    if (std::regex_search(log, m, kFields)) {
        const long tff = std::stol(m[1]), bff = std::stol(m[2]), progressive = std::stol(m[3]);
        // Progressive wins any tie with either order, and tff needs strictly more than bff, so a
        // tff/bff tie reads as bff.
        title.seenFieldOrder = progressive >= std::max(tff, bff) ? "progressive" : tff > bff ? "tff" : "bff";
    }
    // The first VOB holds the stream's headers; the probe reads no further.
    char first[32];
    std::snprintf(first, sizeof first, "VTS_%02d_1.VOB", number);
    const std::string probe = CommandOutput("ffprobe -v error -select_streams v -show_entries "
                                            "stream=height,field_order,r_frame_rate -of default=nw=1 " +
                                            Quoted(dvd / "VIDEO_TS" / first));
    static const std::regex kHeight(R"(height=(\d+))"), kOrder(R"(field_order=(\w+))");
    static const std::regex kRate(R"(r_frame_rate=(\d+)/(\d+))");
    // A zero numerator leaves pictureSeconds at 0. 100 pictures at 30000/1001 give 100 × 1001 /
    // 30000 ≈ 3.337 s.
    if (std::regex_search(probe, m, kRate) && std::stod(m[1]) > 0)
        title.pictureSeconds = static_cast<double>(lumas.size()) * std::stod(m[2]) / std::stod(m[1]);
    if (std::regex_search(probe, m, kHeight))
        title.vobHeight = std::stoi(m[1]);
    if (std::regex_search(probe, m, kOrder))
        title.fieldOrder = m[1];
}
} // namespace

std::filesystem::path Clapperboard(const ClapperClip& c)
{
    const std::string encode = " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2";
    // Three two-second black segments at 30, 15 and 60 fps are joined and beeped every second for
    // six seconds; -fps_mode vfr keeps each segment's picture times.
    if (c.rate == "vfr") {
        std::string graph;
        for (const char* rate : {"30", "15", "60"})
            graph += PictureSource("color=c=black", c.size, ParseRate(rate), 2) + ",setsar=1[v" + rate + "];";
        graph += "[v30][v15][v60]concat=n=3:v=1:a=0[v];" + BeepSource("1", 6) + "[a]";
        return Clip(ClipName(c), "-filter_complex \"" + graph + "\" -map '[v]' -map '[a]' -fps_mode vfr" + encode);
    }
    const Rate rate = ParseRate(c.rate);
    const long every = std::lround(static_cast<double>(rate.num) / static_cast<double>(rate.den));
    // The beep period equals the flash period in seconds: 30000/1001 gives 30*1001/30000 = 1.001
    // s, so the two never drift apart.
    const std::string period = "(" + Number(every) + "*" + Number(rate.den) + "/" + Number(rate.num) + ")";
    const auto x = c.size.find('x');
    // A sample aspect of 4h/(3w) shows any size as 4:3: 64x48 gives 1 and 720x480 gives 8/9.
    const std::string sar = ",setsar=4*" + c.size.substr(x + 1) + "/(3*" + c.size.substr(0, x) + ")";
    std::string pictures;
    std::string fields;
    if (c.fields == "progressive") {
        pictures = PictureSource("color=c=black", c.size, rate, c.seconds) + sar;
    } else {
        // Moving content, so that the fields' order shows in them.
        pictures = PictureSource("testsrc2", c.size, {rate.num * 2, rate.den}, c.seconds) + ",interlace=scan=" +
                   c.fields + sar;
        // x264 codes the pictures as interlaced with the same order, for example
        // interlaced=1:tff=1.
        fields = " -x264-params interlaced=1:" + c.fields + "=1";
    }
    // Late sound in the container's clock through an offset of its input (an
    // edit list in MP4); early sound, through one of the pictures'.
    return Clip(ClipName(c), Offset(-c.soundStart) + " -f lavfi -i \"" + pictures + "\"" + Offset(c.soundStart) +
                                 " -f lavfi -i \"" + BeepSource(period, c.seconds, c.soundStart) + "\"" + encode + fields +
                                 (c.container == "ts" ? " -f mpegts" : ""));
}

namespace {
// Where the grey of a stills clip changes: at each still's start and end.
std::vector<double> GreyChanges(const StillsClip& clip)
{
    std::vector<double> changes;
    for (const auto& [start, length] : clip.stills) {
        for (double at : {start, start + length}) {
            // Change times outside the clip are skipped, and one within 1 ms of the last kept one
            // is dropped. Stills (2,1) and (3,0.4) in 10 s give 2, 3 and 3.4.
            if (at > 0 && at < clip.seconds && (changes.empty() || changes.back() < at - 0.001))
                changes.push_back(at);
        }
    }
    return changes;
}

// Grey n has luma 32 + 16n, so StillsGreyOf reads any luma within 8 of that as n.
constexpr double kFirstGreyLuma = 32;
constexpr double kGreyStep = 16;
} // namespace

std::filesystem::path StillsClapperboard(const StillsClip& clip)
{
    std::string name = "stills-" + Number(clip.seconds);
    // Each change adds one step once T reaches it; the 1 ms margin counts a picture stamped right
    // at the change.
    std::string grey = Number(std::lround(kFirstGreyLuma)) + "+" + Number(std::lround(kGreyStep)) + "*(0";
    for (double at : GreyChanges(clip))
        grey += "+gte(T," + std::to_string(at - 0.001) + ")";
    // A still keeps its first picture; the 30 fps pictures it covers go, but
    // for the clip's last, which keeps its length.
    std::string dropped = "0";
    for (const auto& [start, length] : clip.stills) {
        name += "-" + Number(std::lround(start * 10)) + "+" + Number(std::lround(length * 10));
        // For a still that reaches the end, such as (9,1) in 10 s, end becomes 9.967. The last 30
        // fps picture is then kept and the clip still lasts 10 s.
        const double end = std::min(start + length, clip.seconds - 1.0 / 30);
        dropped += "+between(t," + std::to_string(start + 0.001) + "," + std::to_string(end - 0.001) + ")";
    }
    return Clip(name + ".mp4", "-f lavfi -i \"color=c=black:size=64x48:rate=30:duration=" + Number(clip.seconds) +
                                   ",geq=lum='" + grey + ")':cb=128:cr=128,select='not(" + dropped +
                                   ")',setsar=1\" -fps_mode vfr -c:v libx264 -preset ultrafast -pix_fmt yuv420p");
}

int StillsGreyAt(const StillsClip& clip, double seconds)
{
    const auto changes = GreyChanges(clip);
    // Counts changes at or before the time, with 1e-6 of slack: for changes 2, 3 and 3.4, time 3
    // gives grey 2 and time 2.5 gives grey 1.
    return static_cast<int>(std::count_if(changes.begin(), changes.end(), [&](double at) { return at <= seconds + 1e-6; }));
}

int StillsGreyOf(double luma)
{
    return static_cast<int>(std::lround((luma - kFirstGreyLuma) / kGreyStep));
}

int BuildClapperDisc(const std::filesystem::path& folder, const std::vector<std::vector<std::filesystem::path>>& titles,
                     int videoFormat, std::string& printed, const std::function<void(ProjectFileRecord&)>& change)
{
    ProjectFileRecord record;
    for (const auto& chapters : titles) {
        ProjectFileTitle title;
        title.alias = L"Clap";
        for (const auto& file : chapters)
            title.chapters.push_back({L"Part", file.wstring()});
        record.titles.push_back(title);
    }
    record.templateNum = 1;
    record.format = videoFormat;
    record.videoBitrate = 1;
    record.threadCount = 2;
    record.volume = L"100";
    record.channels = 1;
    record.audioBitrate = 1;
    // `change` runs after the fixed settings, so a test can override any of them.
    if (change)
        change(record);
    const std::filesystem::path project = folder / "clapper.kzv";
    const std::filesystem::path tmp = folder / "tmp";
    std::filesystem::create_directories(tmp);
    if (!WriteProjectFile(project, record))
        return -1;
    const std::string marker = "exit=";
    // Runs dvdbuild under the C locale with temporary files in folder/tmp. Its stderr is merged
    // into `printed`, and echo appends exit= followed by its status.
    printed = CommandOutput("LANG=C LC_ALL=C TMPDIR=" + Quoted(tmp) + " " +
                            Quoted(std::filesystem::path(DASKENO_BIN_DIR) / "dvdbuild") + " " + Quoted(project) + " " +
                            Quoted(folder / "disc") + " 2>&1; echo " + marker + "$?");
    // rfind takes the last marker, the echoed one, even if dvdbuild printed exit= itself.
    const auto at = printed.rfind(marker);
    return at == std::string::npos ? -1 : std::stoi(printed.substr(at + marker.size()));
}

std::vector<DiscTitle> ReadClapperDisc(const std::filesystem::path& dvd, const std::filesystem::path& work)
{
    const std::string text = CommandOutput("lsdvd -c -v " + Quoted(dvd) + " 2>/dev/null");
    std::vector<DiscTitle> titles;
    static const std::regex kTitle(R"(Title: \d+, Length: (\d+):(\d+):([\d.]+))");
    static const std::regex kChapter(R"(Chapter: \d+, Length: (\d+):(\d+):([\d.]+))");
    static const std::regex kVideo(R"(Format: (\w+),.*Height: (\d+))");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        // Lines before the first Title line are skipped; Chapter and Format lines fill the title
        // seen last.
        if (std::regex_search(line, m, kTitle)) {
            titles.emplace_back();
            titles.back().length = Clock(m[1], m[2], m[3]);
        } else if (titles.empty()) {
            continue;
        } else if (std::regex_search(line, m, kChapter)) {
            titles.back().chapterLengths.push_back(Clock(m[1], m[2], m[3]));
        } else if (std::regex_search(line, m, kVideo)) {
            titles.back().standard = m[1];
            titles.back().ifoHeight = std::stoi(m[2]);
        }
    }
    // Titles are numbered from 1 in lsdvd's order, and that number picks the VTS_nn_ files that
    // ReadPictures decodes.
    for (size_t t = 0; t < titles.size(); ++t)
        ReadPictures(dvd, static_cast<int>(t + 1), work, titles[t]);
    return titles;
}

std::vector<double> ClapOffsets(const DiscTitle& title)
{
    std::vector<double> offsets;
    for (double flash : title.flashes) {
        // The gap is signed and the first beep found wins ties; with no beeps it stays 1e9. A
        // flash at 2.0 with beeps at 1.98 and 3.0 gives -0.02, the sound early.
        double nearest = 1e9;
        for (double beep : title.beeps) {
            if (std::abs(beep - flash) < std::abs(nearest))
                nearest = beep - flash;
        }
        offsets.push_back(nearest);
    }
    return offsets;
}
