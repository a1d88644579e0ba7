/*
 * Drives FrameArrayBuilder against a stored project, with a renderer whose colours follow from
 * pixel position and frame so that the expected file bytes can be worked out by hand. The fixture
 * commits two fixtures and a 4 x 3 pixel matrix. Each rebuild opens an edit context, calls
 * rebuildFrameArray for a Bokeh element placed on a row, commits, and returns whether the stored
 * frames changed. The tests cover the file header and pixel bytes, reuse of current frames,
 * cancellation, store errors, the builder's initialise and finish sequence, the per-pixel range
 * mapping and renderImage.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "programming/frame_array_builder.h"
#include "project_store/archive/archive_error.h"
#include "support/byte_compare.h"
#include "support/pixel_effect_project.h"
#include "support/qt_print.h"
#include "support/store_error.h"

namespace {

using ModelTest::cell;
using PixelEffectTest::mixColour;
using PixelEffectTest::modelOf;
using PixelEffectTest::wordAt;

// Red x * 10 plus the frame number, green y * 10, blue 7; counts its calls. Can set a cancel
// flag when it is asked for a given frame.
class PatternRenderer : public FrameArrayRenderer
{
public:
    int getFrameCount(int duration) const override
    {
        // Records the duration it was asked for, so a test can check the length the builder
        // derived from the element's placing.
        lastDuration = duration;
        return frames;
    }
    RGBData getColour(int x, int y, double t) const override
    {
        ++calls;
        // Rounds t times the frame count to the nearest frame: with 2 frames, t = 0.5 gives
        // int(1.5) = 1.
        const int frame = int(t * frames + 0.5);
        // Setting the flag from inside rendering lets a test cancel partway through the rendering
        // rather than before it starts.
        if (cancel && frame == cancelAtFrame)
            cancel->store(true);
        return RGBData{std::uint8_t(x * 10 + frame), std::uint8_t(y * 10), 7, 255, 128, mask};
    }

    int frames = 2;
    std::uint8_t mask = RGBData::AllComponents;
    // Not owned; null means the renderer never sets a cancel flag.
    std::atomic<bool> *cancel = nullptr;
    int cancelAtFrame = -1;
    // Mutable because the counting happens inside const overrides.
    mutable int calls = 0;
    mutable int lastDuration = 0;
};

// A 4 x 3 matrix: a fixture of three colour-mixing elements in a row at (0, 1), (1, 1) and
// (2, 1), and a fixture of one element without colour mixing at (3, 2).
class FrameBuilder : public PixelEffectTest::PixelEffectProject
{
protected:
    void SetUp() override
    {
        PixelEffectProject::SetUp();
        // Ranges 0..255, not inverted; a test can call build again to replace the fixtures, matrix
        // and frame array.
        build(0, 255, false);
    }

    void build(std::uint16_t low, std::uint16_t high, bool inverted)
    {
        // Each call commits new fixtures, a new matrix and a new frame array, so the id fields
        // always name the latest set.
        mixing = commitFixtureOf(
            modelOf({{0, 0}, {cell, 0}, {2 * cell, 0}},
                    [&](FixtureModelElement &e) { mixColour(e, low, high, inverted); }));
        plain = commitFixtureOf(ModelTest::modelWithGeometry({{0, 0}}));
        matrixId = commitMatrix({4, 3}, {{mixing, {0, 1}}, {plain, {3, 2}}});
        frameArrayId = commitFrameArray();
    }

    bool rebuild(const FrameArrayRenderer &renderer, std::uint32_t key,
                 const std::atomic<bool> &cancel, const FixOrGroupKey &row)
    {
        Archive::EditContext edit(database.id);
        // The element runs from 1000 to 3500, which the renderer sees as a duration of 2500.
        const bool changed = FrameArrayBuilder::rebuildFrameArray(
            placedOn(row, TimelineElType::Bokeh, frameArrayId, 1000, 3500), key, cancel, renderer);
        edit.commit();
        return changed;
    }
    bool rebuild(const FrameArrayRenderer &renderer, std::uint32_t key = 10)
    {
        // Never set, so this overload cannot cancel.
        const std::atomic<bool> going{false};
        return rebuild(renderer, key, going, matrixRow());
    }

    FixOrGroupKey matrixRow() const { return FixOrGroupKey::pixelMatrix(std::uint16_t(matrixId)); }
    std::uint32_t matrixSequence() const
    {
        // The matrix's sequence number goes into the generation word that the builder writes.
        return Archive::get(PixelMatrix::ArrayId, matrixId).getSequenceNum();
    }

    std::uint32_t mixing = 0;
    std::uint32_t plain = 0;
    std::uint32_t matrixId = 0;
    std::uint32_t frameArrayId = 0;
};

TEST_F(FrameBuilder, EveryContentPixelOfEveryFrameThroughItsRanges)
{
    PatternRenderer renderer;
    ASSERT_TRUE(rebuild(renderer));
    EXPECT_EQ(2500, renderer.lastDuration);
    // The header is 16 bytes: the magic word, the generation word, then pixel count 4 and frame
    // count 2. Pixel (0, 1) in frame 0 gets red 0, green 10 and blue 7 from the renderer, and
    // these are stored as 255, 245 and 248.
    const QByteArray file = frameFile(frameArrayId);
    EXPECT_EQ(hexBytes("5A556966"), file.left(4));
    EXPECT_EQ(10 + matrixSequence(), wordAt(file, 4)); // the key plus the matrix's sequence
    // Pixels (0, 1), (1, 1), (2, 1), (3, 2); each byte 255 minus the renderer's. The pixel of
    // the element without colour mixing keeps its zero bytes.
    EXPECT_TRUE(sameBytes(hexBytes("00000004 00000002"
                                   " FFF5F8 F5F5F8 EBF5F8 000000"
                                   " FEF5F8 F4F5F8 EAF5F8 000000"),
                          file.mid(8)));
    EXPECT_TRUE(readable(frameArrayId));
    // Two frames times four content pixels: the pixel without colour mixing is still rendered,
    // even though its bytes stay zero.
    EXPECT_EQ(8, renderer.calls);

    // The frames of this key are current: nothing is rendered and nothing changed.
    PatternRenderer again;
    // Same key and same matrix sequence, so the stored generation already matches.
    EXPECT_FALSE(rebuild(again));
    EXPECT_EQ(0, again.calls);
}

TEST_F(FrameBuilder, InvertedRangesStoreTheRenderersColour)
{
    build(0, 255, true);
    PatternRenderer renderer;
    // Bytes 16 to 27 are frame 0's four pixels. Here they equal the renderer's own values; for
    // example, pixel (2, 1) has red 20, green 10 and blue 7.
    ASSERT_TRUE(rebuild(renderer));
    EXPECT_TRUE(
        sameBytes(hexBytes("000A07 0A0A07 140A07 000000"), frameFile(frameArrayId).mid(16, 12)));
}

TEST_F(FrameBuilder, ElementsThatCannotRenderChangeNothing)
{
    PatternRenderer renderer;
    const std::atomic<bool> going{false};
    // A group row is not a pixel matrix, and matrix 99 does not exist; neither case reaches the
    // renderer or leaves a readable file.
    EXPECT_FALSE(rebuild(renderer, 10, going, FixOrGroupKey::group(1)));
    EXPECT_FALSE(rebuild(renderer, 10, going, FixOrGroupKey::pixelMatrix(99)));
    EXPECT_EQ(0, renderer.calls);
    EXPECT_FALSE(readable(frameArrayId));
}

using TestSupport::storeErrorOf;

TEST_F(FrameBuilder, TheStoresErrorsReachTheCaller)
{
    // A caller's fault must not pass for a frame array in use.
    PatternRenderer renderer;
    const std::atomic<bool> going{false};
    const auto rebuildOn = [&](std::uint32_t frameArray) {
        FrameArrayBuilder::rebuildFrameArray(
            placedOn(matrixRow(), TimelineElType::Bokeh, frameArray), 10, going, renderer);
    };
    // Without an open edit context the store refuses before any frame is rendered, from both entry
    // points.
    EXPECT_EQ(Archive::EditTransactionNotStarted, storeErrorOf([&] { rebuildOn(frameArrayId); }));
    EXPECT_EQ(Archive::EditTransactionNotStarted, storeErrorOf([&] {
                  FrameArrayBuilder builder;
                  builder.initialise(frameArrayId, 1, Archive::get(PixelMatrix::ArrayId, matrixId),
                                     1);
              }));
    {
        Archive::EditContext edit(database.id);
        // Inside an edit, an id with no frame array object gives FindError from both entry points.
        EXPECT_EQ(Archive::FindError, storeErrorOf([&] { rebuildOn(frameArrayId + 1); }));
        EXPECT_EQ(Archive::FindError, storeErrorOf([&] {
                      FrameArrayBuilder builder;
                      builder.initialise(frameArrayId + 1, 1,
                                         Archive::get(PixelMatrix::ArrayId, matrixId), 1);
                  }));
    }
    EXPECT_EQ(0, renderer.calls);
    EXPECT_FALSE(readable(frameArrayId));
}

TEST_F(FrameBuilder, ARefusedInitialiseLeavesTheBuilderBound)
{
    const Archive::ConstObjectPtr<PixelMatrix> matrix =
        Archive::get(PixelMatrix::ArrayId, matrixId);
    Archive::EditContext edit(database.id);
    FrameArrayBuilder rendering;
    // 2 tells the caller to render; this builder holds the frame array until finish.
    ASSERT_EQ(2, rendering.initialise(frameArrayId, 1, matrix, 1));
    FrameArrayBuilder refused;
    EXPECT_EQ(-1, refused.initialise(frameArrayId, 1, matrix, 1)) << "in use";
    rendering.finish();

    // The frames of key 1 are now current, but the refused builder stays bound.
    EXPECT_EQ(-1, refused.initialise(frameArrayId, 1, matrix, 1));
    FrameArrayBuilder fresh;
    // 0: the frames of key 1 are current, so there is nothing to render.
    EXPECT_EQ(0, fresh.initialise(frameArrayId, 1, matrix, 1));
    edit.commit();
}

TEST_F(FrameBuilder, NoFramesGivesAHeaderAlone)
{
    PatternRenderer renderer;
    renderer.frames = 0;
    ASSERT_TRUE(rebuild(renderer));
    EXPECT_TRUE(sameBytes(hexBytes("5A556966"), frameFile(frameArrayId).left(4)));
    // 16 bytes: the magic word, the generation, the pixel count and a frame count of 0, with no
    // pixel data.
    EXPECT_EQ(16, frameFile(frameArrayId).size());
    EXPECT_TRUE(readable(frameArrayId));
}

TEST_F(FrameBuilder, ACancelledRenderingIsReportedAndLeavesNoCurrentFrames)
{
    std::atomic<bool> cancel{false};
    PatternRenderer renderer;
    // With 6 frames the flag is set while frame 3 renders, so frames 0 to 3 of 4 pixels each give
    // 16 calls.
    renderer.frames = 6;
    renderer.cancel = &cancel;
    renderer.cancelAtFrame = 3;
    EXPECT_FALSE(rebuild(renderer, 10, cancel, matrixRow()));
    // The frame in progress is finished, then the rendering stops.
    EXPECT_EQ(4 * 4, renderer.calls);
    EXPECT_FALSE(readable(frameArrayId));

    // Asked again for the same key, the frames are rendered in full.
    std::atomic<bool> going{false};
    PatternRenderer again;
    again.frames = 6;
    // The cancelled run left nothing current, so the same key renders again in full.
    EXPECT_TRUE(rebuild(again, 10, going, matrixRow()));
    EXPECT_EQ(6 * 4, again.calls);
    EXPECT_TRUE(readable(frameArrayId));

    // A flag set before the first frame renders nothing.
    const std::atomic<bool> cancelled{true};
    PatternRenderer never;
    // Key 11 differs from the frames just stored and would otherwise render; the flag set
    // beforehand stops it and leaves no readable file.
    EXPECT_FALSE(rebuild(never, 11, cancelled, matrixRow()));
    EXPECT_EQ(0, never.calls);
    EXPECT_FALSE(readable(frameArrayId));
}

TEST_F(FrameBuilder, AnotherKeyOfValidFramesCountsAsAChange)
{
    PatternRenderer renderer;
    ASSERT_TRUE(rebuild(renderer, 10));
    // The word at offset 4 is the generation, that is, the key plus the matrix sequence.
    const std::uint32_t generation = wordAt(frameFile(frameArrayId), 4);
    FrameArray::builderOperation(frameArrayId, generation, 2); // the file moves on by 2
    PatternRenderer again;
    // Key 12 plus the same sequence matches the renamed file, so the builder takes it without
    // rendering yet reports a change; asking again reports none.
    EXPECT_TRUE(rebuild(again, 12));
    EXPECT_EQ(0, again.calls);
    EXPECT_FALSE(rebuild(again, 12));
}

TEST_F(FrameBuilder, PixelsTakeTheFirstColourMixingFixelAtTheirPlace)
{
    // At (0, 0) a fixel without colour mixing, then a colour-mixing one with 5..250 inverted;
    // at (1, 0) a mixing fixel lacking a yellow range.
    const std::uint32_t first = commitFixtureOf(ModelTest::modelWithGeometry({{0, 0}}));
    const std::uint32_t second = commitFixtureOf(
        modelOf({{0, 0}}, [](FixtureModelElement &e) { mixColour(e, 5, 250, true); }));
    const std::uint32_t partial = commitFixtureOf(modelOf({{0, 0}}, [](FixtureModelElement &e) {
        mixColour(e);
        e.parameters[3].ranges.clear();
    }));
    // first and second share (0, 0) in that order; partial alone sits at (1, 0).
    const std::uint32_t matrix =
        commitMatrix({2, 1}, {{first, {0, 0}}, {second, {0, 0}}, {partial, {1, 0}}});

    Archive::EditContext edit(database.id);
    FrameArrayBuilder builder;
    // Two pixels for the 2 x 1 matrix; 2 means the frames must be rendered.
    ASSERT_EQ(2,
              builder.initialise(frameArrayId, 1, Archive::get(PixelMatrix::ArrayId, matrix), 1));
    // A builder that is already bound cannot be initialised again.
    EXPECT_EQ(-1,
              builder.initialise(frameArrayId, 1, Archive::get(PixelMatrix::ArrayId, matrix), 1));
    ASSERT_EQ(2u, builder.getPixels().size());
    const PixelRanges &mapped = builder.getPixels()[0];
    EXPECT_EQ(PixelRanges::Mapped | PixelRanges::CyanInverted | PixelRanges::MagentaInverted
                  | PixelRanges::YellowInverted,
              mapped.flags);
    EXPECT_EQ(5, mapped.cyanLow);
    EXPECT_EQ(250, mapped.yellowHigh);
    // A fixel lacking one of its ranges leaves the whole pixel unmapped.
    EXPECT_EQ(0u, builder.getPixels()[1].flags);
    // 255 passes the full fraction: inverted, the range's low end; 0 its high end.
    builder.setPixelVal(0, 0, 255, 0, 128);
    builder.setPixelVal(1, 0, 9, 9, 9); // unmapped: nothing written
    builder.finish();
    edit.commit();
    // From offset 16 come the single frame's two pixels; the unmapped pixel 1 stays zero.
    EXPECT_TRUE(sameBytes(hexBytes("05FA7F 000000"), frameFile(frameArrayId).mid(16)));
}

TEST(FrameBuilderImages, OnlyColoursWithRedGreenBlueAndAlphaArePainted)
{
    PatternRenderer renderer;
    // With no time given the frame term is 0, so pixel (2, 1) is red 20, green 10, blue 7.
    const QImage image = FrameArrayBuilder::renderImage(3, 2, renderer);
    ASSERT_EQ(QSize(3, 2), image.size());
    EXPECT_EQ(qRgb(20, 10, 7), image.pixel(2, 1));
    // At t = 0.5 with 2 frames the frame is 1, which adds 1 to red.
    EXPECT_EQ(qRgb(1, 0, 7), FrameArrayBuilder::renderImage(1, 1, renderer, 0.5).pixel(0, 0));

    // The alpha bit is left out, so no pixel is painted and all of them stay black.
    renderer.mask = RGBData::RedBit | RGBData::GreenBit | RGBData::BlueBit | RGBData::FifthBit;
    const QImage withoutAlpha = FrameArrayBuilder::renderImage(3, 2, renderer);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(qRgb(0, 0, 0), withoutAlpha.pixel(x, y)) << x << "," << y;
}

} // namespace
