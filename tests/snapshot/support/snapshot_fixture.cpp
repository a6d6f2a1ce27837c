/*
 * Makes the media the snapshot tests play and checks what the player produces from it. Clips and
 * damaged transport streams are built by running ffmpeg through RunProgram inside a SharedClip
 * callback, which writes to a partial path and reports success. FrameDigests and ReferenceFrames
 * run ffmpeg again into a FreshFolder and read its output back, either as one digest per picture
 * or as raw BGRA pictures. ReadBitmapFile and Psnr turn the player's saved bitmaps into Surfaces
 * and score them against those references. RecordingSink keeps the player's reports in arrival
 * order, and PlayerWindow hands the graph's notice message and windowless painting to the player.
 */
#include "support/snapshot_fixture.h"

#include "platform/system/child_process.h"
#include "platform/window/window.h"
#include "tests/support/shared_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace snapshot_test {

int RunProgram(const std::vector<std::string>& argv)
{
    ChildProcessSpec spec;
    spec.argv = argv;
    ChildProcess child;
    if (!child.Spawn(spec))
        return -1;
    // Standard input is closed at once, so a program that reads it sees end of input instead of
    // waiting for more.
    child.CloseInput();
    char buffer[4096];
    // The output is read and thrown away until it ends. The loop also stops when a read fails
    // after the program has ended, so a stream that never reports its end cannot hold the loop
    // once the program is gone.
    while (!child.OutputEnded()) {
        child.WaitForOutputOrEnd(-1);
        if (child.ReadOutput(buffer, sizeof buffer) < 0 && child.HasEnded())
            break;
    }
    child.WaitForEnd(-1);
    // A program that ended without an exit code also answers -1.
    return child.ExitCode().value_or(-1);
}

fs::path Clip(const std::string& name, const std::vector<std::string>& arguments)
{
    // The callback writes the clip to `partial`. The output name always comes last, after the
    // caller's inputs and options, and -y lets ffmpeg overwrite a partial file left behind.
    return SharedClip(fs::path(DASKENO_TEST_DIR) / "snapshot_clips", name, [&](const fs::path& partial) {
        std::vector<std::string> argv = {"/usr/bin/ffmpeg", "-v", "error", "-y"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        argv.push_back(partial.string());
        return RunProgram(argv) == 0;
    });
}

fs::path DamagedTransportStream(const fs::path& clip, const std::string& name, double from, double to, Damage damage)
{
    // 188 bytes is the MPEG transport stream packet size, so ZeroedPackets wipes whole packets
    // only.
    constexpr std::size_t kPacket = 188;
    // A fixed seed makes RandomBytes write the same bytes on every run.
    constexpr std::mt19937::result_type kSeed = 58;
    return SharedClip(fs::path(DASKENO_TEST_DIR) / "snapshot_clips", name, [&](const fs::path& partial) {
        std::ifstream in(clip, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A clip that could not be opened leaves failbit set without eofbit, so no damaged copy is
        // made.
        if (!in.good() && !in.eof())
            return false;
        if (damage == Damage::ZeroedPackets) {
            // The fractions become whole packets, rounded down and clamped to the packet count.
            // For 1000 packets with from 0.25 and to 0.5, packets 250 to 499 are zeroed, which is
            // bytes 47000 to 93999. Bytes after the last whole packet are never touched.
            const std::size_t packets = bytes.size() / kPacket;
            const std::size_t first = std::min(packets, std::size_t(from * packets));
            const std::size_t end = std::min(packets, std::size_t(to * packets));
            if (first < end)
                std::memset(bytes.data() + first * kPacket, 0, (end - first) * kPacket);
        } else {
            std::mt19937 random(kSeed);
            // The random stretch is counted in bytes, so it may start and end inside a packet. A
            // start at or past `end` damages nothing.
            const std::size_t end = std::min(bytes.size(), std::size_t(to * bytes.size()));
            for (std::size_t i = std::size_t(from * bytes.size()); i < end; ++i)
                bytes[i] = static_cast<char>(random() & 0xFF);
        }
        std::ofstream out(partial, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // An empty source counts as a failure, as does a failed write.
        return !bytes.empty() && out.good();
    });
}

std::vector<std::string> FrameDigests(const fs::path& clip)
{
    fs::path folder = FreshFolder("digests_" + clip.filename().string());
    fs::path list = folder / "frames.md5";
    // -map 0:v:0 keeps only the first video stream. -fps_mode passthrough hands on every decoded
    // picture with its own timestamp, so none is duplicated or dropped.
    if (RunProgram({"/usr/bin/ffmpeg", "-v", "quiet", "-i", clip.string(), "-map", "0:v:0", "-fps_mode", "passthrough",
                    "-f", "framemd5", list.string()}) != 0)
        return {};
    // "stream, dts, pts, duration, size, digest" per picture; "#" lines are the header.
    std::ifstream in(list);
    std::vector<std::string> digests;
    for (std::string line; std::getline(in, line);) {
        // The digest is the text after the last comma, with its leading spaces skipped. Empty
        // lines, '#' header lines and lines without a comma are left out.
        const std::size_t last = line.rfind(',');
        if (!line.empty() && line[0] != '#' && last != std::string::npos)
            digests.push_back(line.substr(line.find_first_not_of(' ', last + 1)));
    }
    return digests;
}

fs::path StandardClip(const std::string& name, int width, int height)
{
    std::string source = "testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=25:duration=3";
    std::vector<std::string> inputs = {"-f", "lavfi", "-i", source, "-f", "lavfi", "-i", "sine=frequency=440:duration=3"};
    static const std::map<std::string, std::vector<std::string>> codecs = {
        {".mp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
        {".mkv", {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
        // One MPEG-2 encoder thread: the slice threads change the timestamps per machine.
        {".mpg", {"-c:v", "mpeg2video", "-threads", "1", "-g", "15", "-q:v", "2", "-c:a", "mp2", "-f", "vob"}},
        {".ts", {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "aac", "-f", "mpegts"}},
        {".avi", {"-c:v", "mpeg4", "-q:v", "2", "-c:a", "mp2"}},
        {".wmv", {"-c:v", "wmv2", "-q:v", "2", "-c:a", "wmav2"}},
        // Written as a stream, as browsers and live recorders write WebM: no
        // length and no index of key frames.
        {".webm", {"-c:v", "libvpx", "-b:v", "400k", "-c:a", "libvorbis", "-live", "1"}},
    };
    std::string ext = fs::path(name).extension().string();
    std::vector<std::string> args = inputs;
    // codecs.at throws std::out_of_range for an extension that has no entry above.
    const auto& c = codecs.at(ext);
    args.insert(args.end(), c.begin(), c.end());
    std::string stem = fs::path(name).stem().string();
    // For "clip.mp4" at 160x120, the H.264/AAC options are chosen and the shared clip is named
    // "clip_160x120.mp4", so each size gets its own file.
    return Clip(stem + "_" + std::to_string(width) + "x" + std::to_string(height) + ext, args);
}

std::vector<SurfacePtr> ReferenceFrames(const fs::path& clip, int first, int count, int width, int height)
{
    fs::path folder = FreshFolder("reference_" + clip.filename().string() + "_" + std::to_string(first));
    fs::path raw = folder / "frames.bgra";
    // Commas inside the select expression are escaped so the filter graph does not split on them.
    // First 10 and count 3 give "select=between(n\,10\,12)", which is frames 10 to 12 counted from
    // 0.
    std::string select = "select=between(n\\," + std::to_string(first) + "\\," + std::to_string(first + count - 1) + ")";
    // -vsync passthrough stops ffmpeg from adding or dropping pictures, and -frames:v stops it
    // after `count` of them.
    if (RunProgram({"/usr/bin/ffmpeg", "-v", "error", "-i", clip.string(), "-vf", select, "-vsync", "passthrough",
                    "-frames:v", std::to_string(count), "-f", "rawvideo", "-pix_fmt", "bgra", raw.string()}) != 0)
        return {};
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each BGRA picture takes width*height*4 bytes, which is 76800 at 160x120. The file must hold
    // exactly `count` pictures, so a short clip, other frame sizes or extra output all give an
    // empty result.
    size_t frameBytes = static_cast<size_t>(width) * height * 4;
    if (bytes.size() != frameBytes * count)
        return {};
    std::vector<SurfacePtr> frames;
    for (int i = 0; i < count; ++i) {
        auto picture = Surface::Create(width, height);
        // Each picture's bytes are copied in one block into the Surface's pixels, in the row order
        // ffmpeg wrote them.
        std::memcpy(picture->Pixels().data(), bytes.data() + frameBytes * i, frameBytes);
        frames.push_back(picture);
    }
    return frames;
}

fs::path FreshFolder(const std::string& name)
{
    // The process id in the name keeps test processes that run at the same time apart. A folder
    // left by an earlier run with the same name is removed first.
    fs::path folder = fs::path(DASKENO_TEST_DIR) / "snapshot_work" / (name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

SurfacePtr ReadBitmapFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 54 bytes are the 14-byte file header plus the 40-byte info header, which hold the fields
    // read below. "BM" marks a bitmap file.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return nullptr;
    // Reads a little-endian 32-bit field. Offset 10 holds where the pixels start, 18 and 22 the
    // width and height, and 28 the bits per pixel as a 16-bit field.
    auto u32 = [&](size_t at) { return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24); };
    std::uint32_t offset = u32(10);
    int w = static_cast<int>(u32(18));
    int h = static_cast<int>(u32(22));
    int bits = b[28] | b[29] << 8;
    // Only 32-bit pictures with a positive height are taken, and the file must hold w*h*4 pixel
    // bytes after the offset. 32-bit rows need no padding, so rows are exactly w*4 bytes apart.
    if (bits != 32 || w <= 0 || h <= 0 || b.size() < offset + static_cast<size_t>(w) * h * 4)
        return nullptr;
    auto picture = Surface::Create(w, h);
    // The file stores rows bottom-up, so Surface row y comes from file row h-1-y. With h 120, row
    // 0 is the file's last row, 119.
    for (int y = 0; y < h; ++y)
        std::memcpy(picture->Row(y), b.data() + offset + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4);
    return picture;
}

double Psnr(const Surface& a, const Surface& b)
{
    // Only the sizes are compared. An empty picture scores 0, the same as a size mismatch.
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.IsEmpty())
        return 0;
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.Pixels().size(); ++i)
        for (int shift : {0, 8, 16}) {
            int d = static_cast<int>((a.Pixels()[i] >> shift) & 0xFF) - static_cast<int>((b.Pixels()[i] >> shift) & 0xFF);
            sum += d * d;
            ++count;
        }
    double mse = sum / static_cast<double>(count);
    // Identical pictures would divide by zero, so they score 100. Otherwise a mean squared error
    // of 1 gives 10*log10(65025), about 48.1 dB.
    return mse == 0 ? 100.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

int RecordingSink::Count(Report::Kind kind) const
{
    int n = 0;
    // Each matching report adds one, because the bool comparison converts to 0 or 1.
    for (const Report& r : reports)
        n += r.kind == kind;
    return n;
}

PlayerWindow::PlayerWindow(CDShowPlayer& player, int width, int height) : m_player(player)
{
    // A visible popup at 0,0, width by height, with no parent window.
    CreateEx(0, kPlainWindowClass, L"player", WS_POPUP | WS_VISIBLE, RECT{0, 0, width, height}, nullptr, 0);
}

BOOL PlayerWindow::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Returning TRUE with result 0 marks the graph's notice as handled, so CWnd never sees it.
    if (msg == CDShowPlayer::WM_GRAPH_NOTIFY) {
        m_player.OnGraphEvent();
        *result = 0;
        return TRUE;
    }
    // Painting goes to the player only while it draws windowless. Otherwise WM_PAINT falls through
    // to CWnd's own handling.
    if (msg == WM_PAINT && m_player.m_windowless) {
        m_player.Paint();
        *result = 0;
        return TRUE;
    }
    return CWnd::OnWndMsg(msg, wParam, lParam, result);
}

} // namespace snapshot_test
