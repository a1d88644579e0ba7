/*
 * Tests loading of the NDY show component from version-1 show bytes written by test helpers. It
 * covers which blocks each file version carries, how old clip paths become shared video and audio
 * resources with use counts, and how resource ids are found by path. It also checks the markers
 * around resource records, a full resource container and damaged input, which must throw
 * std::runtime_error. The NdyLoad fixture writes a component, opens it at a given version and
 * loads it. It then requires every byte to be consumed, so a writer and reader that disagree on a
 * version's blocks fail the test.
 */
#include "legacy_show/ndy/ndy_component.h"

#include "legacy_show/show/show_streamer.h"
#include "support/byte_compare.h"
#include "support/v1_streamer_over_bytes.h"
#include "support/v1_timeline_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Zith::NDYShowComponent;
using Zith::Utf8String;

namespace {

class NdyLoad : public ::testing::Test
{
protected:
    // The reader must consume the stream exactly. Leftover bytes mean the reader skipped a block
    // that the writer wrote for that version.
    void load(NDYShowComponent &c, uint16_t version, const V1Test::NdyComponentValues &values,
              Zith::ShowVector<Zith::FontData> *fonts = nullptr)
    {
        V1Test::ShowBytes b(version);
        V1Test::writeNdyComponent(b, values);
        auto s = files.open(version, b.data());
        c.load(*s, fonts);
        EXPECT_EQ(0u, s->bytesLeft()) << version;
    }
    // Builds a clip named "clip <id>" with the given paths; an empty audio path means the clip has
    // none.
    static V1Test::NdyClipValues clip(uint16_t id, const std::string &video,
                                      const std::string &audio = "")
    {
        V1Test::NdyClipValues c;
        c.id = id;
        c.name = "clip " + std::to_string(id);
        c.videoPath = video;
        c.audioPath = audio;
        return c;
    }
    V1Test::StreamerOverBytes files;
};

TEST_F(NdyLoad, BlocksByVersion)
{
    V1Test::NdyComponentValues values;
    values.controllers = {{3, 0x1234}};
    values.videoResources = {{0, "a.mov", 1}};
    values.audioResources = {{0, "a.wav", 1}};
    V1Test::NdyClipValues c = clip(5, "a.mov", "a.wav");
    c.videoId = 0;
    c.audioId = 0;
    c.flag = 0;
    c.clipValue = 77;
    c.clipByte = 9;
    values.clips = {c};
    values.fonts = {V1Test::FontValues()};
    struct Row
    {
        uint16_t version;
        size_t clips, videoResources, fonts;
    };
    // 212 has no markers; clips from 203; fonts 205 to 218; resources from 317.
    const Row rows[] = {{200, 0, 0, 0}, {202, 0, 0, 0}, {203, 1, 1, 0}, {205, 1, 1, 1},
                        {212, 1, 1, 1}, {213, 1, 1, 1}, {218, 1, 1, 1}, {219, 1, 1, 0},
                        {316, 1, 1, 0}, {317, 1, 1, 0}};
    for (const Row &r : rows) {
        NDYShowComponent component;
        Zith::ShowVector<Zith::FontData> fonts(16, 16);
        load(component, r.version, values, &fonts);
        ASSERT_TRUE(component.ndys.exists(3)) << r.version;
        EXPECT_EQ(0x1234u, component.ndys[3].settings->ndySetting) << r.version;
        EXPECT_EQ(r.clips, component.ndyClips.count()) << r.version;
        EXPECT_EQ(r.videoResources, component.videoResources.count()) << r.version;
        EXPECT_EQ(r.fonts, fonts.count()) << r.version;
        // Clip and resource fields are checked only for versions that carry clips.
        if (r.clips) {
            const Zith::NDYClip &loaded = component.ndyClips[5];
            EXPECT_EQ("clip 5", loaded.name.toStdString()) << r.version;
            EXPECT_EQ(0u, loaded.videoResourceId) << r.version;
            EXPECT_EQ(0u, loaded.audioResourceId) << r.version;
            EXPECT_FALSE(loaded.clipFlag) << r.version;
            EXPECT_EQ(77u, loaded.clipValue) << r.version;
            EXPECT_EQ(9, loaded.clipByte) << r.version;
            EXPECT_EQ(1u, component.videoResources[0].useCount) << r.version;
            EXPECT_EQ("a.wav", component.audioResources[0].path.toStdString()) << r.version;
        }
    }
}

TEST_F(NdyLoad, OldClipPathsBecomeResourcesWithUseCounts)
{
    NDYShowComponent component;
    V1Test::NdyComponentValues values;
    // Version 300 has clips but comes before stored resources, so the paths become resources in
    // first-seen order. "x" becomes video 0 with use count 2, "y" becomes video 1, and "music.wav"
    // is one audio resource used twice.
    values.clips = {clip(0, "x", "music.wav"), clip(1, "y"), clip(2, "x", "music.wav")};
    load(component, 300, values);
    ASSERT_EQ(2u, component.videoResources.count());
    EXPECT_EQ("x", component.videoResources[0].path.toStdString());
    EXPECT_EQ(2u, component.videoResources[0].useCount);
    EXPECT_EQ("y", component.videoResources[1].path.toStdString());
    EXPECT_EQ(1u, component.videoResources[1].useCount);
    EXPECT_EQ(0u, component.ndyClips[0].videoResourceId);
    EXPECT_EQ(1u, component.ndyClips[1].videoResourceId);
    EXPECT_EQ(0u, component.ndyClips[2].videoResourceId);
    ASSERT_EQ(1u, component.audioResources.count());
    EXPECT_EQ(2u, component.audioResources[0].useCount);
    // A clip without an audio path has no audio resource.
    EXPECT_EQ(0xFFFFFFFFu, component.ndyClips[1].audioResourceId);
    EXPECT_EQ(0, component.getVideoResourceIdForPath(Utf8String("x")));
    EXPECT_EQ(0, component.getAudioResourceIdForPath(Utf8String("music.wav")));
}

TEST_F(NdyLoad, PathMapsOfStoredResources)
{
    NDYShowComponent component;
    V1Test::NdyComponentValues values;
    // Resources stored out of id order, with the path "b" under both 1 and 4.
    values.videoResources = {{1, "b", 0}, {0, "a", 0}, {4, "b", 0}};
    load(component, 317, values);
    EXPECT_EQ(0, component.getVideoResourceIdForPath(Utf8String("a")));
    // Of two resources with one path, the one last in list order.
    EXPECT_EQ(4, component.getVideoResourceIdForPath(Utf8String("b")));
    // A path with no resource gives -1, and the audio map does not see video paths.
    EXPECT_EQ(-1, component.getVideoResourceIdForPath(Utf8String("c")));
    EXPECT_EQ(-1, component.getAudioResourceIdForPath(Utf8String("a")));
}

TEST_F(NdyLoad, RecordLayouts)
{
    // A video resource: 330, then the resource framed by 328 and 329, then 331.
    V1Test::ShowBytes b(454);
    V1Test::writeVideoResource(b, {2, "ab", 3});
    EXPECT_TRUE(sameBytes(
        V1Test::fromHex("4a 01 48 01 02 00 02 00 00 00 61 62 03 00 00 00 49 01 4b 01"), b.data()));
    // The same bytes are read back, checking the id, path and use count.
    auto s = files.open(454, b.data());
    Zith::NDYVideoResource video;
    video.load(*s, nullptr);
    EXPECT_EQ(2, video.getId());
    EXPECT_EQ("ab", video.path.toStdString());
    EXPECT_EQ(3u, video.useCount);

    // The audio resource's outer markers are 332 and 333; a video record does not pass.
    auto wrong = files.open(454, b.data());
    Zith::NDYAudioResource audio;
    try {
        audio.load(*wrong, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string("Magic number doesn't match 332"), e.what());
    }
}

TEST_F(NdyLoad, OldClipOutsideAComponentLoadKeepsNoResource)
{
    V1Test::ShowBytes b(300);
    V1Test::writeNdyClip(b, clip(1, "x", "y"));
    auto s = files.open(300, b.data());
    Zith::NDYClip c;
    // A clip loaded on its own has no component to register its paths with, so both ids stay
    // 0xFFFFFFFF.
    c.load(*s, nullptr);
    EXPECT_EQ(0xFFFFFFFFu, c.videoResourceId);
    EXPECT_EQ(0xFFFFFFFFu, c.audioResourceId);
}

TEST_F(NdyLoad, FullResourceContainerLeavesTheClipWithoutItsFile)
{
    NDYShowComponent component;
    // 256 adds fill the container. The next add gives -1 and leaves no path entry behind.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(i, component.addNDYVideoResource(Utf8String(("v" + std::to_string(i)).c_str())));
    EXPECT_EQ(-1, component.addNDYVideoResource(Utf8String("one more")));
    EXPECT_EQ(-1, component.getVideoResourceIdForPath(Utf8String("one more")));

    V1Test::NdyComponentValues values;
    values.clips = {clip(0, "another"), clip(1, "v7")};
    // "another" cannot become a resource, so its clip gets no id. "v7" matches existing resource
    // 7, whose use count goes from 0 to 1.
    load(component, 300, values);
    EXPECT_EQ(0xFFFFFFFFu, component.ndyClips[0].videoResourceId);
    EXPECT_EQ(7u, component.ndyClips[1].videoResourceId);
    EXPECT_EQ(1u, component.videoResources[7].useCount);
}

TEST_F(NdyLoad, FontsWithoutAVectorAreStillRead)
{
    NDYShowComponent component;
    V1Test::NdyComponentValues values;
    values.fonts = {V1Test::FontValues()};
    // With no font vector the font block is still read through; the fixture's byte check is the
    // assertion here.
    load(component, 210, values, nullptr);
}

TEST_F(NdyLoad, DamagedComponentsAreReadErrors)
{
    // The three bodies are a wrong marker (315) after a count, a count of 0xFFFF with nothing
    // following, and a clip cut short by 3 bytes.
    V1Test::ShowBytes wrongMarker(213);
    wrongMarker.u16(1).marker(315);
    V1Test::ShowBytes count(213);
    count.u16(0xFFFF);
    V1Test::ShowBytes cutClip(300);
    cutClip.u16(0).u16(1);
    V1Test::writeNdyClip(cutClip, clip(0, "x"));
    const std::pair<uint16_t, std::string> bodies[] = {
        {213, wrongMarker.data()},
        {213, count.data()},
        {300, cutClip.data().substr(0, cutClip.size() - 3)}};
    for (const auto &body : bodies) {
        NDYShowComponent component;
        auto s = files.open(body.first, body.second);
        EXPECT_THROW(component.load(*s, nullptr), std::runtime_error);
    }
}

} // namespace
