// Timelines, custom presets and dynamic text inside a whole show: the blocks in their place
// in the file, the element usage that old files did not record, and the dynamic text presets
// that timeline elements read from the show being loaded.

#include "frelm_core/progress.h"
#include "legacy_show/timeline/zith_show.h"
#include "support/v1_loaded_show.h"
#include "support/v1_timeline_writer.h"

#include <gtest/gtest.h>

namespace {

// Builds a complete show at a chosen version from the empty show with named blocks swapped in,
// loads it, and lets the tests inspect the result through _gpShow.
class TimelineShowLoad : public V1Test::GlobalShowTest
{
protected:
    // The empty show of the version with the named blocks replaced.
    static std::string showWith(uint16_t version, const std::map<std::string, std::string> &blocks)
    {
        return V1Test::V1ShowWriter::showWithBlocks(version, blocks);
    }
    Zith::LoadResult load(const std::string &bytes) { return loadShowBytes(bytes); }
    static V1Test::FragmentValues fragment(uint16_t id, uint32_t type,
                                           const std::string &parameters)
    {
        return V1Test::placedFragment(id, type, parameters);
    }
};

TEST_F(TimelineShowLoad, ElementsOfOldFilesRecordTheirCustomPresetsAndDaliScenes)
{
    // At 229 the usage maps asserted below can only come from reading the elements themselves.
    const uint16_t v = 229;
    V1Test::ShowBytes presets(v);
    V1Test::CustomPresetValues preset;
    preset.id = 6;
    preset.name = "Fire";
    preset.script = "function pixel() end";
    presets.u16(1);
    V1Test::writeCustomPreset(presets, preset);

    V1Test::DynamicTextValues text;
    V1Test::FontValues font;
    font.id = 0;
    text.fonts = {font};
    V1Test::TextPresetValues textPreset;
    textPreset.id = 2;
    textPreset.font = 0;
    textPreset.alignment = 3;
    text.presets = {textPreset};
    V1Test::ShowBytes dynamicText(v);
    V1Test::writeDynamicText(dynamicText, text);

    V1Test::TimelineValues timeline;
    timeline.id = 4;
    // Element 1 (type 208) names custom preset 6, and element 2 (type 301) starts with byte 9.
    // Elements 3 and 5 (type 210) name text presets 2 and 8, of which only 2 exists.
    timeline.fragments = {
        fragment(1, 208, V1Test::ShowBytes(v).u32(6).u8(0).u32(0).data()),
        fragment(2, 301, V1Test::ShowBytes(v).u8(9).u8(0).data()),
        fragment(3, 210, V1Test::ShowBytes(v).u32(2).u8(0).u32(1).data()),
        fragment(5, 210, V1Test::ShowBytes(v).u32(8).u8(0).u32(1).data()),
    };
    V1Test::ShowBytes timelines(v);
    timelines.u16(1);
    V1Test::writeTimeline(timelines, timeline);

    Zith::LoadResult r = load(showWith(v, {{"custom presets", presets.data()},
                                           {"dynamic text", dynamicText.data()},
                                           {"timelines", timelines.data()}}));
    // A non-zero code fails the test at once and prints the loader's message.
    ASSERT_EQ(0u, r.code) << r.message;
    Zith::ZithShow &show = *_gpShow;
    EXPECT_EQ("Fire", show.customPresets[6].name.toStdString());
    const Zith::Timeline &tl = show.timelines[4];
    // The element naming preset 8, which the show lacks, is left out.
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), tl.getElements());
    // Element 3 takes alignment 3 from text preset 2 of the show's dynamic text.
    EXPECT_EQ(3u, tl.getTimelineEl(3).parameters.dynamicText.textProperties.alignment);
    // Usage maps run from preset id to timeline id to element ids: preset 6 is used by element 1
    // of timeline 4. The 301 element's byte 9 is recorded the same way, under 9.
    EXPECT_EQ((Zith::UsageTracker::UsageMap{{6, {{4, {1}}}}}), show.usageTracker.customPresetUsage);
    EXPECT_EQ((Zith::UsageTracker::UsageMap{{9, {{4, {2}}}}}), show.usageTracker.daliSceneUsage);
}

TEST_F(TimelineShowLoad, OldTextElementsAddPresetsToTheShow)
{
    const uint16_t v = 239;
    V1Test::TimelineValues timeline;
    // Both type-600 elements carry identical parameters, yet each gets its own text preset while
    // they share one font. That font's usage count reaches 2, and the second element points at
    // preset 1.
    timeline.fragments = {
        fragment(1, 600, V1Test::ShowBytes(v).u16(1).u16(2).u16(3).u16(4).u16(0).u16(0).data()),
        fragment(2, 600, V1Test::ShowBytes(v).u16(1).u16(2).u16(3).u16(4).u16(0).u16(0).data()),
    };
    V1Test::ShowBytes timelines(v);
    timelines.u16(1);
    V1Test::writeTimeline(timelines, timeline);
    Zith::LoadResult r = load(showWith(v, {{"timelines", timelines.data()}}));
    ASSERT_EQ(0u, r.code) << r.message;
    Zith::ZithShow &show = *_gpShow;
    EXPECT_EQ(2u, show.textPresets.count());
    EXPECT_EQ(1u, show.fonts.count());
    EXPECT_EQ(2, show.getFont(0).usageCount);
    EXPECT_EQ(1u, show.timelines[0].getTimelineEl(2).parameters.type600.textPresetId);
}

TEST_F(TimelineShowLoad, AddedFontsAndPresetsMarkTheShowChanged)
{
    Zith::ZithShow &show = *_gpShow;
    // A freshly loaded show starts unmodified; each add returns id 0 here and sets the flag.
    EXPECT_FALSE(show.modified);
    ASSERT_EQ(0, show.addFont());
    EXPECT_TRUE(show.modified);
    // Cleared again, so the next check shows that addDynamicTextPreset sets the flag itself.
    show.modified = false;
    ASSERT_EQ(0, show.addDynamicTextPreset());
    EXPECT_TRUE(show.modified);
}

} // namespace
