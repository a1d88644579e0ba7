/*
 * Checks function conversion end to end: each test builds version-1 show bytes from a functions
 * block and a fixture elements block, converts them with a test fixture library (sometimes one
 * lacking a name), then checks the error lines, the function objects of the saved and reopened
 * package, and the id maps left in the conversion context. The element parameters are what make a
 * show function count as used, so only used functions that the library lacks are reported.
 */
#include "model/fixtures/function.h"
#include "support/conversion/conversion_run.h"
#include "support/v1_fixture_writer.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Functions: the built-in ones the fixture library knows, then the show's own functions the
// library knows, with the maps the fixture step reads.

namespace {

// Every block and show in this file is written with this one version, so the writers all produce
// one format.
constexpr uint16_t version = 454;

std::string functionBlock(const std::vector<V1Test::FunctionValues> &functions)
{
    V1Test::V1ShowWriter writer(version);
    writer.functionBlock(functions);
    return writer.data();
}

// An element (of no fixture) whose parameters use the functions.
V1Test::FixtureElementValues elementUsing(uint16_t id, const std::vector<uint16_t> &functions)
{
    // The element itself belongs to no fixture; only its parameters matter here, each pointing at
    // one version-1 function id.
    V1Test::FixtureElementValues element;
    element.model.id = id;
    element.model.name = "Cell";
    uint16_t offset = 0;
    for (uint16_t function : functions) {
        V1Test::ParameterValues parameter;
        parameter.functionId = function;
        // Offsets run 0, 1, 2 in list order; for functions {0, 42} the parameters sit at 0 and 1.
        parameter.patchOffset = offset++;
        element.model.parameters.push_back(parameter);
    }
    // The single patch point spans all parameters: for two functions it is {0, 2}, since offset
    // ends equal to the count.
    element.model.patchPoints = {{0, offset}};
    return element;
}

std::string showWith(const std::vector<V1Test::FunctionValues> &functions,
                     const std::vector<V1Test::FixtureElementValues> &elements = {})
{
    // With no elements the fixture elements block is still written, just empty, so every show has
    // both blocks.
    return V1Test::V1ShowWriter::showWithBlocks(
        version, {{"functions", functionBlock(functions)},
                  {"fixture elements", V1Test::fixtureElementsBlock(version, elements)}});
}

std::unique_ptr<TestSupport::TestFixtureLibrary> libraryWithout(const QString &function)
{
    QStringList names = TestSupport::TestFixtureLibrary::standardFunctionNames();
    // removeAll drops every entry of that name; the definitions passed on are the standard ones,
    // so only the name list changes.
    names.removeAll(function);
    return std::make_unique<TestSupport::TestFixtureLibrary>(
        names, TestSupport::TestFixtureLibrary::standardDefinitions());
}

std::map<std::uint32_t, QString> functionNamesById(const TestSupport::ReopenedPackage &package)
{
    std::map<std::uint32_t, QString> names;
    // Gathering every id of the function array lets a test compare the whole set of made functions
    // in one check.
    for (const std::uint32_t id : package.objectIds(Function::ArrayId))
        names[id] = package.object<Function>(Function::ArrayId, id)->name;
    return names;
}

} // namespace

TEST(FunctionConversion, BuiltInAndLibraryFunctionsWithALibraryLackingIris)
{
    TestSupport::ConversionRun run;
    run.useFixtureLibrary(libraryWithout(QStringLiteral("Iris")));
    // Version-1 ids: 1 is "Colour Temp Correct", 3 "Pan", 20 "Iris" in every show.
    ASSERT_TRUE(run.convert(
        showWith({{40, "Pan", 2}, {41, "Custom Fn", 64}, {42, "Odd Fn", 64}, {43, "Unused Fn", 64}},
                 {elementUsing(1, {0, 42})})));
    // Only "Odd Fn" is named: "Unused Fn" is equally unknown but no element parameter uses it.
    EXPECT_EQ((QStringList{QStringLiteral("Static function Iris isn't found inside functions.txt"),
                           QStringLiteral("Function Odd Fn isn't found inside functions.txt")}),
              run.errorLines());

    ASSERT_TRUE(run.saveAndReopen());
    std::map<std::uint32_t, QString> expected;
    for (const StaticFuncDef &definition : staticFuncDefs) {
        // Id 22 is the built-in function that is not made here, so it is the one left out of the
        // expected set.
        if (definition.id != 22)
            expected[definition.id] = definition.name;
    }
    expected[32] = QStringLiteral("Custom Fn");
    EXPECT_EQ(expected, functionNamesById(run.package()));
    // The show's own "Pan" (version-1 id 40) maps onto built-in 8 rather than getting an object of
    // its own.
    const auto pan = run.package().object<Function>(Function::ArrayId, 8);
    ASSERT_TRUE(pan.hasObject());
    // The built-in kind mask wins over the show's mask of 2.
    EXPECT_EQ(1u << KindPosition, pan->kindMask);
    EXPECT_EQ(64u, run.package().object<Function>(Function::ArrayId, 32)->kindMask);

    const auto &byZithId = run.context().functionIdLookup;
    const std::map<std::uint32_t, std::uint32_t> someEntries = {
        {0, 0}, {1, 4}, {3, 8}, {40, 8}, {41, 32}, {9, 11}, {8, 10}, {21, 5}, {30, 6}};
    for (const auto &entry : someEntries) {
        ASSERT_EQ(1u, byZithId.count(entry.first)) << "version-1 function " << entry.first;
        EXPECT_EQ(entry.second, byZithId.at(entry.first)) << "version-1 function " << entry.first;
    }
    // Iris was not made; the unknown functions have no version-2 function.
    for (const std::uint32_t zithId : {20u, 42u, 43u, 22u, 23u})
        EXPECT_EQ(0u, byZithId.count(zithId)) << "version-1 function " << zithId;
    // The library's index of "Custom Fn": the 27 built-in names before it.
    EXPECT_EQ(32u, run.context().libraryFunctionIdLookup.at(27));
    // One entry per library index through "Custom Fn" at index 27.
    EXPECT_EQ(28u, run.context().libraryFunctionIdLookup.size());
}

TEST(FunctionConversion, EveryNameIsMadeOnceAndOnlyTheFirstOfANameIsMapped)
{
    TestSupport::ConversionRun run;
    QStringList names = TestSupport::TestFixtureLibrary::standardFunctionNames();
    names << QStringLiteral("Zoom") << QStringLiteral("Focus");
    run.useFixtureLibrary(std::make_unique<TestSupport::TestFixtureLibrary>(
        names, TestSupport::TestFixtureLibrary::standardDefinitions()));
    // The list runs by ascending kind mask: "Focus" (8) comes before both "Zoom"s (16, 32).
    ASSERT_TRUE(run.convert(showWith(
        {{50, "Zoom", 16}, {51, "Zoom", 32}, {52, "Focus", 8}, {53, "Colour Temp Correct", 4}},
        {elementUsing(1, {50, 51, 52})})));
    // The second "Zoom" is dropped without any error line.
    EXPECT_EQ(QStringList(), run.errorLines());
    const auto &byZithId = run.context().functionIdLookup;
    // Ids are handed out in list order: "Focus" gets 32, the first "Zoom" 33, and nothing reaches
    // 34.
    EXPECT_EQ(32u, byZithId.at(52));
    EXPECT_EQ(33u, byZithId.at(50));
    EXPECT_EQ(0u, byZithId.count(51));
    // A show function under the old name of a built-in one maps to the built-in one.
    EXPECT_EQ(4u, byZithId.at(53));
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_EQ(QStringLiteral("Focus"), run.package().object<Function>(Function::ArrayId, 32)->name);
    EXPECT_EQ(QStringLiteral("Zoom"), run.package().object<Function>(Function::ArrayId, 33)->name);
    EXPECT_FALSE(run.package().object<Function>(Function::ArrayId, 34).hasObject());
}

TEST(FunctionConversion, AnUnknownKindMaskIsReportedAndTheFunctionStillMade)
{
    TestSupport::ConversionRun run;
    // No element uses this function, yet it is still made, because the library knows its name.
    ASSERT_TRUE(run.convert(showWith({{41, "Custom Fn", 3}})));
    EXPECT_EQ(QStringList{QStringLiteral("Failed to convert kind mask 3")}, run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    // A mask that fails to convert is stored as 1.
    EXPECT_EQ(1u, run.package().object<Function>(Function::ArrayId, 32)->kindMask);
}

TEST(FunctionConversion, NamesInMessagesAreUtf8)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(
        run.convert(showWith({{45, "Fonction \xC3\xA9tendue", 64}}, {elementUsing(1, {45})})));
    EXPECT_EQ(QStringList{QStringLiteral("Function Fonction \u00E9tendue isn't found inside "
                                         "functions.txt")},
              run.errorLines());
}

TEST(FunctionConversion, ALibraryWithoutTheColourTemperatureLeavesItsShowFunctionUnmapped)
{
    TestSupport::ConversionRun run;
    run.useFixtureLibrary(libraryWithout(QStringLiteral("Colour Temperature")));
    // The missing static function is reported even for a show with no functions or elements.
    ASSERT_TRUE(run.convert(showWith({})));
    EXPECT_EQ(QStringList{QStringLiteral(
                  "Static function Colour Temperature isn't found inside functions.txt")},
              run.errorLines());
    // Version-1 id 1 gets no entry at all instead of pointing at another function.
    EXPECT_EQ(0u, run.context().functionIdLookup.count(1));
    // The ids of the others do not move.
    EXPECT_EQ(5u, run.context().functionIdLookup.at(21));
}
