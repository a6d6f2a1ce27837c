#include "core/media_file_info.h"

#include "core/console_process.h"
#include "core/media_banner.h"
#include "core/ordered_work.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr int kLineBuffer = 2048;

bool OneOf(const std::wstring& size, std::initializer_list<const wchar_t*> sizes)
{
    std::wstring lower = ToLower(size);
    return std::any_of(sizes.begin(), sizes.end(), [&](const wchar_t* s) { return lower == s; });
}

bool IsFile(const fs::path& p)
{
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Runs the encoder on `inputs` (absolute paths) and feeds each input's banner
// to its parser: a banner begins with the line "Input #N, " of the input's
// number, at the start of a line and not inside the previous file's name.
// Why the encoder could not be started; empty once it ran.
std::string ReadBanners(const std::wstring& toolPath, const std::vector<std::wstring>& inputs,
                        std::vector<MediaBannerParser>& parsers)
{
    ConsoleCommand command;
    command.Add(toolPath);
    for (const std::wstring& input : inputs)
        command.Add(L"-i").Add(input);
    CConsoleProcess process;
    // No pause after the start: the loop below waits on the encoder itself.
    if (!process.Start(command, IDLE_PRIORITY_CLASS, 0))
        return process.GetStartError().empty() ? "it did not start" : process.GetStartError();

    size_t current = 0;
    bool started = false;
    char line[kLineBuffer];
    for (;;) {
        if (process.ReadLine(line, kLineBuffer, TRUE)) {
            const std::string_view text(line);
            const size_t following = started ? current + 1 : 0;
            if (following < parsers.size() && (!started || !parsers[current].InsideName()) &&
                text.starts_with("Input #" + std::to_string(following) + ", ")) {
                current = following;
                started = true;
            }
            if (started)
                parsers[current].Feed(text);
            continue;
        }
        // Returns when more output comes; true once the encoder has ended and
        // everything it printed has been read.
        if (process.Wait(CConsoleProcess::INFINITE_WAIT))
            break;
    }
    process.Close();
    return {};
}

} // namespace

int ChannelsFromLayout(const std::wstring& layout)
{
    std::wstring lower = ToLower(layout);
    size_t at = lower.find(L"channels");
    if (at != std::wstring::npos) {
        // "%d channels": the number the layout starts with.
        std::string narrow = WideToUtf8(lower);
        int n = 0;
        return std::sscanf(narrow.c_str(), "%9d channels", &n) == 1 ? n : 0;
    }
    if (lower == L"stereo")
        return 2;
    if (lower == L"mono")
        return 1;
    if (lower == L"5.1(side)")
        return 6;
    return 2;
}

CMediaFileInfo::CMediaFileInfo(const std::wstring& mediaPath, NotProbed) : m_path(mediaPath)
{
    const fs::path media = WidePath(mediaPath);
    m_fileName = PathText(media.filename());
    m_extension = PathText(media.filename().extension());
    m_baseName = PathText(media.filename().stem());
}

CMediaFileInfo::CMediaFileInfo(const std::wstring& mediaPath, const std::wstring& toolName)
    : CMediaFileInfo(mediaPath, NotProbed{})
{
    const fs::path media = WidePath(mediaPath);
    const fs::path tool = ProgramFolder() / WidePath(toolName);
    if (mediaPath.empty() || toolName.empty() || !IsFile(tool) || !IsFile(media))
        return;
    m_success = Probe(PathText(tool));
}

bool CMediaFileInfo::Probe(const std::wstring& toolPath)
{
    if (Parse(toolPath))
        return true;
    return Parse(toolPath);
}

void CMediaFileInfo::Reset()
{
    m_matroska = false;
    m_videoStream = 0;
    m_audioStream = 1;
    m_width = m_height = m_channels = m_duration = m_audioStreams = 0;
    m_durationMs = 0;
    m_frameRate = m_size = 0.0f;
    m_fieldOrder = FieldOrder::Progressive;
    for (auto* text : {&m_videoCodec, &m_audioCodec, &m_frameSize, &m_sar, &m_dar, &m_frameRateText, &m_videoField4,
                       &m_sampleRate, &m_channelLayout, &m_durationText})
        text->clear();
    m_ntscSize = m_palSize = false;
}

bool CMediaFileInfo::Parse(const std::wstring& toolPath)
{
    Reset();
    // An absolute path: the encoder reads "name:rest" as a protocol otherwise.
    std::error_code ec;
    fs::path media = fs::absolute(WidePath(m_path), ec);
    if (ec)
        return false;
    std::vector<MediaBannerParser> parsers;
    parsers.emplace_back(media.string());
    m_startError = ReadBanners(toolPath, {PathText(media)}, parsers);
    return Fill(parsers.front().Result());
}

bool CMediaFileInfo::Fill(const MediaBanner& b)
{
    Reset();
    m_videoStream = b.videoStream;
    m_audioStream = b.audioStream;
    m_audioStreams = b.audioStreams;
    m_width = b.width;
    m_height = b.height;
    m_duration = b.duration;
    m_durationMs = b.durationMs;
    m_frameRate = b.frameRate;
    m_fieldOrder = b.fieldOrder;
    m_videoCodec = Utf8ToWide(b.videoCodec);
    m_audioCodec = Utf8ToWide(b.audioCodec);
    m_frameSize = Utf8ToWide(b.frameSize);
    m_sar = Utf8ToWide(b.sar);
    m_dar = Utf8ToWide(b.dar);
    m_frameRateText = Utf8ToWide(b.frameRateText);
    m_videoField4 = Utf8ToWide(b.videoField4);
    m_sampleRate = Utf8ToWide(b.sampleRate);
    m_channelLayout = Utf8ToWide(b.channelLayout);
    m_durationText = Utf8ToWide(b.durationText);

    m_ntscSize = OneOf(m_frameSize, {L"720x480", L"704x480", L"352x480", L"352x240"});
    m_palSize = OneOf(m_frameSize, {L"720x576", L"704x576", L"352x576", L"352x288"});
    m_channels = ChannelsFromLayout(m_channelLayout);

    std::error_code ec;
    const fs::path media = fs::absolute(WidePath(m_path), ec);
    std::ifstream file(media, std::ios::binary);
    if (file) {
        auto bytes = fs::file_size(media, ec);
        if (!ec)
            m_size = static_cast<float>(static_cast<double>(bytes) / 1024.0 / 1024.0);
    }
    m_matroska = b.matroskaContainer && ToLower(m_extension) == L".mkv";
    return m_durationMs > 0;
}

namespace {
using Probes = std::vector<std::unique_ptr<CMediaFileInfo>>;
using Ends = std::function<bool(const CMediaFileInfo&)>;

// Files per encoder run: the files spread evenly over the processors, as a
// transport stream's probe decodes pictures and costs more than the encoder's
// start; a run holds few files open.
constexpr size_t kMostPerRun = 32;
} // namespace

Probes ProbeMediaFiles(const std::vector<std::wstring>& mediaPaths, const std::wstring& toolName, const Ends& ends)
{
    Probes results(mediaPaths.size());
    const fs::path tool = ProgramFolder() / WidePath(toolName);
    const bool canRun = !toolName.empty() && IsFile(tool);
    const size_t perRun = std::clamp<size_t>((mediaPaths.size() + ProcessorCount() - 1) / ProcessorCount(), 1,
                                             kMostPerRun);
    const size_t runs = (mediaPaths.size() + perRun - 1) / perRun;

    // One run's files, [first, last): the files its banners give are taken; the
    // first it cannot give is probed on its own, and the run goes on after it.
    // 1 when a result ended the series.
    auto probeRun = [&](size_t run) -> int {
        const size_t last = std::min(mediaPaths.size(), (run + 1) * perRun);
        size_t next = run * perRun;
        while (next < last) {
            std::vector<MediaBannerParser> parsers;
            std::vector<std::wstring> inputs;
            std::vector<std::unique_ptr<CMediaFileInfo>> infos;
            for (size_t i = next; i < last; ++i) {
                std::error_code ec;
                const fs::path media = fs::absolute(WidePath(mediaPaths[i]), ec);
                // What the constructor would not probe, or a path it cannot
                // make whole, is left to it.
                if (ec || mediaPaths[i].empty() || !canRun || !IsFile(media))
                    break;
                parsers.emplace_back(media.string());
                inputs.push_back(PathText(media));
                infos.emplace_back(new CMediaFileInfo(mediaPaths[i], CMediaFileInfo::NotProbed{}));
            }
            if (!inputs.empty())
                ReadBanners(PathText(tool), inputs, parsers);
            size_t taken = 0;
            for (; taken < infos.size(); ++taken) {
                CMediaFileInfo& info = *infos[taken];
                if (!parsers[taken].InputSeen() || !info.Fill(parsers[taken].Result()))
                    break;
                info.m_success = true;
                results[next] = std::move(infos[taken]);
                if (ends && ends(*results[next]))
                    return 1;
                ++next;
            }
            if (next < last) {
                results[next] = std::make_unique<CMediaFileInfo>(mediaPaths[next], toolName);
                if (ends && ends(*results[next]))
                    return 1;
                ++next;
            }
        }
        return 0;
    };
    RunInOrder<int>(runs, ProcessorCount(), probeRun, [](const int& ended) { return ended != 0; });
    return results;
}

std::wstring CMediaFileInfo::GetSummary() const
{
    // Only what the probe found: a missing part leaves no empty field behind.
    std::wstring summary;
    for (const std::wstring& part : {m_durationText, m_frameSize, m_channelLayout,
                                     std::wstring(m_ntscSize ? L"NTSC" : L"") + (m_palSize ? L"PAL" : L"")})
        if (!part.empty())
            summary += (summary.empty() ? L"" : L", ") + part;
    return summary;
}
