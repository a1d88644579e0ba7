/*
 * Tests the Scene model object and its DALI elements. It covers the defaults of a new scene, name
 * handling, and removing lkels by fixture element id. It also checks stream layouts, comparing
 * saved bytes and loaded fields against hex strings in the current and several older versions. The
 * hex is read through ValueStreams helpers at an explicit version, which selects the layout the
 * loader expects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/model_test_support.h"
#include "programming/scene.h"
#include "value_streams.h"

namespace {

using ValueStreams::differenceFromHex;

// A look without elements, fade 200, in the layouts of the versions below 62 and the
// versions from 62 up to (not including) 112.
const std::string oldestLook = "00ad 0006 00000000 00c8 0000 0000 0006 00000000";
// An extra block after the look, present in the layouts used for versions 91 and 92.
const std::string lookWithFragments = oldestLook + " 0006 00000000";

// Reads the hex as bytes written at the given version.
Scene loadedScene(const std::string &hex, std::uint16_t version)
{
    return ValueStreams::loadedFromHex<Scene>(hex, version);
}

TEST(Scene, NewSceneDefaults)
{
    const Scene scene;
    EXPECT_TRUE(scene.name.isEmpty());
    // Number and value default to all-ones; the look starts empty with a fade of 200.
    EXPECT_EQ(0xFFFF, scene.number);
    EXPECT_EQ(0xFFFFFFFFu, scene.value);
    EXPECT_EQ(200, scene.look.getFade());
    EXPECT_TRUE(scene.look.getLkels().empty());
    EXPECT_TRUE(scene.daliEls.empty());
    EXPECT_EQ(1, scene.trailing1);
    EXPECT_EQ(1, scene.trailing2);
    EXPECT_EQ(0xFFFFFFFFu, scene.getObjectId());
    EXPECT_EQ(191u, scene.getInstanceTag());
}

// Only line feeds become blanks: a carriage return stays as it was typed.
TEST(Scene, NamesKeepToOneLine)
{
    // Only "\n" changes: "\r\n" becomes "\r " and a lone "\r" stays.
    Scene scene;
    scene.setName(QStringLiteral("Red\nwash\r\nfront\rback"));
    EXPECT_EQ(QStringLiteral("Red wash\r front\rback"), scene.name);
}

TEST(Scene, RemovingTheElementsOfFixtureElements)
{
    Scene scene;
    for (std::uint32_t id : {1, 2, 3}) {
        Lkel lkel;
        lkel.setFixElId(id);
        scene.look.addLkel(lkel);
    }
    StreamBitSet ids(8);
    ids.set(2);
    // Bit 2 is set, so the lkel with fixture element id 2 goes, and ids 1 and 3 keep their order.
    scene.removeLkels(ids);
    ASSERT_EQ(2u, scene.look.getLkels().size());
    EXPECT_EQ(3u, scene.look.getLkels()[1].getFixElId());
}

TEST(DaliEl, TheKindSaysHowManyDataBytesFollow)
{
    struct Row
    {
        DaliEl element;
        const char *hex;
    };
    // Kind 0 writes its first and last data bytes, kind 1 all four, and kind 2 only the last. A
    // default element writes ff ff.
    const std::vector<Row> rows = {
        {DaliEl(0, 0xAA, 0xBB, 0xCC, 0xDD), "00 aa dd"},
        {DaliEl(1, 0xAA, 0xBB, 0xCC, 0xDD), "01 aa bb cc dd"},
        {DaliEl(2, 0xAA, 0xBB, 0xCC, 0xDD), "02 dd"},
        {DaliEl(), "ff ff"},
    };
    for (const Row &row : rows) {
        const std::string bytes =
            ValueStreams::write([&](OutStream &out) { row.element.save(out); });
        EXPECT_EQ("", differenceFromHex(row.hex, bytes)) << row.hex;
        DaliEl back;
        ValueStreams::read(row.hex, ModelTest::CurrentVersion,
                           [&](InStream &in) { back.load(in); });
        // Only the kind and the last byte are compared after reading back.
        EXPECT_EQ(row.element.kind, back.kind) << row.hex;
        EXPECT_EQ(row.element.last, back.last) << row.hex;
    }
    // A kind wider than a byte is written as its low byte.
    const DaliEl wide(0x102, 1, 2, 3, 4);
    // 0x102 is written as kind 02, so it takes kind 2's layout with just the last byte.
    EXPECT_EQ("", differenceFromHex("02 04",
                                    ValueStreams::write([&](OutStream &out) { wide.save(out); })));

    // Before version 120 the kind was not stored: every element carried one data byte.
    DaliEl old;
    // At version 119 the two bytes are read as the first and last data bytes, with kind 0.
    ValueStreams::read("aa dd", 119, [&](InStream &in) { old.load(in); });
    EXPECT_EQ(DaliEl(0, 0xAA, 0, 0, 0xDD), old);
}

TEST(SceneStream, LayoutOfTheCurrentVersion)
{
    Scene scene;
    scene.setName(QStringLiteral("A"));
    scene.number = 3;
    scene.value = 9;
    scene.daliEls[1] = DaliEl(1, 0xAA, 0xBB, 0xCC, 0xDD);
    scene.trailing2 = 2;
    // The name as a byte length then UTF-16 text, then number, value, the look, the DALI element
    // map, and trailing1 and trailing2.
    const std::string hex = "00000002 0041  0003  00000009"
                            "00ad 0006 00000000 00c8 0000 0000 0008 00000000 0006 00000000 "
                            "0006 00000000"
                            "0008 00000001 00000001 0113 01 aa bb cc dd"
                            "0001 0002";
    EXPECT_EQ("", differenceFromHex(hex, ModelTest::savedBytes(scene).toStdString()));
    EXPECT_EQ(scene, loadedScene(hex, ModelTest::CurrentVersion));
    ModelTest::expectSameBytesAfterReloading(scene);

    // A clone equals the scene but is not given its object id.
    const std::unique_ptr<Archive::ObjectBase> copy(scene.clone());
    EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId());
    EXPECT_EQ(scene, *dynamic_cast<Scene *>(copy.get()));
}

TEST(SceneStream, OlderLayouts)
{
    struct Row
    {
        std::uint16_t version;
        std::string hex;
        std::uint32_t value;
        std::size_t daliEls;
    };
    // Each row reads the same scene at a different version and shows how the layout changed.
    // Before version 11 there is no value. From 11 to 18 an extra value after it is dropped, and
    // from 92 a DALI map appears.
    const std::vector<Row> rows = {
        // Before version 11 a dropped value took the place of the id.
        {10, "00000002 0041 0003 00000009" + oldestLook + "0001 0001", 0xFFFFFFFFu, 0},
        // From 11 to 18 the id is followed by a value that is dropped.
        {11, "00000002 0041 0003 00000009 00000004" + oldestLook + "0001 0001", 9, 0},
        {18, "00000002 0041 0003 00000009 00000004" + oldestLook + "0001 0001", 9, 0},
        {19, "00000002 0041 0003 00000009" + oldestLook + "0001 0001", 9, 0},
        // No DALI elements before version 92.
        {91, "00000002 0041 0003 00000009" + lookWithFragments + "0001 0001", 9, 0},
        {92,
         "00000002 0041 0003 00000009" + lookWithFragments
             + "0008 00000001 00000007 0113 aa dd 0001 0001",
         9, 1},
    };
    for (const Row &row : rows) {
        const Scene scene = loadedScene(row.hex, row.version);
        EXPECT_EQ(QStringLiteral("A"), scene.name) << row.version;
        EXPECT_EQ(3, scene.number) << row.version;
        EXPECT_EQ(row.value, scene.value) << row.version;
        EXPECT_EQ(200, scene.look.getFade()) << row.version;
        EXPECT_EQ(row.daliEls, scene.daliEls.size()) << row.version;
    }
    // At version 92 the element under key 7 uses the pre-120 layout of one first and one last
    // byte.
    const Scene withDali = loadedScene(rows.back().hex, 92);
    EXPECT_EQ(DaliEl(0, 0xAA, 0, 0, 0xDD), withDali.daliEls.at(7));
}

} // namespace
