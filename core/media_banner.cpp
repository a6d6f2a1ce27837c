#include "core/media_banner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <limits>
#include <cstdio>
#include <vector>

namespace {

constexpr std::string_view kInput = "Input #";
constexpr std::string_view kDuration = "  Duration: ";
constexpr std::string_view kStream = "  Stream #";
constexpr std::string_view kSideData = "    Side data:";
constexpr std::string_view kRotation = "      displaymatrix: rotation of ";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string_view FirstWord(std::string_view s)
{
    s = TrimLeft(s);
    return s.substr(0, s.find(' '));
}

// Reads a decimal number of at most nine digits at the start of `s` and moves
// past it; false when there is none.
bool TakeNumber(std::string_view& s, int& value)
{
    size_t n = 0;
    while (n < s.size() && n < 9 && IsDigit(s[n]))
        ++n;
    if (n == 0 || (n < s.size() && IsDigit(s[n])))
        return false;
    std::from_chars(s.data(), s.data() + n, value);
    s.remove_prefix(n);
    return true;
}

bool TakeChar(std::string_view& s, char c)
{
    if (s.empty() || s.front() != c)
        return false;
    s.remove_prefix(1);
    return true;
}

// The number at the start of `s` ("29.97 fps" gives 29.97); 0 when there is none.
float LeadingNumber(std::string_view s)
{
    float value = 0.0f;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    (void)end;
    return ec == std::errc() ? value : 0.0f;
}

// The encoder writes lists such as "yuv420p(tv, bt709, progressive)" and
// "720x576 [SAR 16:15 DAR 4:3]" inside a field: split at commas outside brackets.
std::vector<std::string_view> SplitFields(std::string_view s)
{
    std::vector<std::string_view> fields;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '(' || c == '[')
            ++depth;
        else if ((c == ')' || c == ']') && depth > 0)
            --depth;
        else if (c == ',' && depth == 0) {
            fields.push_back(TrimRight(TrimLeft(s.substr(start, i - start))));
            start = i + 1;
        }
    }
    fields.push_back(TrimRight(TrimLeft(s.substr(start))));
    return fields;
}

// "a:b" written as "b:a" after the word before it ("DAR 16:9" gives "DAR 9:16"),
// "640x360" as "360x640".
std::string SwapPair(std::string_view text, char separator)
{
    const size_t word = text.rfind(' ') == std::string_view::npos ? 0 : text.rfind(' ') + 1;
    const size_t at = text.find(separator, word);
    if (at == std::string_view::npos)
        return std::string(text);
    return std::string(text.substr(0, word)) + std::string(text.substr(at + 1)) + separator +
           std::string(text.substr(word, at - word));
}

// Indented by exactly `blanks` blanks.
bool IndentedBy(std::string_view line, size_t blanks)
{
    return line.size() > blanks && line.find_first_not_of(' ') == blanks;
}

bool EndsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A frame size "WxH" at the start of the field, as a whole word.
bool ReadFrameSize(std::string_view field, int& width, int& height)
{
    std::string_view s = FirstWord(field);
    int w = 0;
    int h = 0;
    if (!TakeNumber(s, w) || !TakeChar(s, 'x') || !TakeNumber(s, h) || !s.empty() || w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}

// The word that begins at the first `letter` of `text` and the word after it,
// joined by one blank ("SAR 64:45").
std::string WordPairFrom(std::string_view text, char letter)
{
    size_t at = text.find(letter);
    if (at == std::string_view::npos)
        return {};
    std::string_view rest = text.substr(at);
    std::string_view first = rest.substr(0, rest.find(' '));
    rest.remove_prefix(first.size());
    std::string_view second = FirstWord(rest);
    if (second.empty())
        return std::string(first);
    return std::string(first) + " " + std::string(second);
}

int CountLineBreaks(std::string_view s)
{
    int breaks = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' || (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n')))
            ++breaks;
    }
    return breaks;
}

} // namespace

MediaBannerParser::MediaBannerParser(std::string_view mediaPath) : m_nameLineBreaks(CountLineBreaks(mediaPath)) {}

void MediaBannerParser::Feed(std::string_view line)
{
    if (m_linesToSkip > 0) {
        // The rest of a file name that holds line breaks.
        --m_linesToSkip;
        return;
    }
    // A line of the encoder's own at the level of the streams or of their
    // blocks ends the block before it.
    if (IndentedBy(line, 2))
        m_inVideoStream = false;
    if (IndentedBy(line, 4))
        m_inVideoSideData = m_inVideoStream && TrimRight(line) == kSideData;

    if (line.starts_with(kInput))
        ReadInput(line);
    else if (line.starts_with(kDuration))
        ReadDuration(line);
    else if (line.starts_with(kStream))
        ReadStream(line);
    else if (m_inVideoSideData && line.starts_with(kRotation))
        ReadRotation(line.substr(kRotation.size()));
}

void MediaBannerParser::ReadRotation(std::string_view degrees)
{
    // A phone keeps a picture taken upright on its side and says how to turn
    // it; the encoder turns it while decoding, so the size is the one shown.
    const long quarterTurns = std::lround(LeadingNumber(degrees) / 90.0f);
    if (quarterTurns % 2 == 0)
        return;
    std::swap(m_banner.width, m_banner.height);
    m_banner.frameSize = SwapPair(m_banner.frameSize, 'x');
    m_banner.sar = SwapPair(m_banner.sar, ':');
    m_banner.dar = SwapPair(m_banner.dar, ':');
    m_inVideoSideData = false;
}

void MediaBannerParser::ReadInput(std::string_view line)
{
    // "Input #0, matroska,webm, from 'name':" - the container names are the word
    // after the first ", "; the file name only comes after " from '".
    if (m_inputSeen)
        return;
    m_inputSeen = true;
    m_linesToSkip = m_nameLineBreaks;
    size_t comma = line.find(", ");
    if (comma == std::string_view::npos)
        return;
    std::string_view formats = line.substr(comma + 2);
    formats = formats.substr(0, formats.find(' '));
    if (formats.find("matroska") != std::string_view::npos)
        m_banner.matroskaContainer = true;
}

void MediaBannerParser::ReadDuration(std::string_view line)
{
    // "  Duration: 00:01:30.04, start: ..." or "  Duration: N/A, ..."
    std::string_view s = line.substr(kDuration.size());
    int h = 0;
    int m = 0;
    int sec = 0;
    if (!TakeNumber(s, h) || !TakeChar(s, ':') || !TakeNumber(s, m) || !TakeChar(s, ':') || !TakeNumber(s, sec))
        return;
    long long seconds = static_cast<long long>(h) * 3600 + m * 60 + sec;
    // The hundredths (or whatever the encoder prints) after the point: a clip
    // shorter than a second still has a length.
    long long ms = 0;
    if (TakeChar(s, '.')) {
        long long scale = 100;
        for (; !s.empty() && IsDigit(s.front()); s.remove_prefix(1), scale /= 10)
            ms += (s.front() - '0') * scale;
    }
    m_banner.durationMs = seconds * 1000 + ms;
    m_banner.duration = static_cast<int>(std::min<long long>(seconds, std::numeric_limits<int>::max()));
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, sec);
    m_banner.durationText = text;
}

void MediaBannerParser::ReadStream(std::string_view line)
{
    // "  Stream #0:1[0x2](und): Audio: aac (LC), 44100 Hz, stereo, fltp"
    std::string_view s = line.substr(kStream.size());
    int input = 0;
    int stream = 0;
    if (!TakeNumber(s, input) || !TakeChar(s, ':') || !TakeNumber(s, stream))
        return;
    size_t colon = s.find(": ");
    if (colon == std::string_view::npos)
        return;
    s.remove_prefix(colon + 2);
    if (s.starts_with("Video: "))
        ReadVideo(stream, s.substr(7));
    else if (s.starts_with("Audio: "))
        ReadAudio(stream, s.substr(7));
}

void MediaBannerParser::ReadVideo(int stream, std::string_view text)
{
    // A cover picture is a still, not the video.
    if (text.find("(attached pic)") != std::string_view::npos)
        return;
    auto fields = SplitFields(text);
    m_inVideoStream = true;
    m_banner.videoStream = stream;
    m_banner.videoCodec = std::string(FirstWord(fields[0]));

    m_banner.width = m_banner.height = 0;
    m_banner.frameSize.clear();
    m_banner.sar.clear();
    m_banner.dar.clear();
    m_banner.videoField4.clear();
    size_t sizeField = 0;
    for (size_t i = 1; i < fields.size(); ++i) {
        if (ReadFrameSize(fields[i], m_banner.width, m_banner.height)) {
            sizeField = i;
            break;
        }
    }
    if (sizeField) {
        std::string_view size = fields[sizeField];
        m_banner.frameSize = std::string(FirstWord(size));
        size_t open = size.find('[');
        size_t close = size.find(']', open == std::string_view::npos ? 0 : open);
        if (open != std::string_view::npos && close != std::string_view::npos) {
            std::string_view bracket = size.substr(open + 1, close - open - 1);
            m_banner.sar = WordPairFrom(bracket, 'S');
            m_banner.dar = WordPairFrom(bracket, 'D');
        }
        if (sizeField + 1 < fields.size())
            m_banner.videoField4 = std::string(fields[sizeField + 1]);
    }

    // "yuv420p(tv, bt470bg, bottom first)": the order the fields are shown in;
    // "top coded first (swapped)" is shown bottom first.
    m_banner.fieldOrder = FieldOrder::Progressive;
    for (size_t i = 1; i < fields.size() && i != sizeField; ++i) {
        const std::string_view f = fields[i];
        if (f.find("top coded first") != std::string_view::npos || f.find("bottom first") != std::string_view::npos)
            m_banner.fieldOrder = FieldOrder::BottomFirst;
        else if (f.find("bottom coded first") != std::string_view::npos || f.find("top first") != std::string_view::npos)
            m_banner.fieldOrder = FieldOrder::TopFirst;
    }

    m_banner.frameRate = 0.0f;
    m_banner.frameRateText.clear();
    for (std::string_view unit : {std::string_view(" fps"), std::string_view(" tbr")}) {
        for (size_t i = 1; i < fields.size(); ++i) {
            if (EndsWith(fields[i], unit)) {
                m_banner.frameRateText = std::string(fields[i]);
                m_banner.frameRate = LeadingNumber(fields[i]);
                break;
            }
        }
        if (!m_banner.frameRateText.empty())
            break;
    }
}

void MediaBannerParser::ReadAudio(int stream, std::string_view text)
{
    auto fields = SplitFields(text);
    m_banner.audioStream = stream;
    m_banner.audioStreams += 1;
    m_banner.audioCodec = std::string(FirstWord(fields[0]));
    m_banner.sampleRate = fields.size() > 1 ? std::string(fields[1]) : std::string();
    m_banner.channelLayout = fields.size() > 2 ? std::string(fields[2]) : std::string();
}
