/*
 * Checks how a timeline keeps its flags. Each flag has an id and a time, both unique, and the
 * index point at that time records which flag sits there. Creating or moving a flag records a
 * request word for each time it touches in the Operations collector. Names are kept apart from
 * flags, so a name can exist without a flag. Each test ends by expecting indexDifference to report
 * nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "programming/timeline.h"
#include "timeline_test_support.h"

namespace {

using TimelineTest::elementOn;
using TimelineTest::indexDifference;
using TimelineTest::Operations;

// The all-ones id. Passed to createFlag, it asks for a new id, and createFlag also returns it when
// it refuses.
constexpr std::uint32_t none = 0xFFFFFFFFu;

class TimelineFlags : public ::testing::Test
{
protected:
    Timeline timeline = TimelineTest::timelineOf(60000);
    Operations operations;
};

TEST_F(TimelineFlags, CreatingRoundsTheTimeAndRefusesATakenOne)
{
    // 1234 is rounded down to 1230, so the later request for 1235 lands on the same time and is
    // refused.
    EXPECT_EQ(0u, timeline.createFlag(1234, none, operations));
    EXPECT_EQ(1230, timeline.getFlagTime(0));
    EXPECT_EQ(0u, timeline.getFlagId(1230));
    EXPECT_TRUE(operations.contains(0x20000000u | 1230));
    EXPECT_EQ(none, timeline.createFlag(1235, none, operations));
    EXPECT_EQ(1u, timeline.getFlagTimes().size());
    EXPECT_EQ("", indexDifference(timeline));
}

TEST_F(TimelineFlags, NewIdsFollowTheHighest)
{
    // An explicit id is taken as given. With none, the new id is one above the highest in use (7 +
    // 1 = 8), not the lowest free one.
    EXPECT_EQ(7u, timeline.createFlag(5000, 7, operations));
    EXPECT_EQ(0u, timeline.createFlag(1000, 0, operations));
    EXPECT_EQ(8u, timeline.createFlag(9000, none, operations));
    EXPECT_EQ(none, timeline.createFlag(2000, 7, operations)) << "an id in use";
    EXPECT_EQ(none, timeline.getFlagId(2000));
    EXPECT_EQ("", indexDifference(timeline));
}

TEST_F(TimelineFlags, MovingOntoAnotherFlagIsRefused)
{
    timeline.createFlag(1000, 0, operations);
    timeline.createFlag(5000, 7, operations);
    EXPECT_FALSE(timeline.setFlagTime(0, 5000, operations));
    EXPECT_EQ(1000, timeline.getFlagTime(0));
    EXPECT_EQ(5000, timeline.getFlagTime(7));
    EXPECT_EQ(0u, timeline.timelinePoint(1000)->flagId);
    EXPECT_EQ(7u, timeline.timelinePoint(5000)->flagId);

    EXPECT_FALSE(timeline.setFlagTime(3, 2000, operations)) << "no such flag";

    operations.clear();
    // 2008 rounds down to 2000. The point at 1000 goes away with the flag, and both the old and
    // the new time are requested.
    EXPECT_TRUE(timeline.setFlagTime(0, 2008, operations));
    EXPECT_EQ(2000, timeline.getFlagTime(0));
    EXPECT_EQ(nullptr, timeline.timelinePoint(1000));
    EXPECT_EQ((std::set<std::uint32_t>{0x20000000u | 1000, 0x20000000u | 2000}),
              operations.words());
    EXPECT_EQ("", indexDifference(timeline));
}

TEST_F(TimelineFlags, NamesAndDeletion)
{
    TimelineTest::place(timeline, elementOn({TimelineTest::rowA}), 0, 3000);
    timeline.createFlag(3000, none, operations);
    timeline.setFlagName(0, QStringLiteral("Chorus"));
    EXPECT_EQ(QStringLiteral("Chorus"), timeline.getFlagName(0));
    // An empty name erases the entry rather than storing an empty string, and a name can be set
    // for an id that has no flag.
    timeline.setFlagName(0, QString());
    EXPECT_TRUE(timeline.getFlagNames().empty());
    timeline.setFlagName(0, QStringLiteral("Verse"));
    timeline.setFlagName(9, QStringLiteral("Kept without a flag"));
    EXPECT_EQ(QStringLiteral("Kept without a flag"), timeline.getFlagName(9));

    EXPECT_TRUE(timeline.deleteFlag(0, operations));
    EXPECT_EQ(QString(), timeline.getFlagName(0));
    EXPECT_EQ(none, timeline.getFlagId(3000));
    EXPECT_EQ(Timeline::NoTime, timeline.getFlagTime(0));
    // The element still ends there.
    ASSERT_NE(nullptr, timeline.timelinePoint(3000));
    // Only the flag id on the surviving point is cleared.
    EXPECT_EQ(TimelinePoint::None, timeline.timelinePoint(3000)->flagId);
    EXPECT_FALSE(timeline.deleteFlag(0, operations));
    EXPECT_EQ("", indexDifference(timeline));
}

} // namespace
