#include "authoring/tool_commands.h"

#include "authoring/title_sound.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
std::string Fmt(const char* format, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}
std::string Kbps(int value)
{
    return std::to_string(value) + "k";
}

std::wstring Wide(const std::filesystem::path& p)
{
    return Utf8ToWide(p.string());
}

// Appends narrow arguments (UTF-8) and paths to a command.
struct CommandBuilder {
    explicit CommandBuilder(const std::filesystem::path& program) { command.Add(Wide(program)); }
    CommandBuilder& Add(const std::string& arg)
    {
        command.Add(Utf8ToWide(arg));
        return *this;
    }
    CommandBuilder& Add(const char* arg) { return Add(std::string(arg)); }
    CommandBuilder& Add(const std::filesystem::path& p)
    {
        command.Add(Wide(p));
        return *this;
    }
    ConsoleCommand command;
};
} // namespace

namespace {
// Where a piece starts in the source; 0 for a whole chapter.
double PieceStartSeconds(const VideoEncodeArgs& a)
{
    const double rate = ExactFrameRate(a.format.frameRate).Value();
    return a.startFrame > 0 && rate > 0 ? static_cast<double>(a.startFrame) / rate : 0;
}

// A chapter's input: its decoder threads, its start, its file. A piece's seek
// aims up to a second before it, so that the key frame it lands on shows no
// later than the piece's first moment even where the container indexes key
// frames by their decoding time. Every picture decoded from there is kept,
// with the times it has in the whole chapter (its clock at the file's start):
// the picture on screen at the piece's first moment may have begun any time
// before (a still in a slideshow, a paused screen recording), and only the
// rate filter, seeing them all as the whole chapter's encode sees them,
// chooses the same one.
void AddVideoInput(CommandBuilder& c, const VideoEncodeArgs& a)
{
    if (a.decoderThreads > 0)
        c.Add("-threads").Add(std::to_string(a.decoderThreads));
    if (const double start = PieceStartSeconds(a); start > 0) {
        c.Add("-noaccurate_seek").Add("-copyts").Add("-start_at_zero");
        c.Add("-ss").Add(Fmt("%.6f", start - std::min(1.0, start)));
    }
    c.Add("-i").Add(a.source);
}

// The pictures of the title's rate taken by their times, each the source's
// picture of its moment, then fitted into the title's frame. A piece's are
// cut from its first frame on, counted in the rate filter's own time base of
// one frame; their times then start at zero, or the output's rate would fill
// the time before with copies. An unpacked track's pictures are timed by
// their places at its rate: the bare stream's own times end in one the rate
// conversion never reaches.
std::string PictureFilters(const VideoEncodeArgs& a)
{
    std::string chain = a.sourceFields != FieldOrder::Progressive && a.fields == FieldOrder::Progressive ? "yadif," : "";
    if (a.unpackedTrack)
        chain += "setpts=N/(" + ExactFrameRate(a.sourceRate).Text() + "*TB),";
    chain += "fps=" + ExactFrameRate(a.format.frameRate).Text();
    if (PieceStartSeconds(a) > 0)
        chain += ",trim=start_pts=" + std::to_string(a.startFrame) + ",setpts=PTS-STARTPTS";
    return chain + "," + VideoFilterChain(a.geometry, a.format.width, a.format.height);
}

// The output options of one chapter; `map` selects its stream when not empty.
void AddVideoOutput(CommandBuilder& c, const VideoEncodeArgs& a, const std::string& map)
{
    c.Add("-vcodec").Add("mpeg2video");
    c.Add("-vf").Add(PictureFilters(a));
    c.Add("-r").Add(ExactFrameRate(a.format.frameRate).Text());
    c.Add("-g").Add(std::to_string(a.format.gop));
    c.Add("-bufsize").Add("1835008").Add("-packetsize").Add("2048").Add("-muxrate").Add("10080000");
    c.Add("-aspect").Add(a.wide ? "16:9" : "4:3");
    if (a.fields != FieldOrder::Progressive)
        c.Add("-flags").Add("+ilme+ildct").Add("-top").Add(a.fields == FieldOrder::TopFirst ? "1" : "0");
    const std::string rate = Kbps(VideoBitrateKbps(a.bitrateSetting));
    c.Add("-minrate").Add(rate).Add("-maxrate").Add(rate).Add("-b:v").Add(rate);
    c.Add("-precmp").Add("2").Add("-subcmp").Add("8");
    switch (a.profile) {
    case EncodingProfile::Fastest:
        c.Add("-mbd").Add("1").Add("-sws_flags").Add("fast_bilinear");
        break;
    case EncodingProfile::Fast:
        c.Add("-cmp").Add("1").Add("-mbcmp").Add("8").Add("-sws_flags").Add("bilinear+accurate_rnd");
        break;
    case EncodingProfile::Normal:
        c.Add("-mbcmp").Add("8").Add("-cmp").Add("1").Add("-sws_flags").Add("lanczos+accurate_rnd");
        c.Add("-mbd").Add("2");
        break;
    case EncodingProfile::Best:
        c.Add("-mbcmp").Add("8").Add("-cmp").Add("1").Add("-sws_flags").Add("spline+accurate_rnd");
        c.Add("-trellis").Add("1").Add("-mbd").Add("2");
        break;
    default:
        break;
    }
    c.Add("-psnr").Add("-an");
    c.Add("-threads").Add(std::to_string(a.threads));
    c.Add("-fflags").Add("+genpts");
    if (a.frames > 0)
        c.Add("-frames:v").Add(std::to_string(a.frames));
    c.Add("-f").Add("mpeg2video");
    if (!map.empty())
        c.Add("-map").Add(map);
    c.Add(a.output);
}
} // namespace

ConsoleCommand VideoEncodeCommand(const VideoEncodeArgs& a)
{
    CommandBuilder c(a.encoder);
    if (a.unpackedTrack)
        c.Add("-r").Add(ExactFrameRate(a.sourceRate).Text());
    c.Add("-y");
    AddVideoInput(c, a);
    AddVideoOutput(c, a, a.unpackedTrack ? "0:v:0" : "");
    return c.command;
}

ConsoleCommand MatroskaExtractCommand(const std::filesystem::path& extractor, const std::filesystem::path& source, int track, const std::filesystem::path& output)
{
    CommandBuilder c(extractor);
    c.Add(source).Add("tracks").Add(std::to_string(track) + ":" + output.string());
    return c.command;
}

namespace {
// The filters that put a sound beginning before or after its picture in
// place, counted in samples at the output's rate; empty for one that begins
// with it.
std::string SoundPlacement(const AudioEncodeArgs& a)
{
    const long long samples = std::llround(std::abs(a.soundDelaySeconds) * kSoundRate);
    if (a.audioStream < 0 || samples == 0)
        return {};
    const std::string resample = "aresample=" + std::to_string(kSoundRate) + ",";
    if (a.soundDelaySeconds > 0)
        return resample + "adelay=delays=" + std::to_string(samples) + "S:all=1,";
    return resample + "atrim=start_sample=" + std::to_string(samples) + ",";
}

void AddAudioInput(CommandBuilder& c, const AudioEncodeArgs& a)
{
    if (a.audioStream < 0) {
        c.Add("-f").Add("lavfi").Add("-i").Add("anullsrc=r=48000:cl=stereo");
        return;
    }
    // An input of its own is read for its sound alone: the encoder's first
    // look at the file, which decodes pictures to learn about them, decodes
    // its key frames only, as none of its pictures is used.
    if (a.ownInput)
        c.Add("-skip_frame").Add("nokey");
    c.Add("-i").Add(a.source);
}

// The output options of one chapter; `map` selects its stream when not empty.
void AddAudioOutput(CommandBuilder& c, const AudioEncodeArgs& a, const std::string& map)
{
    const bool silent = a.audioStream < 0;
    if (!map.empty())
        c.Add("-map").Add(map);
    c.Add("-vn").Add("-acodec").Add("ac3").Add("-b:a").Add(Kbps(AudioBitrateKbps(a.bitrateSetting)));
    c.Add("-ac").Add(std::to_string(silent ? 2 : a.channels)).Add("-ar").Add("48000");
    const std::string pad = a.padLimitSeconds > 0 ? "apad=pad_dur=" + Fmt("%g", a.padLimitSeconds) : "apad";
    c.Add("-af").Add("volume=" + VolumeFilterValue(a.volumePercent) + "," + SoundPlacement(a) + pad);
    c.Add("-t").Add(Fmt("%.3f", a.durationSeconds));
    c.Add("-threads").Add("2");
    c.Add("-f").Add("ac3");
    c.Add(a.output);
}
} // namespace

ConsoleCommand AudioEncodeCommand(const AudioEncodeArgs& a)
{
    CommandBuilder c(a.encoder);
    c.Add("-y");
    AddAudioInput(c, a);
    AddAudioOutput(c, a, a.audioStream < 0 ? "" : "0:" + std::to_string(a.audioStream));
    return c.command;
}

ConsoleCommand AudioEncodeBatchCommand(const std::vector<AudioEncodeArgs>& chapters)
{
    CommandBuilder c(chapters.empty() ? std::filesystem::path() : chapters.front().encoder);
    c.Add("-y");
    for (const AudioEncodeArgs& a : chapters)
        AddAudioInput(c, a);
    for (size_t i = 0; i < chapters.size(); ++i) {
        const AudioEncodeArgs& a = chapters[i];
        AddAudioOutput(c, a, std::to_string(i) + ":" + std::to_string(a.audioStream < 0 ? 0 : a.audioStream));
    }
    return c.command;
}

ConsoleCommand VideoEncodeBatchCommand(const std::vector<VideoEncodeArgs>& chapters,
                                       const std::vector<AudioEncodeArgs>& sound)
{
    CommandBuilder c(chapters.empty() ? std::filesystem::path() : chapters.front().encoder);
    c.Add("-y");
    for (const VideoEncodeArgs& a : chapters)
        AddVideoInput(c, a);
    // A chapter's sound comes from its video's input, or from one more.
    std::vector<std::string> soundMaps(chapters.size());
    size_t inputs = chapters.size();
    for (size_t i = 0; i < chapters.size() && i < sound.size(); ++i) {
        if (sound[i].output.empty())
            continue;
        if (sound[i].audioStream < 0 || sound[i].ownInput) {
            AddAudioInput(c, sound[i]);
            soundMaps[i] = std::to_string(inputs++) + ":" + std::to_string(std::max(0, sound[i].audioStream));
        } else {
            soundMaps[i] = std::to_string(i) + ":" + std::to_string(sound[i].audioStream);
        }
    }
    // Alone, the encoder takes the source's one video stream by itself; here
    // each output names it, leaving out pictures attached as cover art.
    for (size_t i = 0; i < chapters.size(); ++i)
        AddVideoOutput(c, chapters[i], std::to_string(i) + ":V");
    for (size_t i = 0; i < chapters.size(); ++i) {
        if (!soundMaps[i].empty())
            AddAudioOutput(c, sound[i], soundMaps[i]);
    }
    return c.command;
}

ConsoleCommand JoinCommand(const std::filesystem::path& concatenator, const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output)
{
    CommandBuilder c(concatenator);
    for (const auto& in : inputs)
        c.Add(in);
    c.command.outputFile = Wide(output);
    return c.command;
}

ConsoleCommand MultiplexCommand(const std::filesystem::path& multiplexer, const std::filesystem::path& video, const std::filesystem::path& audio, const std::filesystem::path& output)
{
    CommandBuilder c(multiplexer);
    c.Add("-f").Add("8").Add("--vbr").Add("-o").Add(output).Add(video).Add(audio);
    return c.command;
}

ConsoleCommand MenuMusicCommand(const std::filesystem::path& encoder, const std::filesystem::path& music, int bitrateSetting, int volumePercent,
                             const std::filesystem::path& output)
{
    CommandBuilder c(encoder);
    c.Add("-y").Add("-i").Add(music).Add("-vn");
    c.Add("-acodec").Add("ac3").Add("-b:a").Add(Kbps(AudioBitrateKbps(bitrateSetting)));
    c.Add("-ac").Add("2").Add("-ar").Add("48000");
    c.Add("-af").Add("volume=" + VolumeFilterValue(volumePercent));
    c.Add("-threads").Add("2").Add("-f").Add("ac3");
    c.Add(output);
    return c.command;
}

ConsoleCommand MenuStillCommand(const MenuStillArgs& a)
{
    CommandBuilder c(a.encoder);
    c.Add("-y").Add("-loop").Add("1").Add("-i").Add(a.picture).Add("-vframes").Add("4");
    c.Add("-vf").Add("scale=" + std::to_string(a.width) + ":" + std::to_string(a.height));
    c.Add("-r").Add(a.pal ? "25" : "30000/1001");
    c.Add("-bufsize").Add("1835008").Add("-packetsize").Add("2048").Add("-muxrate").Add("10080000");
    c.Add("-aspect").Add(a.wide ? "16:9" : "4:3");
    // The finest quantiser wherever the picture allows it. The buffer model,
    // started at this fill, makes the encoder coarsen a picture whose first
    // frame would not reach the multiplexer's buffer in time (a detailed photo);
    // the non-linear quantiser reaches far enough for any picture to fit.
    c.Add("-f").Add("mpeg2video").Add("-qmin").Add("1").Add("-qmax").Add("28").Add("-q:v").Add("1");
    c.Add("-non_linear_quant").Add("1").Add("-rc_init_occupancy").Add("600000");
    c.Add("-minrate").Add("8000k").Add("-b:v").Add("8000k").Add("-maxrate").Add("8000k");
    c.Add("-t").Add(Fmt("%g", kMenuStillSeconds));
    c.Add(a.output);
    return c.command;
}

ConsoleCommand SubpictureCommand(const std::filesystem::path& spumux, const std::filesystem::path& menuXml, const std::filesystem::path& input, const std::filesystem::path& output)
{
    CommandBuilder c(spumux);
    c.Add("-m").Add("dvd").Add(menuXml);
    c.command.inputFile = Wide(input);
    c.command.outputFile = Wide(output);
    return c.command;
}

ConsoleCommand AuthoringCommand(const std::filesystem::path& dvdauthor, const std::filesystem::path& authoringXml,
                                const std::filesystem::path& dvdFolder)
{
    CommandBuilder c(dvdauthor);
    // Given before the file, the folder takes the place of the file's own "dest".
    c.Add("-o").Add(dvdFolder).Add("-x").Add(authoringXml);
    return c.command;
}
