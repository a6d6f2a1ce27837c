#include "snapshot/frame_capture.h"

#include "platform/graphics/picture.h"
#include "platform/media/video_probe.h"
#include "platform/system/atomic_file.h"
#include "platform/system/format.h"
#include "platform/system/private_folder.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kLineBufferSize = 2048;
constexpr const wchar_t* kFramePattern = L"%08d.jpg";
// Pictures upright (the encoder turns them by the display matrix itself) with
// square pixels, as they are shown.
constexpr const wchar_t* kShapeFilter = L"scale=trunc(iw*sar+0.5):ih,setsar=1";
// Near the best the JPEG encoder does: a picture close to the decoded frame.
constexpr const wchar_t* kJpegQuality = L"2";
// How often a quiet encoder is checked for a stall.
constexpr DWORD kStallCheckMs = 250;

// A folder of its own for one encoder run, private to the user, removed with
// whatever the encoder left in it. Callers at the same time never share one,
// and no frame of an earlier run can be mistaken for a new one.
class ScratchFolder {
public:
    ScratchFolder()
    {
        if (EnsurePrivateFolder(UserTempFolder()))
            m_path = MakeUniqueFolder(UserTempFolder(), "stillgrab-");
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// The encoder's name for the frame files in `folder`: it reads a "%" in the
// name as the start of the frame number's place, so the folder's own are
// doubled (a folder named "%d" would otherwise take the number).
std::wstring FramePattern(const fs::path& folder)
{
    std::wstring pattern;
    for (wchar_t c : PathText(folder)) {
        if (c == L'%')
            pattern += L'%';
        pattern += c;
    }
    return pattern + wchar_t(fs::path::preferred_separator) + kFramePattern;
}

fs::path FramePath(const fs::path& folder, int number)
{
    return folder / WidePath(FormatW(kFramePattern, number));
}

// A frame the encoder wrote, its bytes and its picture; null when it is
// missing or no whole picture.
SurfacePtr ReadFrame(const fs::path& frame, std::string* bytes)
{
    std::ifstream in(frame, std::ios::binary);
    if (!in)
        return nullptr;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || bytes->empty())
        return nullptr;
    return LoadPictureFromMemory(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

// Whether the ten sample blocks of a bitmap of `rows` rows of `rowBytes` bytes
// are all dark; `byteAt` gives a byte by its index from the first row's start.
template <class ByteAt>
bool SampledBlocksDark(size_t rowBytes, size_t rows, ByteAt byteAt)
{
    const size_t total = rowBytes * rows;
    const size_t bw = rowBytes / 16;
    const size_t bh = rows / 16;
    const size_t blocks[5][2] = {
        {bh / 2, bw / 2}, {bh / 4, bw / 4}, {bh / 4, 3 * bw / 4}, {3 * bh / 4, bw / 4}, {3 * bh / 4, 3 * bw / 4}};
    for (size_t below = 0; below < 2; ++below) {
        for (const auto& block : blocks) {
            const size_t row = block[0] + below;
            const size_t column = block[1];
            for (size_t y = 0; y < 16; ++y) {
                for (size_t x = 0; x < 16; ++x) {
                    size_t index = (16 * row + y) * rowBytes + 16 * column + x;
                    if (index < total && byteAt(index) > 10)
                        return false;
                }
            }
        }
    }
    return true;
}

// A start handed over as a float stands for the decimal it was written as:
// 1.56 arrives as 1.5599999, which lies before the frame that starts at 1.56.
double SecondsAsWritten(float seconds)
{
    char text[32];
    double value = seconds;
    auto written = std::to_chars(text, text + sizeof text, seconds);
    if (written.ec == std::errc())
        std::from_chars(text, written.ptr, value);
    return value;
}

} // namespace

int FramesToExamine(int count)
{
    return count > 4 ? count : 2 * count;
}

std::wstring FormatSeconds(double seconds)
{
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return L"0.000000";
    return std::wstring(text, result.ptr);
}

ConsoleCommand MakeCaptureCommand(const fs::path& encoder, const fs::path& file, const FrameLocation& where,
                                  bool squarePixels, int frames, const fs::path& folder, int skipped)
{
    // An absolute name cannot be read as an option or as a protocol prefix.
    std::error_code ignored;
    fs::path absolute = fs::absolute(file, ignored);
    ConsoleCommand command{PathText(encoder)};
    const std::wstring input = PathText(absolute.empty() ? file : absolute);
    // The frames before the one asked for are dropped first thing, so that
    // nothing (a scale, the picture format's conversion) is done to them.
    std::vector<std::wstring> filters;
    if (where.startByte >= 0) {
        // Frames without stamps of their own: the encoder reads from the byte
        // and drops the frames before the one asked for, counted as it decodes.
        if (where.startByte > 0)
            command.args.insert(command.args.end(), {L"-skip_initial_bytes", std::to_wstring(where.startByte)});
        command.args.insert(command.args.end(), {L"-i", input, L"-map", L"0:v:0"});
        filters.push_back(L"trim=start_frame=" + std::to_wstring(where.framesBefore + skipped));
    } else {
        // Seeking on the input lands on the key frame before the frame, so only
        // the frames from there on are decoded; they start exactly at the frame.
        if (where.seek > 0)
            command.args.insert(command.args.end(), {L"-ss", FormatSeconds(where.seek / 1e6)});
        command.args.insert(command.args.end(), {L"-i", input, L"-map", L"0:v:0"});
        filters.push_back(L"trim=start=" + FormatSeconds(std::max<std::int64_t>(0, where.first - where.seek) / 1e6));
        if (skipped > 0)
            filters.push_back(L"trim=start_frame=" + std::to_wstring(skipped));
    }
    if (!squarePixels)
        filters.push_back(kShapeFilter);
    std::wstring chain;
    for (const std::wstring& filter : filters)
        chain += (chain.empty() ? L"" : L",") + filter;
    command.args.insert(command.args.end(), {L"-vframes", std::to_wstring(frames), L"-vf", chain, L"-fps_mode",
                                             L"passthrough", L"-q:v", kJpegQuality, FramePattern(folder)});
    return command;
}

HRESULT FrameCapture::CaptureFrames(const wchar_t* file, const wchar_t* const* outputs, int count, float start,
                                    SIZE* size, int depth, int limit)
{
    if (depth >= limit)
        return E_FAIL;
    if (!file || !outputs || count < 1)
        return E_INVALIDARG;

    // The file is read here first: what cannot be read (a missing file, a
    // pipe that would block) gets no encoder run.
    const fs::path path = WidePath(file);
    const FileStamp stamp = StampOf(path);
    std::unique_ptr<VideoProbe> probe = TakeProbe(path, stamp);
    if (!probe)
        return E_FAIL;
    if (size && size->cx <= 0) {
        VideoDisplaySize shown = probe->DisplaySize();
        size->cx = shown.width;
        size->cy = shown.height;
    }

    if (start < 0)
        start = 0;
    std::optional<FrameLocation> where = probe->LocateFrame(SecondsAsWritten(start));
    const bool squarePixels = probe->SquarePixels();
    KeepProbe(path, stamp, std::move(probe));
    if (!where)
        return E_FAIL;
    ++m_passes;
    const int examined = FramesToExamine(count);

    // Frames are looked at in order, from the one at the start on, until the
    // request is met or `examined` were looked at. The first run writes only as
    // many as are asked for; the frames after them are needed only when black
    // ones were among them, and then come from a second run that skips those.
    int copied = 0;
    int looked = 0;
    bool black = false;
    bool fileEnded = false;
    while (copied < count && looked < examined && !fileEnded && (looked == 0 || black)) {
        const int wanted = looked == 0 ? count : examined - looked;
        // A folder of its own per run: no frame of the first can pass for one of the second.
        ScratchFolder scratch;
        // Frames of a run that did not end well may be cut short (a full folder).
        if (scratch.Path().empty() ||
            !RunEncoder(MakeCaptureCommand(m_encoder, path, *where, squarePixels, wanted, scratch.Path(), looked)))
            break;
        for (int i = 1; i <= wanted && copied < count; ++i) {
            std::string bytes;
            SurfacePtr picture = ReadFrame(FramePath(scratch.Path(), i), &bytes);
            if (!picture) {
                fileEnded = true;
                break;
            }
            ++looked;
            if (IsBlackPicture(*picture)) {
                black = true;
                continue;
            }
            // Written whole or not at all: a full folder keeps no cut picture.
            if (!outputs[copied] || !WriteFileAtomically(WidePath(outputs[copied]), bytes))
                return E_ACCESSDENIED;
            ++copied;
        }
    }

    if (black && copied < count)
        return CaptureFrames(file, outputs + copied, count - copied, start + 1.0f, size, depth + 1, limit);
    return copied == 0 ? E_FAIL : S_OK;
}

FrameCapture::FileStamp FrameCapture::StampOf(const fs::path& file)
{
    FileStamp stamp;
    std::error_code ec;
    stamp.size = fs::file_size(file, ec);
    if (ec)
        return {};
    stamp.changed = fs::last_write_time(file, ec);
    if (ec)
        return {};
    stamp.known = true;
    return stamp;
}

std::unique_ptr<VideoProbe> FrameCapture::TakeProbe(const fs::path& file, const FileStamp& stamp)
{
    {
        std::lock_guard guard(m_probeLock);
        if (m_probe && stamp.known && m_probeFile == file && m_probeStamp == stamp)
            return std::move(m_probe);
    }
    return VideoProbe::Open(file);
}

void FrameCapture::KeepProbe(const fs::path& file, const FileStamp& stamp, std::unique_ptr<VideoProbe> probe)
{
    if (!stamp.known)
        return;
    std::lock_guard guard(m_probeLock);
    m_probe = std::move(probe);
    m_probeFile = file;
    m_probeStamp = stamp;
}

bool FrameCapture::RunEncoder(const ConsoleCommand& command)
{
    ++m_runs;
    m_lastCommand = command.ToString();
    CConsoleProcess encoder;
    if (!encoder.Start(command, NORMAL_PRIORITY_CLASS, 0)) {
        OutputDebugStringW((L"cannot start the encoder: " + m_lastCommand).c_str());
        return false;
    }
    // Output is only watched for signs of life: a long file may take long, but
    // an encoder that stays silent that long has hung.
    char line[kLineBufferSize];
    std::uint32_t lastOutput = GetTickCount();
    bool ended = false;
    for (;;) {
        if (encoder.ReadLine(line, kLineBufferSize, TRUE)) {
            lastOutput = GetTickCount();
            continue;
        }
        if (encoder.Wait(kStallCheckMs)) {
            ended = true;
            break;
        }
        if (GetTickCount() - lastOutput >= m_stallLimitMs) {
            OutputDebugStringW((L"the encoder stalled and was ended: " + m_lastCommand).c_str());
            encoder.Terminate();
            break;
        }
    }
    DWORD code = 1;
    bool succeeded = ended && encoder.GetExitCode(&code) && code == 0;
    encoder.Close();
    if (!succeeded)
        OutputDebugStringW((L"the encoder failed: " + m_lastCommand).c_str());
    return succeeded;
}

bool IsBlackBitmap(const BYTE* bits, size_t rowBytes, size_t rows)
{
    return SampledBlocksDark(rowBytes, rows, [bits](size_t index) { return bits[index]; });
}

bool IsBlackFrame(const fs::path& frame)
{
    SurfacePtr picture = LoadPicture(frame);
    return picture && IsBlackPicture(*picture);
}

bool IsBlackPicture(const Surface& picture)
{
    if (picture.IsEmpty())
        return false;
    // The bytes of a 24-bit bitmap: blue, green, red per pixel, rows padded to
    // four bytes; alpha plays no part. Only the sampled bytes are worked out.
    const size_t width = static_cast<size_t>(picture.Width());
    const size_t rows = static_cast<size_t>(picture.Height());
    const size_t rowBytes = (width * 3 + 3) & ~static_cast<size_t>(3);
    return SampledBlocksDark(rowBytes, rows, [&](size_t index) {
        const size_t column = index % rowBytes;
        if (column >= width * 3)
            return BYTE{0};
        const std::uint32_t pixel = picture.Row(static_cast<int>(index / rowBytes))[column / 3];
        return static_cast<BYTE>(pixel >> (8 * (column % 3)));
    });
}
