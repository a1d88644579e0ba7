#include "migration_app/converters/fixture_shows.h"
#include "model/object_folder.h"
#include "programming/scene.h"
#include "support/conversion/conversion_run.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

// Palettes end to end: each becomes the scene of its version-1 number, filed in the scenes
// folder, with its look elements re-encoded for the converted fixture elements and functions.

using namespace FixtureShows;

namespace {

// Version-1 functions 0 (intensity) and 3 (pan) become version-2 functions 0 and 8; the
// library knows no function 25 ("Calculated 3").
constexpr uint16_t intensity = 0;
constexpr uint16_t pan = 3;
constexpr uint16_t unmappedFunction = 25;

V1Test::LkelValues lookElement(uint16_t target, uint16_t function, uint16_t value = 0)
{
    V1Test::LkelValues l;
    l.targetId = target;
    l.functionId = function;
    l.value = value;
    l.fxTable = 63; // no effect
    l.fade = 150;
    l.delay = 20;
    return l;
}

ShowParts fixturesWithFailedType()
{
    ShowParts parts;
    addDimmer(parts, 1, "F1");
    addDimmer(parts, 2, "F2");
    addFixtureOfFailedType(parts, 4, "F4");
    return parts;
}

} // namespace

TEST(PaletteConversion, PalettesBecomeScenesWithTheirLookElementsReEncoded)
{
    ShowParts parts = fixturesWithFailedType();

    // No effect: the effect table 63 gives none, and the effect fields stay 0. The all-ones
    // crossfade path is the version-1 "none".
    V1Test::LkelValues plain = lookElement(102, intensity, 0x1234);
    plain.crossfadePath = 63;
    plain.fxSize = 9;
    plain.fxPeriod = 100;
    plain.fxOffset = 5;
    plain.fxActive = 7;
    plain.fxOffsetStyle = 2;
    plain.fxOptions = 3;
    plain.flags = 0x870; // type 0 with every effect option
    // Type 1026 keeps its fourth word.
    V1Test::LkelValues wide = lookElement(101, pan, 0x8000);
    wide.crossfadePath = 2;
    wide.flags = 1026;
    wide.fxPeriod = 40;
    wide.halves[0] = 0x1111;
    wide.halves[1] = 0x2222;
    // An effect on table 4: times scaled by 100, style, shots and the four option flags.
    V1Test::LkelValues effect = lookElement(101, intensity, 0x00FF);
    effect.crossfadePath = 4;
    effect.flags = 0x870;
    effect.fxTable = 4;
    effect.fxSize = 200;
    effect.fxPeriod = 150;
    effect.fxOffset = 20;
    effect.fxActive = 30;
    effect.scale = 2;
    effect.fxOffsetStyle = 3;
    effect.fxOptions = 5;
    // A path version 2 does not have.
    V1Test::LkelValues unknownPath = lookElement(101, pan);
    unknownPath.crossfadePath = 20;
    // Left out: an element of the failed fixture type, one of no element at all, one of an
    // unmapped function and one of an unknown type.
    V1Test::LkelValues unknownType = lookElement(102, intensity);
    unknownType.flags = 0x300;

    V1Test::PaletteValues palette;
    palette.id = 12;
    palette.name = "Warm\nWash";
    palette.paletteNumber = 7;
    palette.auxWord = 0xAABBCCDD;
    palette.attribute1 = 3;
    palette.attribute2 = 4;
    palette.look.lkels = {plain,
                          wide,
                          effect,
                          lookElement(104, intensity),
                          lookElement(102, unmappedFunction),
                          unknownType,
                          lookElement(999, intensity),
                          unknownPath};
    palette.look.fade = 300;
    palette.look.attribute2 = 2; // skew direction; no skew kind
    palette.look.sequences = {{{unmappedFunction, {1, 2}}},
                              {{intensity, {10, 20}}, {unmappedFunction, {3}}}};
    // Every element names a fixture element that was not converted.
    V1Test::PaletteValues dark;
    dark.id = 13;
    dark.name = "Dark";
    dark.look.lkels = {lookElement(104, intensity)};
    dark.look.fade = 500;
    dark.look.attribute1 = 1;
    parts.palettes = {palette, dark};

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showBytes(parts)));
    EXPECT_EQ((QStringList{failedTypeLine(),
                           QStringLiteral("Couldn't find a v2 function id for v1 id 25"),
                           QStringLiteral("Failed to convert lkel 768"),
                           QStringLiteral("Failed to convert crossfade path 20"),
                           QStringLiteral("Failed to convert 2 look elements of the scene Warm "
                                          "Wash, because their fixture elements or functions "
                                          "weren't converted"),
                           QStringLiteral("Failed to convert 1 look element of the scene Dark, "
                                          "because their fixture elements or functions weren't "
                                          "converted")}),
              run.errorLines());
    EXPECT_EQ(1, run.reportLines().count(QStringLiteral("Converting scenes...")));
    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();

    EXPECT_EQ((std::vector<std::uint32_t>{12, 13}), package.objectIds(Scene::ArrayId));
    const auto folder = package.object<ObjectFolder>(ObjectFolder::ArrayId, 2);
    ASSERT_TRUE(folder.hasObject());
    EXPECT_EQ((QList<Archive::ObjectTag>{Archive::ObjectTag(0, Scene::ArrayId, 12),
                                         Archive::ObjectTag(0, Scene::ArrayId, 13)}),
              folder->objects);

    const auto scene = package.object<Scene>(Scene::ArrayId, 12);
    ASSERT_TRUE(scene.hasObject());
    EXPECT_EQ(QStringLiteral("Warm Wash"), scene->name);
    EXPECT_EQ(7, scene->number);
    EXPECT_EQ(3, scene->trailing1);
    EXPECT_EQ(4, scene->trailing2);
    const Look &look = scene->look;
    EXPECT_EQ(300, look.getFade());
    EXPECT_EQ(0, look.getSkewType());
    EXPECT_EQ(2, look.getSkewDirection());

    // In fixture-element order: the three of element 101 in their version-1 order, then 102.
    const std::uint32_t element101 = run.context().fixtureElementIdLookup.at(101);
    const std::uint32_t element102 = run.context().fixtureElementIdLookup.at(102);
    ASSERT_LT(element101, element102);
    const std::vector<Lkel> &lkels = look.getLkels();
    ASSERT_EQ(4u, lkels.size());
    const struct
    {
        const char *row;
        std::uint32_t element, crossfadePath, function, type, value, table, style, shots, flags;
        std::uint32_t size;
        std::int32_t period, offset, active;
        std::uint32_t word3;
    } expected[] = {
        // Without an effect table its period is not carried over either.
        {"type 1026", element101, 2, 8, 9, 0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0x22221111},
        // Size 200, offset 200 and active 300 at the shared exponent 1.
        {"effect", element101, 4, 0, 0, 0x00FF, 5, 3, 5, 0xF, 200, 15000, 2000, 3000, 0x12C0C8C8},
        {"unknown path", element101, 0xF, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"no effect", element102, 0xF, 0, 0, 0x1234, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (std::size_t i = 0; i < lkels.size(); ++i) {
        const Lkel &lkel = lkels[i];
        const auto &row = expected[i];
        EXPECT_EQ(row.element, lkel.getFixElId()) << row.row;
        EXPECT_EQ(0xFFFu, lkel.getReleaseId()) << row.row;
        EXPECT_EQ(row.crossfadePath, lkel.getCrossfadePath()) << row.row;
        EXPECT_EQ(row.function, lkel.getFunction()) << row.row;
        EXPECT_EQ(row.type, lkel.getType()) << row.row;
        EXPECT_EQ(row.value, lkel.getRawValue()) << row.row;
        EXPECT_EQ(row.table, lkel.getFxTable()) << row.row;
        EXPECT_EQ(row.style, lkel.getFxStyle()) << row.row;
        EXPECT_EQ(row.shots, lkel.getFxNshots()) << row.row;
        EXPECT_EQ(row.flags, lkel.getFlags()) << row.row;
        EXPECT_EQ(row.size, lkel.getFxSize()) << row.row;
        EXPECT_EQ(row.period, lkel.getFxPeriod()) << row.row;
        EXPECT_EQ(row.offset, lkel.getFxOffset()) << row.row;
        EXPECT_EQ(row.active, lkel.getFxActive()) << row.row;
        EXPECT_EQ(row.word3, lkel.getWord(3)) << row.row;
        // Without a skew every element plays with the look's fade, at once.
        EXPECT_EQ(300, lkel.getFade()) << row.row;
        EXPECT_EQ(0, lkel.getDelay()) << row.row;
    }

    // Only the sequence with a converted function is kept, with that function's steps.
    ASSERT_EQ(1u, look.getSequences().size());
    EXPECT_EQ((std::map<std::uint32_t, LookSequence::Steps>{{0, {10, 20}}}),
              look.getSequences()[0].allSteps());

    const auto darkScene = package.object<Scene>(Scene::ArrayId, 13);
    ASSERT_TRUE(darkScene.hasObject());
    EXPECT_TRUE(darkScene->look.getLkels().empty());
    EXPECT_EQ(500, darkScene->look.getFade());
    EXPECT_EQ(1, darkScene->look.getSkewType());
}

TEST(PaletteConversion, AShowWithoutPalettesLogsNothingForThem)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(version).data()));
    EXPECT_EQ(0, run.reportLines().count(QStringLiteral("Converting scenes...")));
    EXPECT_EQ(QStringList(), run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_TRUE(run.package().objectIds(Scene::ArrayId).empty());
}
