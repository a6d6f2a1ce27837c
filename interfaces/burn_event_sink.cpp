/*
 * Gives IBurnEventSink its default behaviour. The cancel flag is an atomic that QueryCancel and
 * IsCancelled read, RequestCancel sets and ResetCancel clears, and both progress paths end in
 * OnPercent.
 */
#include "interfaces/burn_event_sink.h"

#include "platform/system/format.h"
#include "platform/system/process_info.h"

BOOL IBurnEventSink::QueryCancel()
{
    return m_cancelled.load() ? TRUE : FALSE;
}

HRESULT IBurnEventSink::OnProgress(std::uint64_t done, std::uint64_t total)
{
    int percent = 0;
    // The percentage is an integer and is truncated: 1 of 3 done gives 33.
    if (total > 0)
        percent = static_cast<int>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
    OnPercent(percent);
    return 0;
}

BOOL IBurnEventSink::OnInsertDisc() { return TRUE; }
BOOL IBurnEventSink::OnDiscNotEmpty() { return TRUE; }
void IBurnEventSink::OnPercent(int) {}
void IBurnEventSink::OnFinished(HRESULT) {}
void IBurnEventSink::OnMessage(const wchar_t*, UINT) {}
void IBurnEventSink::ResetCancel() { m_cancelled.store(false); }
void IBurnEventSink::OnStep(int, BOOL) {}
void IBurnEventSink::OnStatusText(const wchar_t*) {}
bool IBurnEventSink::IsCancelled() { return m_cancelled.load(); }

int IBurnEventSink::OnEvent(int code, int p1, int p2, int p3)
{
    switch (code) {
    case EVT_INSERT_DISC:
        // The two disc questions return the overridable answers, which are TRUE by default.
        return OnInsertDisc();
    case EVT_DISC_NOT_EMPTY:
        return OnDiscNotEmpty();
    case EVT_PROGRESS:
        OutputDebugStringW(FormatW(L" progress: %ld,%ld,%ld\n", static_cast<long>(p1), static_cast<long>(p2),
                                   static_cast<long>(p3)).c_str());
        // The outside module's first argument is taken as the percentage, and the call then
        // answers 1.
        OnPercent(p1);
        return 1;
    case EVT_QUERY_CANCEL:
        return QueryCancel();
    // Unknown codes are only logged to the debugger and are answered with 1.
    default:
        OutputDebugStringW(FormatW(L" Event: %ld,%ld,%ld,%ld\n", static_cast<long>(code), static_cast<long>(p1),
                                   static_cast<long>(p2), static_cast<long>(p3)).c_str());
        return 1;
    }
}
