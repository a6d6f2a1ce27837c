#include "core/media_file_info.h"

#include "core/console_process.h"
#include "core/media_banner.h"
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

CMediaFileInfo::CMediaFileInfo(const std::wstring& mediaPath, const std::wstring& toolName) : m_path(mediaPath)
{
    const fs::path media = WidePath(mediaPath);
    m_fileName = PathText(media.filename());
    m_extension = PathText(media.filename().extension());
    m_baseName = PathText(media.filename().stem());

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

    CConsoleProcess process;
    // No pause after the start: the loop below waits on the encoder itself.
    if (!process.Start({toolPath, L"-i", PathText(media)}, IDLE_PRIORITY_CLASS, 0))
        return false;

    MediaBannerParser parser(media.string());
    char line[kLineBuffer];
    for (;;) {
        if (process.ReadLine(line, kLineBuffer, TRUE)) {
            parser.Feed(line);
            continue;
        }
        // Returns when more output comes; true once the encoder has ended and
        // everything it printed has been read.
        if (process.Wait(CConsoleProcess::INFINITE_WAIT))
            break;
    }
    process.Close();

    const MediaBanner& b = parser.Result();
    m_videoStream = b.videoStream;
    m_audioStream = b.audioStream;
    m_audioStreams = b.audioStreams;
    m_width = b.width;
    m_height = b.height;
    m_duration = b.duration;
    m_durationMs = b.durationMs;
    m_frameRate = b.frameRate;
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

    std::ifstream file(media, std::ios::binary);
    if (file) {
        auto bytes = fs::file_size(media, ec);
        if (!ec)
            m_size = static_cast<float>(static_cast<double>(bytes) / 1024.0 / 1024.0);
    }
    m_matroska = b.matroskaContainer && ToLower(m_extension) == L".mkv";
    return m_durationMs > 0;
}

std::wstring CMediaFileInfo::GetSummary() const
{
    return FormatW(L"%s, %s, %s, %s%s", m_durationText.c_str(), m_frameSize.c_str(), m_channelLayout.c_str(),
                   m_ntscSize ? L"NTSC" : L"", m_palSize ? L"PAL" : L"");
}
