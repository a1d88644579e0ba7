/*
 * Checks that compiled pixel scripts render into a pixel matrix's frame file, and that script
 * timeline elements become frame arrays. The ScriptRender fixture builds the project once per
 * test. Each render runs in its own edit transaction and leaves the resulting file's bytes in
 * rendered. The tests read those bytes as a header followed by three inverted colour bytes per
 * pixel per frame. Repeated renders show that a frame array already current for a generation is
 * left as it is. They also show that cancelled, failing or impossible renders never leave readable
 * frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "model/pixels/pixel_matrix.h"
#include "model/placed_fixtures.h"
#include "programming/custom_preset.h"
#include "programming/frame_array.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/script_engine.h"
#include "programming/timeline_fragment.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"
#include "support/byte_compare.h"
#include "support/file_bytes.h"
#include "support/pixel_effect_project.h"
#include "support/qt_print.h"
#include "support/store_error.h"

namespace {

using ModelTest::addAt;
using ModelTest::cell;
using PixelEffectTest::wordAt;

// The archive array that addPreset stores new presets in. The element tests then name each preset
// by the id that addAt answers.
constexpr std::uint32_t CustomPresetArray = 10;

// A project with a 5 x 3 pixel matrix holding a fixture of three colour-mixing elements
// (cyan, magenta and yellow over 0..255) in a row at (1, 1), (2, 1) and (3, 1), a frame
// array, and frame files in a temporary working folder.
class ScriptRender : public PixelEffectTest::PixelEffectProject
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the project and its database exist before the fixture and
        // the matrix are committed into it.
        PixelEffectProject::SetUp();
        const std::uint32_t fixtureId = commitFixtureOf(PixelEffectTest::modelOf(
            {{0, 0}, {cell, 0}, {2 * cell, 0}},
            [](FixtureModelElement &element) { PixelEffectTest::mixColour(element); }));
        matrixId = commitMatrix({5, 3}, {{fixtureId, {1, 1}}});
        frameArrayId = commitFrameArray();
    }

    // Adds a preset compiled from the source and answers its id.
    std::uint32_t addPreset(const char *source)
    {
        auto *preset = new CustomPreset;
        preset->source = QString::fromUtf8(source);
        // The compile result is only checked, not acted on: a source that fails is still stored,
        // and the failed expectation reports it.
        EXPECT_TRUE(
            CustomPresetBuilder::compile(preset->source, preset->compiled, preset->properties));
        Archive::EditContext edit(database.id);
        const std::uint32_t id = addAt(CustomPresetArray, 0xFFFFFFFFu, preset);
        edit.commit();
        return id;
    }

    // Renders inside a transaction of its own; the frame file's bytes land in rendered.
    bool render(const std::function<bool()> &make)
    {
        // The frame array is read back through this same open edit context before the commit. The
        // file name therefore follows the generation this render just wrote, or the current one
        // when make() answered false.
        Archive::EditContext edit(database.id);
        const bool result = make();
        const Archive::ConstObjectPtr<FrameArray> frames =
            Archive::getFromContext(FrameArray::ArrayId, frameArrayId);
        rendered = TestFiles::readFile(FrameArray::getFileName(frameArrayId, frames->generation));
        edit.commit();
        return result;
    }

    // The generation defaults to 10, which the first test adds the matrix's sequence number to.
    bool makeFrameArray(const QByteArray &chunk, std::uint32_t frames,
                        const std::atomic<bool> &cancel, std::uint32_t generation = 10)
    {
        return render([&] {
            CustomPresetBuilder builder(chunk, CustomPreset::Properties(), nullptr);
            return builder.makeFrameArray(frameArrayId, generation, matrixId, frames, cancel);
        });
    }

    bool readable() const { return PixelEffectProject::readable(frameArrayId); }

    // Ids of the committed pixel matrix and frame array. Both are set in SetUp and used by every
    // render.
    std::uint32_t matrixId = 0;
    std::uint32_t frameArrayId = 0;
    QByteArray rendered;
};

// Compiles a script on its own, for tests that drive CustomPresetBuilder directly rather than
// through a stored preset. The declared properties are discarded.
QByteArray compiled(const char *source)
{
    QByteArray chunk;
    CustomPreset::Properties declared;
    EXPECT_TRUE(CustomPresetBuilder::compile(QString::fromUtf8(source), chunk, declared));
    return chunk;
}

TEST_F(ScriptRender, EveryContentPixelOfEveryFrameInverted)
{
    // The script's colour for pixel (x, y) in a frame is red x * 10 + frame and green y. Blue is
    // width * 10 + height, which for the 5 x 3 matrix is 53.
    const QByteArray chunk = compiled("function pixel(frame, x, y) return x * 10 + frame, y,"
                                      " width * 10 + height end");
    const std::atomic<bool> cancel{false};
    ASSERT_TRUE(makeFrameArray(chunk, 2, cancel));
    // The generation given plus the pixel matrix's sequence number.
    const std::uint32_t generation = wordAt(rendered, 4);
    EXPECT_EQ(10 + Archive::get(PixelMatrix::ArrayId, matrixId).getSequenceNum(), generation);
    // Frame 0 then frame 1, pixels (1, 1), (2, 1), (3, 1); each byte 255 minus the script's.
    EXPECT_TRUE(sameBytes(hexBytes("00000003 00000002"
                                   " F5FECA EBFECA E1FECA"
                                   " F4FECA EAFECA E0FECA"),
                          rendered.mid(8)));
    // The file's four leading bytes are checked as a fixed value.
    EXPECT_EQ(hexBytes("5A556966"), rendered.left(4));
    EXPECT_TRUE(readable());

    // The frames are current now: nothing is rendered and nothing changed.
    EXPECT_FALSE(makeFrameArray(chunk, 2, cancel));
    // A new generation of the same frames only moves the number on.
    FrameArray::builderOperation(frameArrayId, generation, 2);
    // Given 12 in place of 10, the stored generation is 12 plus the same sequence number, two
    // above the first.
    EXPECT_TRUE(makeFrameArray(chunk, 2, cancel, 12));
    EXPECT_EQ(generation + 2, wordAt(rendered, 4));
}

TEST_F(ScriptRender, AFailingPixelLeavesItBlack)
{
    // The script raises an error only at x == 2, so pixel (2, 1) is left at zero while (1, 1) and
    // (3, 1) take 1, 2, 3.
    const QByteArray chunk =
        compiled("function pixel(frame, x, y) if x == 2 then error('no') end return 1, 2, 3 end");
    const std::atomic<bool> cancel{false};
    ASSERT_TRUE(makeFrameArray(chunk, 1, cancel));
    // Offset 16 skips the header. The values 1, 2, 3 invert to FE FD FC, and the failed pixel's
    // zero inverts to FF FF FF.
    EXPECT_TRUE(sameBytes(hexBytes("FEFDFC FFFFFF FEFDFC"), rendered.mid(16)));
}

TEST_F(ScriptRender, UnfinishedRendersLeaveNoValidFrames)
{
    // A cancel flag that is already set stops the render before any frame is complete.
    const std::atomic<bool> cancelled{true};
    EXPECT_FALSE(makeFrameArray(compiled("function pixel() return 1, 2, 3 end"), 3, cancelled));
    EXPECT_FALSE(readable());

    const std::atomic<bool> going{false};
    EXPECT_FALSE(makeFrameArray(compiled("x = 1"), 3, going)); // no pixel function
    EXPECT_FALSE(readable());

    // Rendered in full afterwards, the same frames are taken.
    EXPECT_TRUE(makeFrameArray(compiled("function pixel() return 1, 2, 3 end"), 3, going));
    EXPECT_TRUE(readable());
}

using TestSupport::storeErrorOf;

TEST_F(ScriptRender, WithoutATransactionOrFrameArrayTheStoresErrorPassesOn)
{
    const QByteArray chunk = compiled("function pixel() return 1, 2, 3 end");
    const std::atomic<bool> cancel{false};
    // The builder runs with no edit context open, so the store error passed on is the one for a
    // transaction not started.
    EXPECT_EQ(Archive::EditTransactionNotStarted, storeErrorOf([&] {
                  CustomPresetBuilder outside(chunk, nullptr);
                  outside.makeFrameArray(frameArrayId, 0, matrixId, 1, cancel);
              }));

    // With a transaction open, the id one past the fixture's frame array finds nothing, so the
    // error passed on is FindError instead.
    Archive::EditContext edit(database.id);
    EXPECT_EQ(Archive::FindError, storeErrorOf([&] {
                  CustomPresetBuilder missing(chunk, nullptr);
                  missing.makeFrameArray(frameArrayId + 1, 0, matrixId, 1, cancel);
              }));
    // Neither failure leaves readable frames behind.
    EXPECT_FALSE(readable());
}

// A script element with the parameters given on one row.
TimelineFragment scriptFragment(const FixOrGroupKey &row, std::int32_t start, std::int32_t end,
                                std::uint32_t frameArrayId, const Script2DParameters &parameters,
                                TimelineElType type = TimelineElType::Script2D)
{
    TimelineEl element;
    element.setType(type);
    // Parameters are copied in only when the element's type holds Script2DParameters. For another
    // type, such as Cells, find answers null and the element keeps none, which the cannot-render
    // table relies on.
    if (auto *script = element.parameters.find<Script2DParameters>())
        *script = parameters;
    element.linkedRows.insert(row);
    return TimelineFragment(element, frameArrayId, start, end, 0, 0);
}

Script2DParameters scriptParameters(std::uint32_t customPresetId, bool usePeriod,
                                    std::uint32_t period,
                                    const CustomPreset::Properties &properties = {})
{
    Script2DParameters parameters;
    parameters.customPresetId = customPresetId;
    parameters.usePeriod = usePeriod;
    parameters.period = period;
    parameters.properties = properties;
    return parameters;
}

// A grey of the level the element gives.
const char *const levelScript =
    "property('level', INTEGER, 5) function pixel() return level, level, level end";

// Builds the property set an element passes to levelScript; only the level entry is set.
CustomPreset::Properties levelOf(std::int32_t level)
{
    CustomPreset::Properties properties;
    properties.values[QStringLiteral("level")] =
        CustomPreset::PropertyValue::makeInteger(level, 0, 99, 1);
    return properties;
}

TEST_F(ScriptRender, ScriptElementsRenderOneLoopAtThirtyFramesASecond)
{
    const std::uint32_t presetId = addPreset(levelScript);
    const CustomPreset::Properties values = levelOf(55);
    const std::atomic<bool> cancel{false};
    const FixOrGroupKey matrixRow = FixOrGroupKey::pixelMatrix(std::uint16_t(matrixId));

    // Frames are the loop length at 30 a second, cut down to a whole number. A 1000 ms period
    // gives 30. Two loops over 3000 - 1000 ms give 1000 ms a loop, so 30. A 95 ms period gives
    // 2.85, so 2. One loop of 20 ms gives 0.6, so 0, and that render still succeeds.
    const struct
    {
        const char *what;
        bool usePeriod;
        std::uint32_t period;
        std::int32_t start;
        std::int32_t end;
        std::uint32_t frames;
    } table[] = {
        {"a period of 1 s", true, 1000, 0, 5000, 30},
        {"2 loops over 2 s", false, 2, 1000, 3000, 30},
        {"a period of 95 ms", true, 95, 0, 5000, 2},
        {"1 loop over 20 ms", false, 1, 0, 20, 0},
    };
    std::uint32_t generation = 0;
    for (const auto &row : table) {
        const TimelineFragment fragment =
            scriptFragment(matrixRow, row.start, row.end, frameArrayId,
                           scriptParameters(presetId, row.usePeriod, row.period, values));
        // Each row takes a new generation, because a render asked for again with the same
        // generation finds its frames current and answers false.
        generation += 100;
        ASSERT_TRUE(render([&] { return rebuildScriptFrameArray(fragment, generation, cancel); }))
            << row.what;
        // Offset 8 holds the pixel count, three for the fixture's elements, and offset 12 holds
        // the frame count.
        EXPECT_EQ(3u, wordAt(rendered, 8)) << row.what;
        EXPECT_EQ(row.frames, wordAt(rendered, 12)) << row.what;
        // With no frames there is no pixel data to compare.
        if (row.frames != 0) {
            EXPECT_EQ(hexBytes("C8C8C8"), rendered.mid(16, 3)) << row.what; // 255 - 55
        }
    }
}

TEST_F(ScriptRender, ParametersGivenApartTakeThePlaceOfTheElements)
{
    const std::uint32_t presetId = addPreset(levelScript);
    const CustomPreset::Properties values = levelOf(55);
    const std::atomic<bool> cancel{false};
    // The element's own parameters could not render: no loop length.
    const TimelineFragment fragment =
        scriptFragment(FixOrGroupKey::pixelMatrix(std::uint16_t(matrixId)), 0, 1000, frameArrayId,
                       scriptParameters(presetId, false, 0, values));
    // The given parameters carry a 100 ms period, which at 30 frames a second gives the 3 frames
    // checked below. The element's own parameters stay unused.
    const Script2DParameters given = scriptParameters(presetId, true, 100, values);
    ASSERT_TRUE(render([&] { return rebuildScriptFrameArray(fragment, given, 0, cancel); }));
    EXPECT_EQ(3u, wordAt(rendered, 12));
    EXPECT_EQ(hexBytes("C8C8C8"), rendered.mid(16, 3)); // 255 - 55
}

TEST_F(ScriptRender, ScriptElementsThatCannotRender)
{
    const std::uint32_t presetId = addPreset("function pixel() return 1, 2, 3 end");
    const std::atomic<bool> cancel{false};
    const FixOrGroupKey matrixRow = FixOrGroupKey::pixelMatrix(std::uint16_t(matrixId));
    // Each row differs from a renderable element in one way. The cases are no loop length, a
    // preset id never added, the mixed-preset marker, a group row instead of a pixel matrix, a
    // matrix id with nothing committed, and a type other than Script2D.
    const struct
    {
        const char *what;
        std::uint32_t customPresetId;
        bool usePeriod;
        std::uint32_t period;
        FixOrGroupKey row;
        TimelineElType type;
    } table[] = {
        {"no loop length", presetId, false, 0, matrixRow, TimelineElType::Script2D},
        {"no such preset", presetId + 1, true, 1000, matrixRow, TimelineElType::Script2D},
        {"a mixed preset", Script2DParameters::MixedPreset, true, 1000, matrixRow,
         TimelineElType::Script2D},
        {"not on a pixel matrix", presetId, true, 1000, FixOrGroupKey::group(1),
         TimelineElType::Script2D},
        {"no such pixel matrix", presetId, true, 1000, FixOrGroupKey::pixelMatrix(99),
         TimelineElType::Script2D},
        {"not a script element", presetId, true, 1000, matrixRow, TimelineElType::Cells},
    };
    for (const auto &row : table) {
        const TimelineFragment fragment = scriptFragment(
            row.row, 0, 1000, frameArrayId,
            scriptParameters(row.customPresetId, row.usePeriod, row.period), row.type);
        // Each row has an open transaction, so the false answer comes from the element itself and
        // not from the missing transaction that the earlier test shows raising an error.
        Archive::EditContext edit(database.id);
        EXPECT_FALSE(rebuildScriptFrameArray(fragment, 0, cancel)) << row.what;
    }
    // None of the attempts wrote frames.
    EXPECT_FALSE(readable());
}

} // namespace
