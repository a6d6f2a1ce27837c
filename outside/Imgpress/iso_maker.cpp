// Imgpress: the disc-image module. It runs genisoimage with the arguments it was
// given and copies the image into the caller's stream as it comes.
#include "interfaces/iso_maker.h"

#include "interfaces/burn_event_sink.h"
#include "outside/common/counted_interface.h"
#include "outside/common/genisoimage_run.h"

#include <string>
#include <vector>

namespace {

// Index 0 is skipped as the program's own name, so at least one real argument is required. A null
// entry rejects the whole call and keeps the earlier arguments and log file.
class CIsoMaker final : public CountedInterface<IIsoMaker> {
public:
    HRESULT Reserved1(void*) override { return E_NOTIMPL; }
    HRESULT Reserved2(void*) override { return E_NOTIMPL; }

    HRESULT SetArguments(int count, const char* const* arguments) override
    {
        if (count < 2 || !arguments)
            return E_INVALIDARG;
        std::vector<std::string> taken;
        for (int i = 1; i < count; ++i) {
            if (!arguments[i])
                return E_INVALIDARG;
            taken.emplace_back(arguments[i]);
        }
        m_logFile.clear();
        // The value after each "-log-file" is taken, so with two of them the later wins. A
        // "-log-file" given as the last argument is not read.
        for (size_t i = 0; i + 1 < taken.size(); ++i)
            if (taken[i] == "-log-file")
                m_logFile = taken[i + 1];
        // Names are UTF-8 here; without this genisoimage guesses from the locale.
        taken.insert(taken.begin(), {"-input-charset", "utf-8"});
        m_arguments = std::move(taken);
        return S_OK;
    }

    HRESULT WriteImage(ISequentialStream* output, IProgress* progress) override
    {
        if (!output || m_arguments.empty())
            return E_INVALIDARG;
        GenisoimageRun run;
        if (!run.Start(m_arguments, m_logFile))
            return E_FAIL;
        auto cancelled = [progress] { return progress && progress->QueryCancel(); };
        std::vector<char> block(1 << 20);
        // Starts below zero so the first percent, even 0, is reported. After that only rises are
        // passed on, so the caller sees values that never go down.
        int reported = -1;
        for (;;) {
            // One 1 MiB buffer is reused for every read. A negative count ends the write with
            // E_ABORT, and zero ends the image. Without a progress object the run is never
            // cancelled.
            long n = run.Read(block.data(), block.size(), cancelled);
            if (n < 0)
                return E_ABORT;
            if (n == 0)
                break;
            ULONG written = 0;
            HRESULT hr = output->Write(block.data(), static_cast<ULONG>(n), &written);
            // A short write counts as failure. The process is killed and the stream's own error is
            // returned, or E_FAIL when the stream reported success.
            if (FAILED(hr) || written != static_cast<ULONG>(n)) {
                run.Kill();
                return FAILED(hr) ? hr : E_FAIL;
            }
            int percent = run.Percent();
            if (progress && percent > reported) {
                reported = percent;
                progress->OnProgress(static_cast<std::uint64_t>(percent), 100);
            }
        }
        if (!run.Finish())
            return E_FAIL;
        if (progress)
            progress->OnProgress(100, 100);
        return S_OK;
    }

private:
    std::vector<std::string> m_arguments;
    std::string m_logFile;
};

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllCreateObject(const IID* iid, void** out)
{
    if (!iid || !out)
        return E_POINTER;
    *out = nullptr;
    if (*iid != IID_IIsoMaker)
        return E_NOINTERFACE;
    *out = static_cast<IIsoMaker*>(new CIsoMaker);
    return S_OK;
}
