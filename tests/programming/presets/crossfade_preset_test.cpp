/*
 * Tests the crossfade preset: for each fixel its LkelBuilder emits a one-shot ramp per colour
 * function, timed by the priority, from the start colour to the end colour, or a static look when
 * only one colour is usable. `crossfade` builds a fragment of the given colours through onList on
 * three fixels with priority 2000 by default. Further tests check the summary text and the icon.
 */
#include <gtest/gtest.h>

#include <vector>

#include "look_preset_test_support.h"
#include "programming/presets/crossfade_preset.h"
#include "support/qt_print.h"

namespace {

using namespace LookPresetTest;

Built crossfade(const std::vector<RGBData> &colours, const FixtureModelElement &element,
                int priority = 2000)
{
    return onList<CrossfadePreset::LkelBuilder>(placed(TimelineElType::Crossfade, colours), 3,
                                                element, priority);
}

TEST(Crossfade, OneShotFromTheStartToTheEndColour)
{
    FixtureModelElement warm = mixingElement();
    warm.flags |= FixtureModelElement::WarmCoolWhite;
    // A warm/cool white element gets five look elements per fixel, 15 across the three fixels.
    const Built built = crossfade({red, blue}, warm);
    ASSERT_EQ(15u, built.lkels().size());
    const std::vector<Lkel> fixel = built.of(1);
    ASSERT_EQ(5u, fixel.size());
    for (const Lkel &lkel : fixel) {
        EXPECT_EQ(0u, lkel.getType());
        EXPECT_EQ(15u, lkel.getFxTable());
        EXPECT_EQ(1u, lkel.getFxNshots());
        // The priority (2000) is the crossfade time: 200 ticks.
        EXPECT_EQ(200, lkel.getFxPeriod());
        EXPECT_EQ(0, lkel.getFxOffset());
        EXPECT_EQ(200, lkel.getFxActive());
        EXPECT_EQ(3u, lkel.getCrossfadePath());
        // Only the colour look elements are marked.
        EXPECT_EQ(lkel.getFunction() == 0 ? 0u : 16u, lkel.getFlags() & 16u);
    }
    // Based on the start colour (red: no cyan), spanning to blue (full cyan).
    EXPECT_EQ(0u, fixel[1].getRawValue());
    // Red has no cyan and blue full cyan, so the ramp starts at 0 and spans 255 upwards.
    EXPECT_EQ(255u, fixel[1].getFxSize());
    EXPECT_EQ(0u, fixel[1].getFlags() & 1u);
    EXPECT_EQ(255u, fixel[3].getRawValue()); // red's yellow, falling to none
    // Red has full yellow and blue none, so flag 1 makes the ramp run down from 255.
    EXPECT_EQ(1u, fixel[3].getFlags() & 1u);

    // An intensity-only element gets a single look element per fixel.
    EXPECT_EQ(1u, crossfade({red, blue}, intensityElement()).of(0).size());
}

TEST(Crossfade, OneColourRunsAsASingleColourEffect)
{
    // With one usable colour the look elements are static (size 1); flag 1 is set only when the
    // start colour is the one that remains.
    const struct
    {
        std::vector<RGBData> colours;
        std::uint32_t reverse;
        std::uint32_t cyan;
    } table[] = {
        {{unset, red}, 0, 0},    // only the end colour: its values, reverse clear
        {{blue, unset}, 1, 255}, // only the start colour: reverse set
        {{blue}, 1, 255},        // an end colour the list lacks is unset
    };
    for (const auto &row : table) {
        const std::vector<Lkel> lkels = crossfade(row.colours, mixingElement()).of(0);
        ASSERT_EQ(4u, lkels.size());
        for (const Lkel &lkel : lkels) {
            EXPECT_EQ(1u, lkel.getFxSize());
            EXPECT_EQ(row.reverse, lkel.getFlags() & 1u);
        }
        EXPECT_EQ(row.cyan, lkels[1].getRawValue());
    }
    // Two unset colours or an empty list are refused and nothing is built.
    for (const auto &colours : {std::vector<RGBData>{unset, unset}, std::vector<RGBData>{}}) {
        const Built built = crossfade(colours, mixingElement());
        EXPECT_FALSE(built.initialised);
        EXPECT_TRUE(built.lkels().empty());
    }
}

TEST(Crossfade, SummaryAndIcon)
{
    TimelineFragment fragment = placed(TimelineElType::Crossfade, {unset, red});
    // An unset colour prints as "transparent", and a list of one colour has an unset end colour.
    EXPECT_EQ(QStringLiteral("Start Colour (transparent), End Colour (255,0,0)"),
              CrossfadePreset::getParameterSummary(fragment.element.parameters));
    fragment.element.parameters.colours = {RGBData{1, 2, 3, 255, 0, 31}};
    EXPECT_EQ(QStringLiteral("Start Colour (1,2,3), End Colour (transparent)"),
              CrossfadePreset::getParameterSummary(fragment.element.parameters));

    fragment.element.parameters.colours = {red, blue};
    const QImage icon = CrossfadePreset::renderIcon(fragment.element.parameters, 16, 2)
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(QSize(16, 2), icon.size());
    // The icon runs from the start colour on the left to the end colour on the right.
    EXPECT_GT(qRed(icon.pixel(0, 0)), qBlue(icon.pixel(0, 0)));
    EXPECT_GT(qBlue(icon.pixel(15, 1)), qRed(icon.pixel(15, 1)));
}

} // namespace
