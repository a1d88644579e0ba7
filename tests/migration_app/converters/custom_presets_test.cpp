/*
 * Tests the conversion of version-1 custom presets, built in memory with the V1Test writers, into
 * the new project store. Each test feeds a serialised show to a ConversionRun, checks its error
 * and report lines, then saves, reopens and inspects the CustomPreset objects in presetArray and
 * the ObjectFolder entries that list them. Some checks read the output database before saving,
 * because the compiled chunk is not kept on save. One test reorders the loaded show's component
 * through changeLoadedShow before converting, to tell folder order apart from id order.
 */
#include "legacy_show/timeline/zith_show.h"
#include "model/object_folder.h"
#include "programming/custom_preset.h"
#include "project_store/archive/database.h"
#include "support/conversion/conversion_run.h"
#include "support/qt_print.h"
#include "support/v1_component_order.h"
#include "support/v1_record_block.h"
#include "support/v1_show_writer.h"
#include "support/v1_timeline_writer.h"

#include <gtest/gtest.h>

#include <QList>

// Custom presets: each keeps its version-1 id, takes its declarations from compiling its
// script, and is listed in the custom-preset folder in the component's order.

namespace {

// Passed both to the show writer and to each record block, so the whole show is written with one
// format version.
constexpr std::uint16_t version = 454;
// Array id that every converted preset is read from, and that every folder entry is expected to
// point at.
constexpr std::uint32_t presetArray = 10;
// Object id of the custom-preset folder within ObjectFolder::ArrayId.
constexpr std::uint32_t presetFolder = 1;

// Declares speed (integer, default 5, range 0 to 10) and then tint (colour 255, 128, 0); the first
// test expects them with indices 0 and 1 in that order.
const char *const twoDeclarations = "property('speed', INTEGER, 5, 0, 10)\n"
                                    "property('tint', COLOUR, 255, 128, 0)\n"
                                    "function pixel(frame, x, y) return 0, 0, 0 end\n";
const char *const syntaxError = "function pixel(frame, x, y\n  return 1\nend\n";

// Sets only id, name and script; every other field keeps its default, so a preset's properties
// stay empty unless the caller sets them afterwards.
V1Test::CustomPresetValues preset(std::uint16_t id, const char *name, const char *script)
{
    V1Test::CustomPresetValues values;
    values.id = id;
    values.name = name;
    values.script = script;
    return values;
}

// Presets 4, 9 and 2 in that file order: one with a line feed in its name, one declaring
// two properties (while its version-1 record holds a value of another), one that does not
// compile.
std::string showWithThreePresets()
{
    V1Test::CustomPresetValues declaring = preset(9, "Declaring", twoDeclarations);
    // A stored property the script does not declare; the test expects it to be replaced by the
    // compiled declarations, not merged with them.
    V1Test::PropertyValues stale;
    stale.name = "old";
    stale.type = 1;
    stale.ints[0] = 7;
    declaring.properties = {stale};
    const std::vector<V1Test::CustomPresetValues> presets = {
        preset(4, "a\nb", "function pixel() return 1, 2, 3 end"), declaring,
        preset(2, "Broken", syntaxError)};
    // The show holds nothing but a "custom presets" block, whose records are each written by
    // writeCustomPreset.
    return V1Test::V1ShowWriter::showWithBlocks(
        version, {{"custom presets", V1Test::recordBlock<V1Test::CustomPresetValues>(
                                         version, presets, &V1Test::writeCustomPreset)}});
}

// Returns an empty list when the folder object is absent, so callers cannot tell a missing folder
// from an empty one.
QList<Archive::ObjectTag> folderEntries(const TestSupport::ReopenedPackage &package)
{
    const auto folder = package.object<ObjectFolder>(ObjectFolder::ArrayId, presetFolder);
    return folder.hasObject() ? folder->objects : QList<Archive::ObjectTag>();
}

// Keeps the folder's entry order; EXPECT rather than ASSERT lets every entry be checked even after
// one fails.
std::vector<std::uint32_t> listedPresetIds(const QList<Archive::ObjectTag> &entries)
{
    std::vector<std::uint32_t> ids;
    for (const Archive::ObjectTag &tag : entries) {
        EXPECT_EQ(0u, tag.dbId);
        EXPECT_EQ(presetArray, tag.arrayId);
        ids.push_back(tag.objectId);
    }
    return ids;
}

const char *const brokenLine = "The script of custom preset 2 (Broken) does not compile: "
                               "[string \"script\"]:2: ')' expected near 'return'";

void copyPreset(const Zith::CustomPreset &from, Zith::CustomPreset &to)
{
    to.name = from.name;
    to.script = from.script;
    to.properties = from.properties;
}

} // namespace

TEST(CustomPresetConversion, PresetsKeepTheirIdsAndTakeTheirDeclarationsFromTheScript)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithThreePresets()));
    // The broken preset is still converted, and the Errors pane says why it will not run.
    EXPECT_EQ(QStringList{QString::fromUtf8(brokenLine)}, run.errorLines());
    // The progress line appears exactly once, not once per preset.
    EXPECT_EQ(1, run.reportLines().count(QStringLiteral("Converting custom presets...")));

    // The compiled chunk lives in memory only: read it before saving.
    const std::uint32_t database = run.context().outputDatabaseId;
    const Archive::ConstObjectPtr<CustomPreset> compiled = Archive::get(presetArray, 4, database);
    ASSERT_TRUE(compiled.hasObject());
    // Preset 4 compiles, so its chunk is filled in; preset 2 keeps an empty chunk.
    EXPECT_FALSE(compiled->compiled.isEmpty());
    const Archive::ConstObjectPtr<CustomPreset> broken = Archive::get(presetArray, 2, database);
    ASSERT_TRUE(broken.hasObject());
    EXPECT_TRUE(broken->compiled.isEmpty());

    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();
    // Written in file order 4, 9, 2, the ids come back in ascending order.
    EXPECT_EQ((std::vector<std::uint32_t>{2, 4, 9}), package.objectIds(presetArray));

    const auto named = package.object<CustomPreset>(presetArray, 4);
    ASSERT_TRUE(named.hasObject());
    // The line feed in "a\nb" becomes a single space.
    EXPECT_EQ(QStringLiteral("a b"), named->name);
    EXPECT_EQ(QStringLiteral("function pixel() return 1, 2, 3 end"), named->source);
    // This script declares no property, so the map stays empty.
    EXPECT_TRUE(named->properties.values.empty());

    const auto declaring = package.object<CustomPreset>(presetArray, 9);
    ASSERT_TRUE(declaring.hasObject());
    // Built from twoDeclarations: speed becomes makeInteger(5, 0, 10, 1) at index 0 and tint
    // becomes makeColour(255, 128, 0) at index 1; the stale "old" value is not among them.
    CustomPreset::Properties expected;
    CustomPreset::PropertyValue speed = CustomPreset::PropertyValue::makeInteger(5, 0, 10, 1);
    speed.index = 0;
    CustomPreset::PropertyValue tint = CustomPreset::PropertyValue::makeColour(255, 128, 0);
    tint.index = 1;
    expected.values.emplace(QStringLiteral("speed"), speed);
    expected.values.emplace(QStringLiteral("tint"), tint);
    EXPECT_EQ(expected, declaring->properties);

    const auto failed = package.object<CustomPreset>(presetArray, 2);
    ASSERT_TRUE(failed.hasObject());
    EXPECT_EQ(QStringLiteral("Broken"), failed->name);
    // The source is kept word for word even though it never compiled.
    EXPECT_EQ(QString::fromLatin1(syntaxError), failed->source);
    EXPECT_TRUE(failed->properties.values.empty());

    // The reader lists a component in ascending id, and so does the folder.
    EXPECT_EQ((std::vector<std::uint32_t>{2, 4, 9}), listedPresetIds(folderEntries(package)));
}

TEST(CustomPresetConversion, TheFolderFollowsTheComponentsOrderNotTheIds)
{
    TestSupport::ConversionRun run;
    // Must be set before convert, since it changes the show after it is loaded but before it is
    // converted.
    run.changeLoadedShow([](Zith::ZithShow &show) {
        V1Test::reorderComponent(show.customPresets, {4, 9, 2}, &copyPreset);
    });
    ASSERT_TRUE(run.convert(showWithThreePresets()));
    EXPECT_EQ(QStringList{QString::fromUtf8(brokenLine)}, run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    // The folder lists 4, 9, 2 as the component now orders them, while the array still yields ids
    // in ascending order.
    EXPECT_EQ((std::vector<std::uint32_t>{4, 9, 2}), listedPresetIds(folderEntries(run.package())));
    EXPECT_EQ((std::vector<std::uint32_t>{2, 4, 9}), run.package().objectIds(presetArray));
}

TEST(CustomPresetConversion, AScriptThatNeverEndsIsStoppedAndKept)
{
    // Running the script to learn its declarations must not hang the conversion.
    TestSupport::ConversionRun run;
    const std::vector<V1Test::CustomPresetValues> presets = {
        preset(0, "Spin", "while true do end function pixel() end")};
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::showWithBlocks(
        version, {{"custom presets", V1Test::recordBlock<V1Test::CustomPresetValues>(
                                         version, presets, &V1Test::writeCustomPreset)}})));
    // A script stopped for running too long adds no line to the Errors pane.
    EXPECT_EQ(QStringList(), run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto spin = run.package().object<CustomPreset>(presetArray, 0);
    ASSERT_TRUE(spin.hasObject());
    // The script never returns, so no declarations are recovered; the preset itself is still
    // saved.
    EXPECT_TRUE(spin->properties.values.empty());
}

TEST(CustomPresetConversion, APatternThatNeverEndsIsStoppedAndTheOthersConvert)
{
    // Lua's own matcher would backtrack through this find for minutes; the conversion treats
    // the script as one that never ends and goes on with the other presets.
    const char *const spinning = "while true do end function pixel() end";
    const char *const backtracking =
        "s=string.rep('a',30); s:find(string.rep('a-',12)..'b') function pixel() end";
    const auto showWith = [](const char *script) {
        const std::vector<V1Test::CustomPresetValues> presets = {
            preset(3, "Search", script), preset(5, "Declaring", twoDeclarations)};
        return V1Test::V1ShowWriter::showWithBlocks(
            version, {{"custom presets", V1Test::recordBlock<V1Test::CustomPresetValues>(
                                             version, presets, &V1Test::writeCustomPreset)}});
    };
    // A separate run converts the endless loop first, and its error lines become the reference;
    // the block scope ends that run before the second one starts.
    QStringList loopLines;
    {
        TestSupport::ConversionRun byLoop;
        ASSERT_TRUE(byLoop.convert(showWith(spinning)));
        loopLines = byLoop.errorLines();
    }
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWith(backtracking)));
    // The backtracking find must produce exactly the same error lines as the endless loop.
    EXPECT_EQ(loopLines, run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_EQ((std::vector<std::uint32_t>{3, 5}), run.package().objectIds(presetArray));
    const auto search = run.package().object<CustomPreset>(presetArray, 3);
    ASSERT_TRUE(search.hasObject());
    EXPECT_EQ(QString::fromLatin1(backtracking), search->source);
    EXPECT_TRUE(search->properties.values.empty());
    const auto declaring = run.package().object<CustomPreset>(presetArray, 5);
    ASSERT_TRUE(declaring.hasObject());
    // The preset after the stopped one is still run, so both of its declarations appear.
    EXPECT_EQ(2u, declaring->properties.values.size());
    EXPECT_EQ((std::vector<std::uint32_t>{3, 5}), listedPresetIds(folderEntries(run.package())));
}

TEST(CustomPresetConversion, AShowWithoutPresetsLeavesTheFolderEmptyAndSaysNothing)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(version).data()));
    // With no presets, the progress line is not written at all.
    EXPECT_EQ(0, run.reportLines().count(QStringLiteral("Converting custom presets...")));
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_TRUE(folderEntries(run.package()).isEmpty());
    EXPECT_TRUE(run.package().objectIds(presetArray).empty());
}
