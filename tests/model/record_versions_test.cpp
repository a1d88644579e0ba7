/*
 * Writes byte streams in the field layouts of older archive versions, loads each one into a fresh
 * current object at that version, and checks how the fields were carried over. It then saves the
 * object, loads the saved bytes into a second object at the current version, and expects both
 * objects to save the same bytes. The write helpers emit fields according to the version.
 * VersionCase bundles a version and owner ids with a factory, a writer and a checker, and one
 * parameterised test runs every case. Loading old layout and media-clip numbers fills the global
 * Quorvel legacy key tables, so the fixture clears them around each case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "frelm_core/stream_containers.h"
#include "model/custom_properties.h"
#include "model/layout.h"
#include "model/legacy_tables.h"
#include "model/object_folder.h"
#include "model/project_records.h"

#include "model_test_support.h"

using namespace ModelTest;

namespace {

// Older layouts written field by field as those archive versions held them.

void writeOldLayoutProperties(OutStream &out, std::uint16_t version,
                              std::uint32_t key = 0xFFFFFFFFu)
{
    // Size and a 32-bit colour lead the record in every version.
    out << QSize(640, 480) << static_cast<std::uint32_t>(0xFF010203u);
    // The background reference takes three forms. Up to version 12 it is a raw path, which the v12
    // case expects to be dropped. Up to 61 it is a 32-bit resource number, which the v40 case
    // expects in legacyLayoutResourceKeys. From 62 on it is a UUID plus a file name.
    if (version <= 12)
        out << QStringLiteral("c:/plans/old.bmp");
    else if (version <= 61)
        out << key;
    else
        out << QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}"))
            << QStringLiteral("plan.png");
    // These are the trailing fields: image mode 2, a false flag, an aux colour, step 0 and step
    // count 6. The v100 case expects the stored step of 0 to come back as 1.
    out << static_cast<std::uint8_t>(2) << false << static_cast<std::uint32_t>(0xFF999999u)
        << static_cast<std::uint32_t>(0) /* step 0 */ << static_cast<std::uint32_t>(6);
}

// Writes project properties in an older version's order and nests the layout properties at the end
// under tag 169. The hemisphere byte is the caller's, so the hemisphere cases can vary it.
// layoutKey reaches the layout's number slot only for versions 13 to 61.
void writeOldProjectProperties(OutStream &out, std::uint16_t version,
                               std::uint8_t longitudeHemisphere,
                               std::uint32_t layoutKey = 0xFFFFFFFFu)
{
    out << QStringLiteral("Old") << QStringLiteral("t1") << QStringLiteral("t2")
        << QStringLiteral("t3");
    // The resource-type word exists only from version 80. The v100 case reads back the 6 written
    // here, while the v21 and v34 cases expect 2 without it.
    if (version >= 80)
        out << static_cast<std::uint32_t>(6);
    // From version 120 this word is expected as option120 (77). Every older case expects 0.
    if (version >= 120)
        out << static_cast<std::uint32_t>(77);
    out << static_cast<std::uint8_t>(0) << static_cast<std::uint8_t>(50)
        << static_cast<std::uint8_t>(1) << static_cast<std::uint8_t>(2);
    // Hemisphere cases: v21 writes 1 and expects 0, and v34 writes 255 and expects 0. v35 writes 1
    // and keeps 1, and v100 writes 255 and keeps 255. So only versions below 35 are expected to
    // change it.
    out << longitudeHemisphere << static_cast<std::uint8_t>(4) << static_cast<std::uint8_t>(5)
        << static_cast<std::uint8_t>(6);
    out << static_cast<std::int16_t>(60) << QStringLiteral("t4");
    // Two entries of the same five-field shape follow, whose first bytes are 3 and 4.
    for (int i = 0; i < 2; ++i)
        out << static_cast<std::uint8_t>(3 + i) << static_cast<std::uint8_t>(0)
            << static_cast<std::uint8_t>(0) << static_cast<std::uint8_t>(2)
            << static_cast<std::uint16_t>(120);
    // The last of these words, 99, is expected back as primaryControllerSetting.
    out << true << static_cast<std::uint32_t>(2) << static_cast<std::uint32_t>(99);
    // This word is present only from version 22. v21 expects option22 to be 0, and v34 expects the
    // 10 written here.
    if (version >= 22)
        out << static_cast<std::int32_t>(10);
    out << QStringLiteral("%H") << QStringLiteral("%D") << static_cast<std::uint32_t>(1)
        << static_cast<std::uint32_t>(2);
    // From version 100 this 16-bit 5 is expected as option100.
    if (version >= 100)
        out << static_cast<std::uint16_t>(5);
    // The nested layout properties sit inside a tagged record, written by the same helper the
    // Layout cases use.
    out.writeStartTag(169, true);
    writeOldLayoutProperties(out, version, layoutKey);
    out.writeEndTag(169);
}

// Writes a media clip in an older layout: name, number 8, then the resource reference in the same
// three forms as the layout. Here the raw path lasts up to version 14 rather than 12.
void writeOldMediaClip(OutStream &out, std::uint16_t version, std::uint32_t key)
{
    out << QStringLiteral("Clip") << static_cast<std::uint32_t>(8);
    if (version <= 14)
        out << QStringLiteral("c:/media/clip.avi");
    else if (version <= 61)
        out << key;
    else
        out << QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}"))
            << QStringLiteral("clip.avi");
    // Up to version 107 a block of extra fields follows: two doubles, then two words from version
    // 12 and a string from version 100. The v108 case writes none of it and still expects the name
    // back.
    if (version <= 107) {
        out << 1.5 << 2.5;
        if (version >= 12)
            out << static_cast<std::uint32_t>(3) << static_cast<std::uint32_t>(4);
        if (version >= 100)
            out << QStringLiteral("gone");
    }
}

// One test parameter: an archive version, the owner ids the load is given, and how to make, fill
// and check the object.
struct VersionCase
{
    const char *name;
    std::uint16_t version;
    std::uint32_t arrayId; // the owner the database would name while loading
    // objectId is passed to the load together with arrayId. The layout table is keyed by both, so
    // case Layout_v40 expects {{23, 5}, 17}. The media-clip table is keyed by objectId alone, so
    // MediaClip_v61 expects {12, 3}.
    std::uint32_t objectId;
    // The factory returns a raw pointer, which the test takes into a unique_ptr at once.
    std::function<Archive::ObjectBase *()> make;
    std::function<void(OutStream &)> write;
    std::function<void(const Archive::ObjectBase &)> check;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const VersionCase &c, std::ostream *os)
{
    *os << c.name;
}

// A dynamic_cast to a reference throws std::bad_cast on a type mismatch. A factory that makes the
// wrong class therefore fails the case instead of reading a wrong object.
template <class T>
const T &as(const Archive::ObjectBase &object)
{
    return dynamic_cast<const T &>(object);
}

// The UUID the helpers write for versions 62 and later, which the checks compare against.
const QUuid newUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));

const std::vector<VersionCase> &versionCases()
{
    // A function-local static is built once, on the first call, which here is made by
    // INSTANTIATE_TEST_SUITE_P.
    static const std::vector<VersionCase> cases = {
        {"ProjectProperties_v21", 21, 0, 0, [] { return new ProjectProperties; },
         [](OutStream &out) { writeOldProjectProperties(out, 21, 1, 5); },
         [](const Archive::ObjectBase &o) {
             const auto &p = as<ProjectProperties>(o);
             EXPECT_EQ(0, p.option22);
             EXPECT_EQ(2u, p.embeddedResourceTypes);
             EXPECT_EQ(0u, p.option120);
             EXPECT_EQ(0, p.option100);
             EXPECT_EQ(0, p.longitude.hemisphere); // flipped
             EXPECT_EQ(99u, p.primaryControllerSetting);
             EXPECT_TRUE(p.layoutProperties.backgroundImage.isNull());
             // v21 passes layoutKey 5 with owner ids 0 and 0. So exactly one entry is expected,
             // keyed {0, 0}, holding 5.
             EXPECT_EQ(1u, (Quorvel::legacyLayoutResourceKeys.count({0, 0})));
             EXPECT_EQ(5u, (Quorvel::legacyLayoutResourceKeys[{0, 0}]));
         }},
        {"ProjectProperties_v34_hemisphere255", 34, 0, 0, [] { return new ProjectProperties; },
         [](OutStream &out) { writeOldProjectProperties(out, 34, 255); },
         [](const Archive::ObjectBase &o) {
             const auto &p = as<ProjectProperties>(o);
             EXPECT_EQ(0, p.longitude.hemisphere);
             EXPECT_EQ(10, p.option22);
             EXPECT_EQ(2u, p.embeddedResourceTypes);
             // v34 writes the default 0xFFFFFFFF key, and the check expects that value to add no
             // table entry.
             EXPECT_TRUE(Quorvel::legacyLayoutResourceKeys.empty());
         }},
        {"ProjectProperties_v35", 35, 0, 0, [] { return new ProjectProperties; },
         [](OutStream &out) { writeOldProjectProperties(out, 35, 1); },
         [](const Archive::ObjectBase &o) {
             EXPECT_EQ(1, as<ProjectProperties>(o).longitude.hemisphere);
         }},
        {"ProjectProperties_v100", 100, 0, 0, [] { return new ProjectProperties; },
         [](OutStream &out) { writeOldProjectProperties(out, 100, 255); },
         [](const Archive::ObjectBase &o) {
             const auto &p = as<ProjectProperties>(o);
             EXPECT_EQ(255, p.longitude.hemisphere);
             EXPECT_EQ(6u, p.embeddedResourceTypes);
             EXPECT_EQ(0u, p.option120);
             EXPECT_EQ(5, p.option100);
             EXPECT_EQ(newUuid, p.layoutProperties.backgroundImage);
             EXPECT_EQ(1u, p.layoutProperties.step); // a stored 0
         }},
        {"ProjectProperties_v120", 120, 0, 0, [] { return new ProjectProperties; },
         [](OutStream &out) { writeOldProjectProperties(out, 120, 0); },
         [](const Archive::ObjectBase &o) {
             EXPECT_EQ(77u, as<ProjectProperties>(o).option120);
             EXPECT_EQ(0, as<ProjectProperties>(o).longitude.hemisphere);
         }},
        {"Layout_v12_imagePathDiscarded", 12, 23, 5, [] { return new Layout; },
         [](OutStream &out) {
             // Layout header: number 1 and name "L", then the nested properties record.
             out << static_cast<std::uint32_t>(1) << QStringLiteral("L");
             out.writeStartTag(169, true);
             writeOldLayoutProperties(out, 12);
             out.writeEndTag(169);
         },
         [](const Archive::ObjectBase &o) {
             const auto &l = as<Layout>(o);
             EXPECT_TRUE(l.layoutProperties.backgroundImage.isNull());
             // A version-12 path is expected to leave neither a key nor a path behind.
             EXPECT_TRUE(l.layoutProperties.backgroundImagePath.isEmpty());
             EXPECT_EQ(QSize(640, 480), l.layoutProperties.size);
             EXPECT_EQ(2, l.layoutProperties.imageMode);
             EXPECT_FALSE(l.layoutProperties.flag);
             EXPECT_EQ(0xFF999999u, l.layoutProperties.auxColour);
             EXPECT_EQ(6u, l.layoutProperties.stepCount);
             EXPECT_TRUE(Quorvel::legacyLayoutResourceKeys.empty());
         }},
        {"Layout_v40_key17", 40, 23, 5, [] { return new Layout; },
         [](OutStream &out) {
             out << static_cast<std::uint32_t>(1) << QStringLiteral("L");
             out.writeStartTag(169, true);
             writeOldLayoutProperties(out, 40, 17);
             out.writeEndTag(169);
         },
         [](const Archive::ObjectBase &o) {
             EXPECT_TRUE(as<Layout>(o).layoutProperties.backgroundImage.isNull());
             EXPECT_EQ((Quorvel::LegacyLayoutResourceKeys{{{23, 5}, 17}}),
                       Quorvel::legacyLayoutResourceKeys);
         }},
        {"Layout_v40_noKey", 40, 23, 5, [] { return new Layout; },
         [](OutStream &out) {
             out << static_cast<std::uint32_t>(1) << QStringLiteral("L");
             out.writeStartTag(169, true);
             writeOldLayoutProperties(out, 40, 0xFFFFFFFFu);
             out.writeEndTag(169);
         },
         [](const Archive::ObjectBase &) {
             // The 0xFFFFFFFF key must record nothing, even though the version takes numbers.
             EXPECT_TRUE(Quorvel::legacyLayoutResourceKeys.empty());
         }},
        {"Layout_v62_uuid", 62, 23, 5, [] { return new Layout; },
         [](OutStream &out) {
             out << static_cast<std::uint32_t>(1) << QStringLiteral("L");
             out.writeStartTag(169, true);
             writeOldLayoutProperties(out, 62);
             out.writeEndTag(169);
         },
         [](const Archive::ObjectBase &o) {
             EXPECT_EQ(newUuid, as<Layout>(o).layoutProperties.backgroundImage);
             EXPECT_EQ(QStringLiteral("plan.png"),
                       as<Layout>(o).layoutProperties.backgroundImagePath);
         }},
        {"MediaClip_v11", 11, 7, 12, [] { return new MediaClip; },
         [](OutStream &out) { writeOldMediaClip(out, 11, 0); },
         [](const Archive::ObjectBase &o) {
             EXPECT_EQ(8u, as<MediaClip>(o).number);
             // Version 11 writes a raw path (up to 14), and the check expects it to be discarded
             // rather than kept in path.
             EXPECT_TRUE(as<MediaClip>(o).path.isEmpty());
             EXPECT_TRUE(Quorvel::legacyMediaClipResourceKeys.empty());
         }},
        {"MediaClip_v61_key3", 61, 7, 12, [] { return new MediaClip; },
         [](OutStream &out) { writeOldMediaClip(out, 61, 3); },
         [](const Archive::ObjectBase &o) {
             EXPECT_TRUE(as<MediaClip>(o).resource.isNull());
             EXPECT_EQ((Quorvel::LegacyMediaClipResourceKeys{{12, 3}}),
                       Quorvel::legacyMediaClipResourceKeys);
         }},
        {"MediaClip_v100", 100, 7, 12, [] { return new MediaClip; },
         [](OutStream &out) { writeOldMediaClip(out, 100, 0); },
         [](const Archive::ObjectBase &o) {
             EXPECT_EQ(newUuid, as<MediaClip>(o).resource);
             // From version 62 the UUID and file name both survive the load.
             EXPECT_EQ(QStringLiteral("clip.avi"), as<MediaClip>(o).path);
         }},
        {"MediaClip_v108", 108, 7, 12, [] { return new MediaClip; },
         [](OutStream &out) { writeOldMediaClip(out, 108, 0); },
         [](const Archive::ObjectBase &o) {
             EXPECT_EQ(QStringLiteral("Clip"), as<MediaClip>(o).name);
         }},
        {"NonLocalControllerAddresses_v30", 30, 0, 13,
         [] { return new NonLocalControllerAddresses; },
         [](OutStream &out) {
             // At version 30 the addresses are a set of 32-bit numbers. The check expects them
             // back as dotted strings, compared as a sorted set of strings.
             out << std::set<std::uint32_t>{0xC0A80105u, 0x0A000001u};
         },
         [](const Archive::ObjectBase &o) {
             EXPECT_EQ(
                 (std::set<QString>{QStringLiteral("10.0.0.1"), QStringLiteral("192.168.1.5")}),
                 as<NonLocalControllerAddresses>(o).addresses());
         }},
        {"NonLocalControllerAddresses_v31", 31, 0, 13,
         [] { return new NonLocalControllerAddresses; },
         [](OutStream &out) { out << std::set<QString>{QStringLiteral("255.255.255.255")}; },
         [](const Archive::ObjectBase &o) {
             EXPECT_TRUE(
                 as<NonLocalControllerAddresses>(o).hasAddress(QStringLiteral("255.255.255.255")));
         }},
        {"CustomProperties_v22_byteCounts", 22, 0, 10, [] { return new CustomProperties; },
         [](OutStream &out) {
             // This record has kind 2 and property "Comment 2", followed by the count of id/value
             // pairs. Up to version 22 that count is a single byte, while the v23 case writes it
             // as 16 bits. The three pairs after it must all be read for the check to pass.
             out << static_cast<std::uint8_t>(1) << static_cast<std::uint32_t>(2)
                 << static_cast<std::uint8_t>(1) << QStringLiteral("Comment 2")
                 << static_cast<std::uint8_t>(3);
             for (std::uint32_t id : {1u, 4u, 9u})
                 out << id << QStringLiteral("v%1").arg(id);
         },
         [](const Archive::ObjectBase &o) {
             CustomProperties::ValueMap values;
             ASSERT_TRUE(
                 as<CustomProperties>(o).getObjectMap(2, QStringLiteral("Comment 2"), values));
             EXPECT_EQ((CustomProperties::ValueMap{{1, QStringLiteral("v1")},
                                                   {4, QStringLiteral("v4")},
                                                   {9, QStringLiteral("v9")}}),
                       values);
         }},
        {"CustomProperties_v23_wordCounts", 23, 0, 10, [] { return new CustomProperties; },
         [](OutStream &out) {
             out << static_cast<std::uint8_t>(1) << static_cast<std::uint32_t>(14)
                 << static_cast<std::uint8_t>(1) << QStringLiteral("Note")
                 << static_cast<std::uint16_t>(3);
             for (std::uint32_t id : {1u, 4u, 9u})
                 out << id << QStringLiteral("v%1").arg(id);
         },
         [](const Archive::ObjectBase &o) {
             EXPECT_EQ(QStringList{QStringLiteral("Note")},
                       as<CustomProperties>(o).getPropertyList(14));
             // All three values written under kind 14 and "Note" must be present.
             EXPECT_EQ(3u,
                       as<CustomProperties>(o).kinds().at(14).at(QStringLiteral("Note")).size());
         }},
    };
    return cases;
}

class OlderLayouts : public ::testing::TestWithParam<VersionCase>
{
protected:
    void SetUp() override
    {
        // Both legacy tables are globals shared by every test, so entries from one case would
        // otherwise show in another's check.
        Quorvel::legacyLayoutResourceKeys.clear();
        Quorvel::legacyMediaClipResourceKeys.clear();
    }
    // Clearing again after each case keeps the globals empty for any suite that runs later.
    void TearDown() override { SetUp(); }
};

// Each older layout loads into a current object that saves the current layout.
TEST_P(OlderLayouts, LoadIntoCurrentObjects)
{
    const VersionCase &c = GetParam();
    const QByteArray bytes = binaryBytes(c.write);
    std::unique_ptr<Archive::ObjectBase> object(c.make());
    // The load gets the case's version and owner ids, which are what route legacy numbers into the
    // tables.
    loadBytes(*object, bytes, c.version, c.arrayId, c.objectId);
    c.check(*object);

    // A second object is loaded from the first one's saved bytes at CurrentVersion. Equal saved
    // bytes show that a saved migrated object loads back unchanged.
    std::unique_ptr<Archive::ObjectBase> again(c.make());
    loadBytes(*again, savedBytes(*object), CurrentVersion);
    EXPECT_EQ(savedBytes(*object), savedBytes(*again));
}

// Each case name becomes the test name, so names must stay unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Model, OlderLayouts, ::testing::ValuesIn(versionCases()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
