/*
 * Tests how media clips and media slots of a legacy show are read. The first two tests check the
 * path rules: how a stored clip path is resolved against the show's folder, and how that folder is
 * taken from the show file's path. The load tests write records with V1Test helpers in a chosen
 * file version and wrap the bytes in a StreamerOverBytes. They then call load and compare the
 * loaded fields with the values written. They also check that the streamer was read exactly to its
 * end.
 */
#include "legacy_show/show/show_vector.h"
#include "legacy_show/timeline/media_clip.h"
#include "support/v1_controller_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

TEST(MediaClipPath, ResolvedAgainstTheShowFolder)
{
    struct Row
    {
        const char *stored;
        const char *expected;
    };
    // The expected values show the rule. A stored path that starts with "." has its first two
    // characters replaced by the folder plus "/". So "./clips/intro.mov" becomes
    // "/shows/a/clips/intro.mov" and ".x/y" becomes "/shows/a//y", while ".", "./" and ".." all
    // give "/shows/a/". Absolute paths, plain relative paths and the empty path come back
    // unchanged.
    const Row rows[] = {
        {"./clips/intro.mov", "/shows/a/clips/intro.mov"},
        {".x/y", "/shows/a//y"},
        {"./", "/shows/a/"},
        {".", "/shows/a/"},
        {"..", "/shows/a/"},
        {"/media/intro.mov", "/media/intro.mov"},
        {"clips/intro.mov", "clips/intro.mov"},
        {"", ""},
    };
    for (const Row &r : rows)
        EXPECT_EQ(std::string(r.expected), Zith::resolveShowRelativePath(r.stored, "/shows/a"))
            << r.stored;
}

TEST(MediaClipPath, ShowFolderOfAPath)
{
    EXPECT_EQ(std::string("/shows/a"), Zith::showDirectoryOf("/shows/a/show.kop"));
    // The folder ends at the last separator of either kind. Here it is the final "/", so the
    // backslashes before it stay in the result. The next line cuts at a backslash, and a bare file
    // name gives an empty folder.
    EXPECT_EQ(std::string("C:\\x\\y/z"), Zith::showDirectoryOf("C:\\x\\y/z/show.kop"));
    EXPECT_EQ(std::string("C:\\x"), Zith::showDirectoryOf("C:\\x\\show.kop"));
    EXPECT_EQ(std::string(), Zith::showDirectoryOf("show.kop"));
}

TEST(MediaClipLoad, FramesAndFieldsByVersion)
{
    struct Row
    {
        uint16_t version;
        uint16_t start, end;
        bool nested;
    };
    // Each row gives a version, the 16-bit markers expected at the first and last two bytes of the
    // record, and whether bytes 2 and 3 are "38 01". Version 16 has markers 0x1818 and 0x1919.
    // From 17 on they are 294 and 295. Only version 203 of these rows has the extra "38 01" pair.
    const Row rows[] = {{16, 0x1818, 0x1919, false},
                        {17, 294, 295, false},
                        {202, 294, 295, false},
                        {203, 294, 295, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.version);
        V1Test::ClipValues c;
        c.id = 9;
        c.name = "intro";
        c.value = 44;
        c.path = "./clips/intro.mov";
        V1Test::ShowBytes b(r.version);
        V1Test::writeMediaClip(b, c);
        const std::string &d = b.data();
        // Markers are stored little-endian: low byte first, so 294 is the byte pair 26 01.
        EXPECT_EQ(r.start, uint16_t(uint8_t(d[0]) | uint8_t(d[1]) << 8));
        EXPECT_EQ(r.end, uint16_t(uint8_t(d[d.size() - 2]) | uint8_t(d[d.size() - 1]) << 8));
        EXPECT_EQ(r.nested, d.substr(2, 2) == V1Test::fromHex("38 01"));
        V1Test::StreamerOverBytes s(b);
        Zith::MediaClip clip;
        clip.load(*s, nullptr);
        EXPECT_TRUE(s.atEnd());
        EXPECT_EQ(9, clip.getId());
        EXPECT_EQ(std::string("intro"), clip.name.toStdString());
        EXPECT_EQ(44u, clip.value);
        // The file is not opened: the clip only names it.
        EXPECT_EQ(s.folder() + "/clips/intro.mov", clip.path);
        // The resolved path points into the streamer's temporary folder, where only the record
        // file was written.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(clip.path)));
    }
}

TEST(MediaClipLoad, WrongEndMarker)
{
    V1Test::ShowBytes b(203);
    V1Test::writeMediaClip(b, V1Test::ClipValues());
    std::string d = b.data();
    d[d.size() - 2] = '\x26'; // 294 where 295 belongs
    V1Test::ShowBytes patched(203);
    patched.raw(d);
    V1Test::StreamerOverBytes s(patched);
    Zith::MediaClip clip;
    // The message names the marker the reader expected, not the one it found.
    EXPECT_EQ(std::string("Magic number doesn't match 295"),
              V1Test::errorOf([&] { clip.load(*s, nullptr); }));
}

TEST(MediaSlotLoad, SlotsAndTheirBlock)
{
    V1Test::ShowBytes b(454);
    b.u16(2);
    V1Test::SlotValues a, far;
    a.id = 0;
    a.name = "live";
    a.value1 = 5;
    a.value2 = 6;
    far.id = 1024;
    V1Test::writeMediaSlot(b, a);
    V1Test::writeMediaSlot(b, far);
    // After both slots, the block ends with the bytes 46 01, that is, marker 326 read
    // little-endian.
    EXPECT_EQ(V1Test::fromHex("46 01"), b.data().substr(b.size() - 2));
    V1Test::StreamerOverBytes s(b);
    Zith::ShowVector<Zith::MediaSlot> mediaSlots(1024, 1024);
    mediaSlots.load(*s, nullptr);
    EXPECT_TRUE(s.atEnd());
    // Both slots are read, since the streamer ends at its end, but this vector keeps only the slot
    // of id 0. The slot of id 1024 is not counted.
    ASSERT_EQ(1u, mediaSlots.count());
    EXPECT_EQ(std::string("live"), mediaSlots[0].name.toStdString());
    EXPECT_EQ(5u, mediaSlots[0].value1);
    EXPECT_EQ(6u, mediaSlots[0].value2);
    Zith::MediaSlot fresh;
    // A default-constructed slot starts with value1 at 10000, unlike the 5 loaded above.
    EXPECT_EQ(10000u, fresh.value1);
}
