/*
 * Parameterised tests that build one sample of each archive record class with non-default
 * contents, save it, and check that the saved bytes come back unchanged. The first copy is loaded
 * from binary and the second through the text form; both are made fresh by the tag registry from
 * the sample's tag. A third copy is a clone. roundTripCases holds the factories in a static table,
 * and INSTANTIATE_TEST_SUITE_P names each test after its case. Two more tests read particular
 * fields back and check ResourceKeys' reverse lookup from path to keys.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "frelm_core/tag_registry.h"
#include "model/buses.h"
#include "model/custom_properties.h"
#include "model/layout.h"
#include "model/object_folder.h"
#include "model/project_records.h"

#include <boost/dynamic_bitset.hpp>

#include "model_test_support.h"

using namespace ModelTest;

namespace {

// Shared by the ProjectProperties and Layout samples, and the value
// ProjectPropertiesFieldsComeBack compares against. Every field is set away from its default, and
// the path holds a space and a non-ASCII letter that both round trips must keep.
LayoutProperties sampleLayoutProperties()
{
    LayoutProperties p;
    p.size = QSize(1920, 1080);
    p.planColour = 0xFF112233u;
    p.backgroundImage = QUuid(QStringLiteral("{12345678-1234-5678-9abc-def012345678}"));
    p.backgroundImagePath = QStringLiteral("/images/plan näme.png");
    p.imageMode = 3;
    p.flag = false;
    p.auxColour = 0xFF445566u;
    p.step = 12;
    p.stepCount = 7;
    return p;
}

// The name must equal the string the tag registry gives for the record's tag, as checked at 176.
// It also becomes the test-name suffix.
struct RoundTripCase
{
    const char *name;
    // Returns a new, caller-owned record; each caller wraps it in a std::unique_ptr at once.
    std::function<Archive::ObjectBase *()> make; // a record with non-default contents
};

// Lets gtest print a failing case by its name instead of a raw dump of the struct.
void PrintTo(const RoundTripCase &c, std::ostream *os)
{
    *os << c.name;
}

// Built once on first call. Entry 0 must stay ProjectProperties, because
// ProjectPropertiesFieldsComeBack casts it to that type.
const std::vector<RoundTripCase> &roundTripCases()
{
    static const std::vector<RoundTripCase> cases = {
        {"ProjectProperties",
         [] {
             auto *p = new ProjectProperties;
             p->name = QStringLiteral("Show");
             p->infoText1 = QStringLiteral("one");
             p->infoText2 = QStringLiteral("two");
             p->infoText3 = QStringLiteral("three");
             p->embeddedResourceTypes = 6;
             p->option120 = 9;
             p->latitude = {0, 51, 30, 12};
             p->longitude = {1, 0, 7, 39};
             p->utcOffsetMinutes = -330;
             p->infoText4 = QStringLiteral("four");
             p->dstStart = {3, 0, 0, 2, 60};
             p->dstEnd = {10, 0, 0, 2, 120};
             p->dstEnabled = true;
             p->primaryController = 4;
             p->primaryControllerSetting = 0xDEADBEEFu;
             p->option22 = 10;
             p->timeFormat = QStringLiteral("%H:%M");
             p->dateFormat = QStringLiteral("%d.%m.%Y");
             p->firstColour = 0xFF00FF00u;
             p->secondColour = 0x80FFFFFFu;
             p->option100 = 0xBEEF;
             p->layoutProperties = sampleLayoutProperties();
             return p;
         }},
        {"GuiFeatures",
         [] {
             auto *g = new GuiFeatures;
             g->setState(18, 2);
             g->setState(3, 0);
             return g;
         }},
        {"ResourceKeys",
         [] {
             auto *k = new ResourceKeys;
             // Two keys with different paths, unlike ResourceKeysReadBackWhatTheySave, which
             // shares one path.
             k->keys = {{4, QStringLiteral("layouts/a.png")}, {9, QStringLiteral("/abs/b.mov")}};
             return k;
         }},
        {"NonLocalControllerAddresses",
         [] {
             auto *a = new NonLocalControllerAddresses;
             a->addAddress(QStringLiteral("10.0.0.2"));
             a->addAddress(QStringLiteral("192.168.1.5"));
             return a;
         }},
        {"Layout",
         [] {
             auto *l = new Layout;
             l->number = 3;
             l->name = QStringLiteral("Stage");
             l->layoutProperties = sampleLayoutProperties();
             return l;
         }},
        {"ObjectFolder",
         [] {
             auto *f = new ObjectFolder;
             f->name = QStringLiteral("Clips");
             f->objects = {Archive::ObjectTag(0, 7, 1), Archive::ObjectTag(0, 7, 5)};
             f->parent = 0;
             f->folders = {4, 9};
             return f;
         }},
        {"MediaClip",
         [] {
             auto *c = new MediaClip;
             c->name = QStringLiteral("Intro");
             c->number = 12;
             c->resource = QUuid(QStringLiteral("{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}"));
             c->path = QStringLiteral("/media/intro.mp4");
             return c;
         }},
        {"CustomProperties",
         [] {
             auto *c = new CustomProperties;
             c->addPropertyName(2, QStringLiteral("Comment 2"));
             c->addPropertyName(23, QStringLiteral("Empty"));
             // An 8-bit set with bits 1 and 6 set, stored with the value for property 2.
             StreamBitSet bits(8);
             bits.set(1);
             bits.set(6);
             // The value holds angle brackets, which the text form must carry through unchanged.
             c->setPropertyValue(2, QStringLiteral("Comment 2"), bits,
                                 QStringLiteral("Left <truss>"));
             return c;
         }},
        {"TimecodeBuses",
         [] {
             auto *t = new TimecodeBuses;
             t->takeBus(2);
             t->setRegenFrames(2, 7);
             t->setIgnoreJumpFrames(11, 300);
             return t;
         }},
        {"AudioBuses",
         [] {
             auto *a = new AudioBuses;
             a->takeBus(1);
             a->setBandCount(3, 31);
             return a;
         }},
        {"EthernetSources",
         [] {
             auto *e = new EthernetSources;
             e->setType(0, EthernetSources::Type3);
             e->setAddress(4, 0xC0A80001u);
             e->setPort(2, 6454);
             return e;
         }},
    };
    return cases;
}

class RecordRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{};

// Loading what a record saved gives a record that saves the same bytes, through the binary
// and the text form; and the registry makes a record of the same class from its tag.
TEST_P(RecordRoundTrip, BinaryAndTextAtCurrentVersion)
{
    // The sample's own saved bytes are the reference for every later comparison.
    std::unique_ptr<Archive::ObjectBase> original(GetParam().make());
    const QByteArray bytes = savedBytes(*original);

    // A record made from the tag alone, which must be the same class as the sample, since its
    // saved bytes must match.
    std::unique_ptr<Archive::ObjectBase> fromBinary(
        TagRegistry::makeObject(original->getInstanceTag()));
    ASSERT_TRUE(fromBinary);
    EXPECT_EQ(QString::fromLatin1(GetParam().name),
              TagRegistry::getString(original->getInstanceTag()));
    // If a default record already saved the sample's bytes, the load check below would pass even
    // if loading did nothing.
    EXPECT_NE(bytes, savedBytes(*fromBinary)) << "the sample must differ from the default";
    loadBytes(*fromBinary, bytes, CurrentVersion);
    EXPECT_EQ(bytes, savedBytes(*fromBinary));

    std::unique_ptr<Archive::ObjectBase> fromText(
        TagRegistry::makeObject(original->getInstanceTag()));
    // Writes the sample as text and reads it into fromText.
    textRoundTrip(*original, *fromText);
    EXPECT_EQ(bytes, savedBytes(*fromText));

    std::unique_ptr<Archive::ObjectBase> copy(original->clone());
    ASSERT_TRUE(copy);
    // A clone carries no object id (0xFFFFFFFF), yet must save the same bytes as the sample.
    EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId());
    EXPECT_EQ(bytes, savedBytes(*copy));
}

// Each case's name becomes the test suffix, e.g.
// Model/RecordRoundTrip.BinaryAndTextAtCurrentVersion/Layout.
INSTANTIATE_TEST_SUITE_P(Model, RecordRoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RecordRoundTrip, ProjectPropertiesFieldsComeBack)
{
    // The cast holds only while case 0 is the ProjectProperties sample.
    std::unique_ptr<ProjectProperties> original(
        static_cast<ProjectProperties *>(roundTripCases()[0].make()));
    ProjectProperties loaded;
    // Compares fields directly, not bytes, so a save and a load that both drop a field would still
    // be caught here.
    textRoundTrip(*original, loaded);
    EXPECT_EQ(QStringLiteral("%d.%m.%Y"), loaded.dateFormat);
    EXPECT_EQ(-330, loaded.utcOffsetMinutes);
    EXPECT_TRUE(original->longitude == loaded.longitude);
    EXPECT_TRUE(original->dstEnd == loaded.dstEnd);
    EXPECT_EQ(sampleLayoutProperties(), loaded.layoutProperties);
}

TEST(RecordRoundTrip, ResourceKeysReadBackWhatTheySave)
{
    ResourceKeys original;
    // Both keys share one path, so the lookup by that path must return both 4 and 9.
    original.keys = {{4, QStringLiteral("layouts/a.png")}, {9, QStringLiteral("layouts/a.png")}};
    ResourceKeys loaded;
    loadBytes(loaded, savedBytes(original), CurrentVersion);
    EXPECT_EQ(original.keys, loaded.keys);
    EXPECT_EQ((std::set<std::uint32_t>{4, 9}),
              loaded.getResourceKeys(QStringLiteral("layouts/a.png")));
}

} // namespace
