// The defaults of the job sink's base class: the outside burning module's
// events answered by the sink's own operations, progress as a percentage, and
// the cancel flag.
#include "core/burn_event_sink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Overrides only the answers an event is expected to reach.
class AnsweringSink : public IBurnEventSink {
public:
    BOOL keepWaiting = TRUE;
    BOOL erase = TRUE;
    std::vector<int> percents;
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
    void OnPercent(int percent) override { percents.push_back(percent); }
};

TEST(BurnEventSink, EachEventCodeIsAnsweredByItsOperation)
{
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
        AnsweringSink sink;
        sink.keepWaiting = c.keepWaiting;
        sink.erase = c.erase;
        if (c.cancelled)
            sink.RequestCancel();
        EXPECT_EQ(sink.OnEvent(c.code, c.p1, 7, 9), c.answer) << c.what;
        EXPECT_EQ(sink.percents, c.percents) << c.what;
        EXPECT_EQ(sink.asked, c.asked) << c.what;
        // No event changes the cancel flag.
        EXPECT_EQ(sink.IsCancelled(), c.cancelled) << c.what;
    }
}

TEST(BurnEventSink, ProgressIsTheTruncatedPercentageAndResetCancelClearsTheFlag)
{
    AnsweringSink sink;
    EXPECT_EQ(sink.OnProgress(1, 3), 0);
    EXPECT_EQ(sink.OnProgress(999, 1000), 0);
    EXPECT_EQ(sink.OnProgress(5, 0), 0);
    EXPECT_EQ(sink.OnProgress(1ull << 40, 1ull << 40), 0);
    EXPECT_EQ(sink.percents, (std::vector<int>{33, 99, 0, 100}));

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
