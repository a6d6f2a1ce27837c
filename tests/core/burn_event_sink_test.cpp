// The defaults of the job sink's base class: the outside burning module's
// events answered by the sink's own operations, progress as a percentage, and
// the cancel flag.
#include "interfaces/burn_event_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Overrides only the answers an event is expected to reach.
class AnsweringSink : public IBurnEventSink {
public:
    // The answer OnInsertDisc gives. The rows set it to TRUE and to FALSE, so the event's result
    // must follow the operation rather than a fixed value.
    BOOL keepWaiting = TRUE;
    BOOL erase = TRUE;
    std::vector<int> percents;
    // Counts calls to both disc questions together. An expectation of 1 shows exactly one was
    // reached, and 0 shows progress and cancel events reach neither.
    int asked = 0;

    BOOL OnInsertDisc() override
    {
        ++asked;
        return keepWaiting;
    }
    BOOL OnDiscNotEmpty() override
    {
        ++asked;
        return erase;
    }
    // Records each percentage in order. The OnProgress test below reads this list to check the
    // rounding.
    void OnPercent(int percent) override { percents.push_back(percent); }
};

TEST(BurnEventSink, EachEventCodeIsAnsweredByItsOperation)
{
    // Each row names the event code and first parameter passed to OnEvent, the answers the sink's
    // overrides give, whether cancel is requested first, and what must come out. In the
    // unknown-code row both overrides answer FALSE and the flag is set, yet the expected answer is
    // 1 and its parameter 40 is not recorded as a percentage. So an unknown code touches none of
    // them.
    struct Case {
        const char* what;
        int code, p1;
        BOOL keepWaiting, erase;
        bool cancelled;
        int answer;
        std::vector<int> percents;
        int asked;
    } cases[] = {
        {"insert a disc: keep waiting", EVT_INSERT_DISC, 0, TRUE, TRUE, false, 1, {}, 1},
        {"insert a disc: give up", EVT_INSERT_DISC, 0, FALSE, TRUE, false, 0, {}, 1},
        {"not empty: erase", EVT_DISC_NOT_EMPTY, 0, TRUE, TRUE, false, 1, {}, 1},
        {"not empty: keep", EVT_DISC_NOT_EMPTY, 0, TRUE, FALSE, false, 0, {}, 1},
        {"progress", EVT_PROGRESS, 40, TRUE, TRUE, false, 1, {40}, 0},
        {"cancel asked, none", EVT_QUERY_CANCEL, 0, TRUE, TRUE, false, 0, {}, 0},
        {"cancel asked, cancelled", EVT_QUERY_CANCEL, 0, TRUE, TRUE, true, 1, {}, 0},
        {"unknown code", 4711, 40, FALSE, FALSE, true, 1, {}, 0},
    };
    for (const Case& c : cases) {
        // A fresh sink for each row, so answers, counters and the cancel flag never carry over
        // from the row before.
        AnsweringSink sink;
        sink.keepWaiting = c.keepWaiting;
        sink.erase = c.erase;
        // Set before the event. The QueryCancel rows then answer 1 only when the flag is up, since
        // the default QueryCancel reads it.
        if (c.cancelled)
            sink.RequestCancel();
        // The last two parameters are fixed at 7 and 9. For EVT_PROGRESS the first parameter, 40,
        // is what reaches OnPercent.
        EXPECT_EQ(sink.OnEvent(c.code, c.p1, 7, 9), c.answer) << c.what;
        EXPECT_EQ(sink.percents, c.percents) << c.what;
        EXPECT_EQ(sink.asked, c.asked) << c.what;
        // No event changes the cancel flag.
        EXPECT_EQ(sink.IsCancelled(), c.cancelled) << c.what;
    }
}

// Writes down every operation an event reaches, in order.
class RecordingSink : public IBurnEventSink {
public:
    std::vector<std::string> calls;

    // The three answers 5, 3 and 4 are distinct and not 1. The test can then see which operation's
    // answer OnEvent returned, and that it comes back unchanged rather than turned into TRUE.
    BOOL QueryCancel() override
    {
        calls.push_back("QueryCancel");
        return 5;
    }
    BOOL OnInsertDisc() override
    {
        calls.push_back("OnInsertDisc");
        return 3;
    }
    BOOL OnDiscNotEmpty() override
    {
        calls.push_back("OnDiscNotEmpty");
        return 4;
    }
    void OnPercent(int percent) override { calls.push_back("OnPercent " + std::to_string(percent)); }
    // Operations no event should reach record their calls too, so any stray call shows up in the
    // list.
    void OnFinished(HRESULT) override { calls.push_back("OnFinished"); }
    void OnMessage(const wchar_t*, UINT) override { calls.push_back("OnMessage"); }
    void ResetCancel() override { calls.push_back("ResetCancel"); }
    void OnStep(int, BOOL) override { calls.push_back("OnStep"); }
    void OnStatusText(const wchar_t*) override { calls.push_back("OnStatusText"); }
    // Recorded as well. The QueryCancel row expects only "QueryCancel", which shows the event asks
    // that override and never the flag.
    bool IsCancelled() override
    {
        calls.push_back("IsCancelled");
        return false;
    }
};

TEST(BurnEventSink, AnEventReachesOnlyItsOwnOperationAndTheDeveloperSeesProgressAndUnknownCodes)
{
    struct Case {
        int code;
        int answer;
        std::vector<std::string> calls;
        std::string debugLine;
    } cases[] = {
        {EVT_INSERT_DISC, 3, {"OnInsertDisc"}, ""},
        {EVT_DISC_NOT_EMPTY, 4, {"OnDiscNotEmpty"}, ""},
        // A subclass's own cancel answer is the one asked, not the flag.
        {EVT_QUERY_CANCEL, 5, {"QueryCancel"}, ""},
        {EVT_PROGRESS, 1, {"OnPercent -12"}, " progress: -12,34,-56\n"},
        // Codes next to the known ones are unknown: answered 1, nothing reached.
        {EVT_INSERT_DISC - 1, 1, {}, " Event: 1234,-12,34,-56\n"},
        {EVT_INSERT_DISC + 1, 1, {}, " Event: 1236,-12,34,-56\n"},
        {EVT_PROGRESS - 1, 1, {}, " Event: 65534,-12,34,-56\n"},
        {EVT_QUERY_CANCEL + 1, 1, {}, " Event: 65537,-12,34,-56\n"},
        {0, 1, {}, " Event: 0,-12,34,-56\n"},
        {-1, 1, {}, " Event: -1,-12,34,-56\n"},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        // Captured around OnEvent alone. The expected text shows that only progress and unknown
        // codes write a line, and that the line lists the code as given and all three parameters,
        // commas between.
        testing::internal::CaptureStderr();
        int answer = sink.OnEvent(c.code, -12, 34, -56);
        std::string debug = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer) << c.code;
        EXPECT_EQ(sink.calls, c.calls) << c.code;
        EXPECT_EQ(debug, c.debugLine) << c.code;
    }
}

TEST(BurnEventSink, ProgressIsTheTruncatedPercentageAndResetCancelClearsTheFlag)
{
    AnsweringSink sink;
    // Percentages are truncated, never rounded: 1 of 3 gives 33 and 999 of 1000 gives 99. A total
    // of 0 gives 0. Each call returns 0.
    EXPECT_EQ(sink.OnProgress(1, 3), 0);
    EXPECT_EQ(sink.OnProgress(999, 1000), 0);
    EXPECT_EQ(sink.OnProgress(5, 0), 0);
    // 2^40 of 2^40 gives 100, so counts beyond 32 bits are handled.
    EXPECT_EQ(sink.OnProgress(1ull << 40, 1ull << 40), 0);
    EXPECT_EQ(sink.percents, (std::vector<int>{33, 99, 0, 100}));

    // The default QueryCancel follows the flag that RequestCancel raises and ResetCancel lowers.
    EXPECT_FALSE(sink.QueryCancel());
    sink.RequestCancel();
    EXPECT_TRUE(sink.QueryCancel());
    EXPECT_TRUE(sink.IsCancelled());
    sink.ResetCancel();
    EXPECT_FALSE(sink.IsCancelled());
    // The defaults of a sink that overrides nothing.
    IBurnEventSink plain;
    EXPECT_TRUE(plain.OnInsertDisc());
    EXPECT_TRUE(plain.OnDiscNotEmpty());
}

}  // namespace
