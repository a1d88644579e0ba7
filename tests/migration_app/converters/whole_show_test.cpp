#include "interface/interface_streamers.h"
#include "migration_app/converters/converter_helper.h"
#include "support/conversion/conversion_run.h"
#include "support/conversion/large_show_generator.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

// The whole show at a twentieth of the benchmark's size: every converter runs, every record
// the generator wrote arrives in the package, and the Errors pane holds exactly the lines of
// the faults the generator planted.

namespace {

class WholeShowConversion : public ::testing::Test
{
protected:
    // What the tool loads at start-up.
    void SetUp() override
    {
        ConverterHelper::initialise();
        Interface::registerStreamers();
    }
};

} // namespace

TEST_F(WholeShowConversion, EveryRecordArrivesAndOnlyThePlantedFaultsAreReported)
{
    const TestSupport::LargeShow show =
        TestSupport::generateLargeShow(TestSupport::LargeShowSize::twentieth());

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(show.bytes));
    EXPECT_EQ(show.expectedErrorLines.join(QLatin1Char('\n')),
              run.errorLines().join(QLatin1Char('\n')));
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_EQ(show.expectedCounts(), show.countsIn(run.package()));

    // A second conversion in the same process starts from nothing the first one left.
    run.clearLines();
    ASSERT_TRUE(run.convert(show.bytes, QStringLiteral("Again.kop")));
    EXPECT_EQ(show.expectedErrorLines.join(QLatin1Char('\n')),
              run.errorLines().join(QLatin1Char('\n')));
    ASSERT_TRUE(run.saveAndReopen(QStringLiteral("Again.ko2")));
    EXPECT_EQ(show.expectedCounts(), show.countsIn(run.package()));
}
