/*
 * Checks how the live-video preset turns one matrix cell into look elements and how its parameter
 * summary reads. video() fills a LiveVideo fragment's record with offsets and a black level. at()
 * builds that fragment on a 6 x 6 matrix for a single cell. The tests then read the intensity
 * element and one element per colour-mixing function: the offset cell packed into word 3, the
 * black level's low byte and bit 0 of the flags.
 */
#include <gtest/gtest.h>

#include "look_preset_test_support.h"
#include "programming/presets/live_video_preset.h"
#include "support/qt_print.h"

namespace {

using namespace LookPresetTest;
using Parameters = LiveVideoPreset::Parameters;

// Offsets (10, -2), black level 300.
TimelineFragment video()
{
    TimelineFragment fragment = placed(TimelineElType::LiveVideo, {});
    Parameters &record = recordOf<Parameters>(fragment);
    record.xOffset = 10;
    // -2 stored as uint16_t is 65534. The summary test prints that number, and the wrap case at
    // cell (0, 0) puts it in the upper half of word 3.
    record.yOffset = std::uint16_t(-2);
    record.blackLevel = 300;
    return fragment;
}

Built at(const QPoint &position, const FixtureModelElement &element)
{
    // Only the one position is added, so index 0 of lkels() is the intensity element and indices 1
    // to 3 are the mixing functions.
    return onMatrix<LiveVideoPreset::LkelBuilder>(video(), {6, 6}, element, {position});
}

TEST(LiveVideo, FullIntensityAndOneVideoLookElementPerColourMix)
{
    const Built built = at({3, 4}, mixingElement());
    ASSERT_EQ(4u, built.lkels().size());
    const Lkel &intensity = built.lkels()[0];
    EXPECT_EQ(0u, intensity.getType());
    EXPECT_EQ(255u, intensity.getRawValue());
    EXPECT_EQ(0u, intensity.getWord(3));
    EXPECT_EQ(3u, intensity.getCrossfadePath());
    for (std::uint32_t function = 1; function <= 3; ++function) {
        const Lkel &lkel = built.lkels()[function];
        EXPECT_EQ(function, lkel.getFunction());
        EXPECT_EQ(4u, lkel.getType());
        EXPECT_EQ(255u, lkel.getRawValue());
        // The cell moved by the offsets: (13, 2).
        EXPECT_EQ(2u * 65536u + 13u, lkel.getWord(3));
        // The black level's low byte (300 = 256 + 44) in byte 16.
        EXPECT_EQ(44u, lkel.getReserved() & 0xFFu);
        // Bit 0 of the flags is set here for each mixing function; with mixingElement(true) it
        // comes out clear, as ColourMixRanges checks.
        EXPECT_EQ(1u, lkel.getFlags() & 1u);
    }
    // An offset past the edge wraps in 16 bits.
    EXPECT_EQ(65534u * 65536u + 10u, at({0, 0}, mixingElement()).lkels()[1].getWord(3));
}

TEST(LiveVideo, ColourMixRanges)
{
    EXPECT_EQ(0u, at({3, 4}, mixingElement(true)).lkels()[1].getFlags() & 1u);
    FixtureModelElement warm = intensityElement();
    warm.flags |= FixtureModelElement::WarmCoolWhite;
    // An element with only an intensity range gets just the intensity element, with or without the
    // warm/cool white flag.
    EXPECT_EQ(1u, at({3, 4}, warm).lkels().size());
    EXPECT_EQ(1u, at({3, 4}, intensityElement()).lkels().size());
}

TEST(LiveVideo, Summary)
{
    EXPECT_EQ(QStringLiteral("X Offset 10, Y Offset 65534, Black Level 300"),
              LiveVideoPreset::getParameterSummary(video().element.parameters));
}

} // namespace
