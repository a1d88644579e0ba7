#include "support/conversion/conversion_run.h"
#include "support/v1_controller_writer.h"
#include "support/v1_fixture_writer.h"
#include "support/v1_show_writer.h"
#include "support/v1_timeline_writer.h"
#include "support/v1_trigger_writer.h"

#include <gtest/gtest.h>

#include <functional>

// Until a component has its converter, a conversion that leaves its records out says so in
// the Errors pane, with the count, and still completes.

namespace {

constexpr uint16_t version = 454;

// A record block: the count, then each record as the writer writes it.
template <class Values>
std::string block(const std::vector<Values> &records,
                  const std::function<void(V1Test::ShowBytes &, const Values &)> &write)
{
    V1Test::ShowBytes b(version);
    b.u16(static_cast<uint16_t>(records.size()));
    for (const Values &record : records)
        write(b, record);
    return b.data();
}

V1Test::TriggerRecord trigger(uint16_t id)
{
    V1Test::TriggerRecord t;
    t.id = id;
    t.number = id;
    t.sortValue = id;
    t.type = 1;
    t.mask = V1Test::MaskValues::everything();
    return t;
}

V1Test::TimelineValues timeline(uint16_t id)
{
    V1Test::TimelineValues t;
    t.id = id;
    t.number = id + 1u;
    return t;
}

template <class Values>
std::vector<Values> records(std::initializer_list<uint16_t> ids, Values (*make)(uint16_t))
{
    std::vector<Values> result;
    for (uint16_t id : ids)
        result.push_back(make(id));
    return result;
}

} // namespace

TEST(ComponentsNotConvertedYet, TimelinesAreListedWithTheirCountAndTriggersConvert)
{
    TestSupport::ConversionRun run;
    const std::string show = V1Test::V1ShowWriter::showWithBlocks(
        version,
        {{"triggers",
          block<V1Test::TriggerRecord>(records({1, 2, 3}, &trigger), &V1Test::writeTrigger)},
         {"timelines",
          block<V1Test::TimelineValues>(records({0, 4}, &timeline), &V1Test::writeTimeline)}});
    ASSERT_TRUE(run.convert(show));
    EXPECT_EQ(QStringList{QStringLiteral("Not converted yet: timelines (2 records)")},
              run.errorLines());

    // The conversion still completes into a project that saves and opens again, with the
    // triggers.
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_TRUE(run.package().object(0, 0).hasObject());
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3}), run.package().objectIds(16));
}

TEST(ComponentsNotConvertedYet, AnEmptyShowListsNothing)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(version).data()));
    EXPECT_EQ(QStringList(), run.errorLines());
}
