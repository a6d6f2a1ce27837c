// Still frames of a video file through the encoder program, without a window:
// a few frames at a time into a scratch folder of their own, black frames
// skipped, the rest copied to the caller's files; runs that met only black
// frames are repeated one second further on.
#pragma once

#include "core/console_process.h"
#include "platform/graphics/surface.h"
#include "platform/media/video_probe.h"
#include "platform/system/com.h"
#include "platform/system/types.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

class FrameCapture {
public:
    // Ten encoder runs at most for one request.
    static constexpr int kDepthLimit = 10;
    // An encoder that prints nothing for this long is taken to hang and is ended.
    static constexpr DWORD kDefaultStallLimitMs = 60000;

    explicit FrameCapture(std::filesystem::path encoder) : m_encoder(std::move(encoder)) {}

    // E_FAIL at the depth limit or when no frame could be copied, E_INVALIDARG
    // for a null file or output list or a count below 1, E_ACCESSDENIED when an
    // output cannot be written (earlier outputs stay). `size`, when given with a
    // width of 0 or less, receives the picture size the video shows at.
    HRESULT CaptureFrames(const wchar_t* file, const wchar_t* const* outputs, int count, float start, SIZE* size,
                          int depth, int limit);

    void SetStallLimit(DWORD milliseconds) { m_stallLimitMs = milliseconds; }
    const std::filesystem::path& Encoder() const { return m_encoder; }
    // Encoder runs since construction, and the command of the last one.
    int RunCount() const { return m_runs; }
    // Passes since construction: the first try of each request and each
    // repetition later in the file. A pass runs the encoder once, or twice
    // when black frames leave the first run short.
    int PassCount() const { return m_passes; }
    const std::wstring& LastCommand() const { return m_lastCommand; }

private:
    // What tells one content of a file from another.
    struct FileStamp {
        bool known = false;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed{};
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp StampOf(const std::filesystem::path& file);
    // The last file's probe is kept while the file stays as it was, so later
    // grabs of it (and a request's repetitions) need not read its headers anew.
    // A caller takes it out while it works with it and puts it back after.
    std::unique_ptr<VideoProbe> TakeProbe(const std::filesystem::path& file, const FileStamp& stamp);
    void KeepProbe(const std::filesystem::path& file, const FileStamp& stamp, std::unique_ptr<VideoProbe> probe);

    // Runs the encoder to its end (or ends it when it stalls); true when it
    // ended by itself with success.
    bool RunEncoder(const ConsoleCommand& command);

    std::filesystem::path m_encoder;
    DWORD m_stallLimitMs = kDefaultStallLimitMs;
    int m_runs = 0;
    int m_passes = 0;
    std::wstring m_lastCommand;
    std::mutex m_probeLock;
    std::unique_ptr<VideoProbe> m_probe;
    std::filesystem::path m_probeFile;
    FileStamp m_probeStamp;
};

// The frames looked at for `count` outputs at most: `count` when above 4, else
// twice as many.
int FramesToExamine(int count);

// The encoder's command: `frames` frames of `file` from the frame at `where`
// on, past the first `skipped` of them, upright and with square pixels, as
// numbered JPEG files in `folder`. Pictures whose pixels are square already
// are written at their own size, unscaled.
ConsoleCommand MakeCaptureCommand(const std::filesystem::path& encoder, const std::filesystem::path& file,
                                  const FrameLocation& where, bool squarePixels, int frames,
                                  const std::filesystem::path& folder, int skipped = 0);

// Seconds as "%f" writes them in the C locale ("2.000000"), whatever the
// process's locale says.
std::wstring FormatSeconds(double seconds);

// Whether a picture's ten sample blocks are all dark: every byte of the 16x16
// byte blocks is 10 or less. `bits` are `rows` rows of `rowBytes` bytes.
bool IsBlackBitmap(const BYTE* bits, size_t rowBytes, size_t rows);
// The picture file as 24-bit rows padded to four bytes, tested as above; a
// file that cannot be read is not black.
bool IsBlackFrame(const std::filesystem::path& frame);
bool IsBlackPicture(const Surface& picture);
