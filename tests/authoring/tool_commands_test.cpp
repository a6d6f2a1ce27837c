/*
 * Checks, whole or by telling pieces, the command lines built for the outside tools that make a
 * disc: chapter video and sound encodes alone and batched several to a run, then joining,
 * multiplexing, track extraction, menu sound and stills, subpictures and authoring. Each test
 * fills an args struct, builds a ConsoleCommand and compares its text as Text renders it.
 * PalChapter is the baseline that most video tests change one field of. The batch tests take a
 * chapter's single-run command as reference, so batched options must match it except where input
 * indexes differ.
 */
#include "authoring/tool_commands.h"

#include "platform/system/utf8.h"

#include <gtest/gtest.h>

namespace {
// ToString gives wide text; converting it lets tests compare against narrow literals and print the
// command when a check fails.
std::string Text(const ConsoleCommand& c)
{
    return WideToUtf8(c.ToString());
}

// A 4:3 PAL chapter with two encoder threads; its source path holds a space, so the command quotes
// it.
VideoEncodeArgs PalChapter()
{
    VideoEncodeArgs a;
    a.encoder = "/p/ffmpeg";
    a.source = "/media/my clip.mp4";
    // The 25, 576, 720 and 12 reappear in the command as fps=25, scale=720:576 and -g 12.
    a.format = {25.0f, 576, 720, 12, TvStandard::Pal, false};
    a.geometry = ComputeFrameGeometry(576, 720, false, 640, 480);
    // Setting 4 comes out as 5950k for the minimum, maximum and average rate.
    a.bitrateSetting = 4;
    a.threads = 2;
    a.output = "/w/1.1.m2v";
    return a;
}

TEST(ToolCommands, VideoEncodeByProfile)
{
    const char* base = "/p/ffmpeg -y -i \"/media/my clip.mp4\" -vcodec mpeg2video -vf fps=25,scale=720:576 -r 25 -g 12 "
                       "-bufsize 1835008 -packetsize 2048 -muxrate 10080000 -aspect 4:3 -minrate 5950k -maxrate 5950k "
                       "-b:v 5950k -precmp 2 -subcmp 8 ";
    // -an keeps sound out of the video file; sound is encoded by separate commands.
    const char* tail = "-psnr -an -threads 2 -fflags +genpts -f mpeg2video /w/1.1.m2v";
    // The profile as the file stores it; 9 names none.
    const std::pair<int, std::string> cases[] = {
        {0, "-mbd 1 -sws_flags fast_bilinear "},
        {1, "-cmp 1 -mbcmp 8 -sws_flags bilinear+accurate_rnd "},
        {2, "-mbcmp 8 -cmp 1 -sws_flags lanczos+accurate_rnd -mbd 2 "},
        {3, "-mbcmp 8 -cmp 1 -sws_flags spline+accurate_rnd -trellis 1 -mbd 2 "},
        {9, ""},
    };
    for (const auto& [profile, options] : cases) {
        VideoEncodeArgs a = PalChapter();
        // An out-of-range profile adds nothing between base and tail, as the last case expects.
        a.profile = static_cast<EncodingProfile>(profile);
        EXPECT_EQ(Text(VideoEncodeCommand(a)), std::string(base) + options + tail) << profile;
    }
}

// A batch run lists all inputs first, then one mapped output per chapter.
TEST(ToolCommands, AudioOfSeveralChaptersInOneRunHasEachChaptersOwnOutput)
{
    AudioEncodeArgs sound;
    sound.encoder = "/p/ffmpeg";
    sound.source = "/media/a b.mp4";
    sound.audioStream = 2;
    sound.channels = 6;
    sound.bitrateSetting = 2;
    sound.durationSeconds = 3.04;
    sound.output = "/w/1.1.ac3";
    AudioEncodeArgs silent = sound;
    silent.audioStream = -1;
    silent.durationSeconds = 1.5;
    silent.output = "/w/1.2.ac3";
    // The silent chapter adds a generated silence input after the source, so it maps 1:0 and is
    // stereo though channels says 6; setting 2 is 256k and durations print with three decimals.
    EXPECT_EQ(Text(AudioEncodeBatchCommand({sound, silent})),
              "/p/ffmpeg -y -i \"/media/a b.mp4\" -f lavfi -i anullsrc=r=48000:cl=stereo "
              "-map 0:2 -vn -acodec ac3 -b:a 256k -ac 6 -ar 48000 -af volume=1,apad -t 3.040 -threads 2 -f ac3 /w/1.1.ac3 "
              "-map 1:0 -vn -acodec ac3 -b:a 256k -ac 2 -ar 48000 -af volume=1,apad -t 1.500 -threads 2 -f ac3 /w/1.2.ac3");
    // Each output carries what the chapter's own run gives it.
    const std::string alone = Text(AudioEncodeCommand(sound));
    // Reversing the chapters renumbers the inputs, so only the part from -vn on, which holds no
    // input index, must match the single-chapter command.
    EXPECT_NE(Text(AudioEncodeBatchCommand({silent, sound})).find(alone.substr(alone.find("-vn"))), std::string::npos);
}

TEST(ToolCommands, VideoOfSeveralChaptersInOneRunHasEachChaptersOwnOutput)
{
    VideoEncodeArgs first = PalChapter();
    // The first chapter's decoder thread count goes before all inputs, as the expected prefix
    // shows.
    first.decoderThreads = 1;
    VideoEncodeArgs second = PalChapter();
    second.source = "/media/b.mkv";
    second.wide = true;
    second.threads = 1;
    second.output = "/w/1.2.m2v";
    const std::string text = Text(VideoEncodeBatchCommand({first, second}));
    // rfind(x, 0) == 0 tests that the text starts with x; the second source has no space, so it is
    // not quoted.
    EXPECT_EQ(text.rfind("/p/ffmpeg -y -threads 1 -i \"/media/my clip.mp4\" -i /media/b.mkv -vcodec mpeg2video ", 0), 0u)
        << text;
    // Each output carries what the chapter's own run gives it, and takes the
    // video of its own input only.
    for (const auto& [chapter, map] : {std::pair{first, " -map 0:V "}, std::pair{second, " -map 1:V "}}) {
        const std::string alone = Text(VideoEncodeCommand(chapter));
        // The single run's options from -vcodec to its end, output path included.
        const std::string options = alone.substr(alone.find(" -vcodec"));
        // Dropping the last word, the output path, leaves the spot where the batch puts -map for
        // this chapter's own input before the same output.
        const size_t at = text.find(options.substr(0, options.rfind(' ')) + map + chapter.output.string());
        EXPECT_NE(at, std::string::npos) << text;
    }

    // With the sound of the first from its own input, and silence for the second.
    AudioEncodeArgs sound;
    sound.encoder = "/p/ffmpeg";
    sound.source = first.source;
    sound.audioStream = 1;
    sound.bitrateSetting = 2;
    sound.durationSeconds = 3;
    sound.output = "/w/1.1.ac3";
    AudioEncodeArgs silent = sound;
    silent.audioStream = -1;
    silent.output = "/w/1.2.ac3";
    // Sound outputs join the video run: the silence input is numbered after both video inputs, so
    // it is input 2.
    const std::string both = Text(VideoEncodeBatchCommand({first, second}, {sound, silent}));
    EXPECT_EQ(both.rfind("/p/ffmpeg -y -threads 1 -i \"/media/my clip.mp4\" -i /media/b.mkv -f lavfi -i "
                         "anullsrc=r=48000:cl=stereo -vcodec mpeg2video ", 0), 0u)
        << both;
    // Sound outputs follow the last video output, and the first chapter's sound reuses input 0,
    // its own video input, at stream 1.
    EXPECT_NE(both.find(" /w/1.2.m2v -map 0:1 -vn -acodec ac3 -b:a 256k -ac 2 -ar 48000 -af volume=1,apad -t 3.000 "
                        "-threads 2 -f ac3 /w/1.1.ac3 -map 2:0 -vn "),
              std::string::npos)
        << both;
    // A transport stream's sound is read through an input of its own, which
    // keeps its picture's clock at its first picture; that input's pictures
    // are looked at by their key frames only.
    AudioEncodeArgs own = sound;
    own.ownInput = true;
    // ownInput adds a third input, the same file read by key frames only, ahead of the silence,
    // which moves to input 3.
    const std::string apart = Text(VideoEncodeBatchCommand({first, second}, {own, silent}));
    EXPECT_EQ(apart.rfind("/p/ffmpeg -y -threads 1 -i \"/media/my clip.mp4\" -i /media/b.mkv -skip_frame nokey "
                          "-i \"/media/my clip.mp4\" -f lavfi -i anullsrc=r=48000:cl=stereo -vcodec mpeg2video ", 0), 0u)
        << apart;
    EXPECT_NE(apart.find(" -map 0:V /w/1.1.m2v "), std::string::npos) << apart;
    EXPECT_NE(apart.find(" -map 2:1 -vn -acodec ac3 "), std::string::npos) << apart;
    EXPECT_NE(apart.find(" -map 3:0 -vn "), std::string::npos) << apart;
    // A chapter whose sound is made elsewhere gets none here.
    silent.output.clear();
    // An empty output drops both the silence input and the second chapter's sound output.
    const std::string one = Text(VideoEncodeBatchCommand({first, second}, {sound, silent}));
    EXPECT_EQ(one.find("anullsrc"), std::string::npos) << one;
    EXPECT_EQ(one.find("1.2.ac3"), std::string::npos) << one;
}

TEST(ToolCommands, VideoEncodeWithTheDecodersShareOfThreads)
{
    VideoEncodeArgs a = PalChapter();
    // decoderThreads goes before the input, while the encoder's -threads 2 stays after -an.
    a.decoderThreads = 2;
    std::string text = Text(VideoEncodeCommand(a));
    EXPECT_EQ(text.rfind("/p/ffmpeg -y -threads 2 -i \"/media/my clip.mp4\" -vcodec mpeg2video ", 0), 0u) << text;
    EXPECT_NE(text.find(" -an -threads 2 -fflags "), std::string::npos) << text;
    // An unpacked track takes its input rate from sourceRate, placed even ahead of -y.
    a.unpackedTrack = true;
    a.sourceRate = 25;
    a.decoderThreads = 1;
    text = Text(VideoEncodeCommand(a));
    EXPECT_EQ(text.rfind("/p/ffmpeg -r 25 -y -threads 1 -i ", 0), 0u) << text;
}

TEST(ToolCommands, VideoEncodeOfAPieceOfTheChapter)
{
    VideoEncodeArgs a = PalChapter();
    // Start frame 96 at 25 is 3.84 s; seeking a second earlier gives -ss 2.840000, and trim counts
    // 96 in the rate filter's 1/25 time base, so the cut lands at 3.84 s of the chapter times that
    // -copyts keeps.
    a.startFrame = 96;
    a.frames = 96;
    a.output = "/w/1.1.piece2.m2v";
    std::string text = Text(VideoEncodeCommand(a));
    // Decoded from the key frame at or before a second before its start,
    // every picture kept with its time in the whole chapter, so that the
    // picture showing at its start is among them however long it lasts, and
    // the rate filter chooses as for the whole chapter; cut at its first frame.
    EXPECT_EQ(text.rfind("/p/ffmpeg -y -noaccurate_seek -copyts -start_at_zero -ss 2.840000 -i \"/media/my clip.mp4\" ", 0),
              0u)
        << text;
    EXPECT_NE(text.find(" -vf fps=25,trim=start_pts=96,setpts=PTS-STARTPTS,scale=720:576 "), std::string::npos) << text;
    // frames caps the piece at 96 pictures; zero leaves it uncapped.
    EXPECT_NE(text.find(" -fflags +genpts -frames:v 96 -f mpeg2video /w/1.1.piece2.m2v"), std::string::npos) << text;
    // The last piece runs to the source's end.
    a.frames = 0;
    text = Text(VideoEncodeCommand(a));
    EXPECT_EQ(text.find("-frames:v"), std::string::npos) << text;
}

// The input rate is forced from sourceRate and setpts restamps each picture from its index N at
// that rate.
TEST(ToolCommands, VideoEncodeOfAnUnpackedMatroskaTrack)
{
    VideoEncodeArgs a = PalChapter();
    a.source = "/w/mkvtemp";
    a.unpackedTrack = true;
    a.sourceRate = 23.976f;
    a.wide = true;
    a.format = {29.97f, 480, 720, 14, TvStandard::Ntsc, false};
    a.geometry = ComputeFrameGeometry(480, 720, true, 640, 480);
    const std::string text = Text(VideoEncodeCommand(a));
    EXPECT_EQ(text.rfind("/p/ffmpeg -r 24000/1001 -y -i /w/mkvtemp ", 0), 0u) << text;
    // The picture is scaled to 536 wide in a wide NTSC frame and padded to 720 with (720 - 536) /
    // 2 = 92 columns on the left.
    EXPECT_NE(text.find(" -vf setpts=N/(24000/1001*TB),fps=30000/1001,scale=536:480,pad=720:480:92:0 -r 30000/1001 "
                        "-g 14 "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" -aspect 16:9 "), std::string::npos);
    // The single-run command maps the first video stream of its one input.
    EXPECT_NE(text.find(" -map 0:v:0 /w/1.1.m2v"), std::string::npos) << text;
}

// Every rate as its exact fraction, the pictures taken by their times.
TEST(ToolCommands, VideoEncodeAtEachStandardsRate)
{
    // Each float rate is written as its exact fraction, 29.97 as 30000/1001 and 23.976 as
    // 24000/1001, for both NTSC kinds and either value of the last field.
    const std::pair<TitleFormat, const char*> cases[] = {
        {{25.0f, 576, 720, 12, TvStandard::Pal, false}, "-vf fps=25,scale=720:576 -r 25 -g 12 "},
        {{29.97f, 480, 720, 14, TvStandard::Ntsc, false}, "-vf fps=30000/1001,scale=720:480 -r 30000/1001 -g 14 "},
        {{23.976f, 480, 720, 14, TvStandard::Ntsc, true}, "-vf fps=24000/1001,scale=720:480 -r 24000/1001 -g 14 "},
        {{23.976f, 480, 720, 14, TvStandard::NtscFilm, false}, "-vf fps=24000/1001,scale=720:480 -r 24000/1001 -g 14 "},
    };
    for (const auto& [format, options] : cases) {
        VideoEncodeArgs a = PalChapter();
        a.format = format;
        a.geometry = ComputeFrameGeometry(format.height, format.width, false, 640, 480);
        const std::string text = Text(VideoEncodeCommand(a));
        EXPECT_NE(text.find(std::string(" -vcodec mpeg2video ") + options), std::string::npos) << text;
    }
}

// Interlaced pictures kept as they are get coded as fields in their own
// order; made progressive, they are deinterlaced before anything else.
TEST(ToolCommands, VideoEncodeOfInterlacedSources)
{
    // source fills sourceFields and kept fills fields.
    struct {
        FieldOrder source, kept;
        const char* filters;
        const char* fields;
    } cases[] = {
        {FieldOrder::BottomFirst, FieldOrder::BottomFirst, "fps=25,scale=720:576", " -flags +ilme+ildct -top 0"},
        {FieldOrder::TopFirst, FieldOrder::TopFirst, "fps=25,scale=720:576", " -flags +ilme+ildct -top 1"},
        {FieldOrder::TopFirst, FieldOrder::Progressive, "yadif,fps=25,scale=720:576", ""},
        {FieldOrder::Progressive, FieldOrder::Progressive, "fps=25,scale=720:576", ""},
    };
    for (const auto& c : cases) {
        VideoEncodeArgs a = PalChapter();
        a.sourceFields = c.source;
        a.fields = c.kept;
        const std::string text = Text(VideoEncodeCommand(a));
        EXPECT_NE(text.find(std::string(" -vf ") + c.filters + " -r 25 "), std::string::npos) << text;
        // Kept interlacing adds the field flags after the aspect, -top 1 for top field first and 0
        // for bottom.
        EXPECT_NE(text.find(std::string(" -aspect 4:3") + c.fields + " -minrate "), std::string::npos) << text;
    }
}

// Bitrate settings come out as 1 → 128k, 2 → 256k and 7 → 64k, and volumePercent 150 as
// volume=1.5.
TEST(ToolCommands, AudioEncodeCutsAndPadsToTheVideo)
{
    AudioEncodeArgs a;
    a.encoder = "/p/ffmpeg";
    a.source = "/media/a.mp4";
    a.audioStream = 1;
    a.channels = 1;
    a.bitrateSetting = 1;
    a.volumePercent = 150;
    a.durationSeconds = 2.0;
    a.output = "/w/1.2.ac3";
    EXPECT_EQ(Text(AudioEncodeCommand(a)),
              "/p/ffmpeg -y -i /media/a.mp4 -map 0:1 -vn -acodec ac3 -b:a 128k -ac 1 -ar 48000 "
              "-af volume=1.5,apad -t 2.000 -threads 2 -f ac3 /w/1.2.ac3");
    // Stream -1 means silence: a generated stereo input, no -map, and two channels whatever
    // channels says.
    a.audioStream = -1;
    a.bitrateSetting = 7;
    EXPECT_EQ(Text(AudioEncodeCommand(a)),
              "/p/ffmpeg -y -f lavfi -i anullsrc=r=48000:cl=stereo -vn -acodec ac3 -b:a 64k -ac 2 -ar 48000 "
              "-af volume=1.5,apad -t 2.000 -threads 2 -f ac3 /w/1.2.ac3");
    // A length that may be the container's pads only a little past the sound.
    a.audioStream = 1;
    a.durationSeconds = 36003;
    a.padLimitSeconds = 5;
    // pad_dur caps the padding at padLimitSeconds; with zero, apad has no cap.
    EXPECT_EQ(Text(AudioEncodeCommand(a)),
              "/p/ffmpeg -y -i /media/a.mp4 -map 0:1 -vn -acodec ac3 -b:a 64k -ac 1 -ar 48000 "
              "-af volume=1.5,apad=pad_dur=5 -t 36003.000 -threads 2 -f ac3 /w/1.2.ac3");
    // Sound that starts after the picture begins with silence; before it, its
    // lead is cut. Silence has no start of its own.
    a.durationSeconds = 2.0;
    a.padLimitSeconds = 0;
    // Delays turn into samples at 48000: 1.5 s is 72000 and 0.53 s is 25440, while 0.00001 s is
    // under one sample and adds no filter; aresample comes first only when a placement is made.
    const struct {
        int stream;
        double delay;
        const char* filters;
    } placements[] = {
        {1, 1.5, "volume=1.5,aresample=48000,adelay=delays=72000S:all=1,apad"},
        {1, -0.53, "volume=1.5,aresample=48000,atrim=start_sample=25440,apad"},
        {1, 0.00001, "volume=1.5,apad"},
        {-1, 1.5, "volume=1.5,apad"},
    };
    for (const auto& p : placements) {
        a.audioStream = p.stream;
        a.soundDelaySeconds = p.delay;
        const std::string text = Text(AudioEncodeCommand(a));
        EXPECT_NE(text.find(std::string(" -af ") + p.filters + " -t 2.000 "), std::string::npos) << p.delay << ": " << text;
    }
}

// Each tool's text, with paths holding a space quoted and the join and subpicture steps using
// redirection.
TEST(ToolCommands, JoinMultiplexAndMenuTools)
{
    struct {
        ConsoleCommand command;
        const char* text;
    } cases[] = {
        {JoinCommand("/p/cat", {"/w/1.1.m2v", "/w/1.2.m2v"}, "/w/1.0.m2v"), "/p/cat /w/1.1.m2v /w/1.2.m2v > /w/1.0.m2v"},
        {MultiplexCommand("/p/mplex", "/w/1.0.m2v", "/w/1.0.ac3", "/w/title_1.mpg"),
         "/p/mplex -f 8 --vbr -o /w/title_1.mpg /w/1.0.m2v /w/1.0.ac3"},
        {MatroskaExtractCommand("/p/mkvextract", "/m/a b.mkv", 0, "/w/mkvtemp"),
         "/p/mkvextract \"/m/a b.mkv\" tracks 0:/w/mkvtemp"},
        {MenuMusicCommand("/p/ffmpeg", "/m/song.mp3", 2, 100, "/w/background.ac3"),
         "/p/ffmpeg -y -i /m/song.mp3 -vn -acodec ac3 -b:a 256k -ac 2 -ar 48000 -af volume=1 -threads 2 -f ac3 "
         "/w/background.ac3"},
        {SubpictureCommand("/p/spumux", "/w/menu_1.xml", "/w/Menu_1.mpg", "/w/menu_1_d.mpg"),
         "/p/spumux -m dvd /w/menu_1.xml < /w/Menu_1.mpg > /w/menu_1_d.mpg"},
        {AuthoringCommand("/p/dvdauthor", "/w/dvdauthor.xml", "/o/.dvd-1/dvd"),
         "/p/dvdauthor -o /o/.dvd-1/dvd -x /w/dvdauthor.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.command), c.text);
}

TEST(ToolCommands, MenuStillByStandard)
{
    MenuStillArgs a;
    a.encoder = "/p/ffmpeg";
    a.picture = "/w/background_1.png";
    a.output = "/w/background_1.m2v";
    const std::string common = " -bufsize 1835008 -packetsize 2048 -muxrate 10080000";
    const std::string rates = " -f mpeg2video -qmin 1 -qmax 28 -q:v 1 -non_linear_quant 1 -rc_init_occupancy 600000 "
                              "-minrate 8000k -b:v 8000k -maxrate 8000k -t 10 "
                              "/w/background_1.m2v";
    // By default the still is PAL, 720 by 576 at 25 and 4:3; clearing pal and setting wide gives
    // 30000/1001 and 16:9 and uses the given size.
    EXPECT_EQ(Text(MenuStillCommand(a)), "/p/ffmpeg -y -loop 1 -i /w/background_1.png -vframes 4 -vf scale=720:576 "
                                         "-r 25" + common + " -aspect 4:3" + rates);
    a.pal = false;
    a.wide = true;
    a.width = 352;
    a.height = 480;
    EXPECT_EQ(Text(MenuStillCommand(a)), "/p/ffmpeg -y -loop 1 -i /w/background_1.png -vframes 4 -vf scale=352:480 "
                                         "-r 30000/1001" + common + " -aspect 16:9" + rates);
}

TEST(ToolCommands, FileNamesPassThroughUntouched)
{
    // A name full of shell syntax must reach the tool as one argument.
    const char* odd = "/m/$(rm -rf x); \"quoted\" `tick`.mp4";
    AudioEncodeArgs a;
    a.encoder = "/p/ffmpeg";
    a.source = odd;
    a.audioStream = 1;
    a.durationSeconds = 1;
    a.output = "/w/1.1.ac3";
    const ConsoleCommand c = AudioEncodeCommand(a);
    ASSERT_GE(c.args.size(), 4u);
    // The args list, not the display text, is checked: args[3], after the encoder, -y and -i, is
    // the name exactly as given.
    EXPECT_EQ(WideToUtf8(c.args[3]), odd);
}
} // namespace
