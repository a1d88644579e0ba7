/*
 * Tests the target key names: getFixOrGroupName for each key type, the used-default flag it can
 * report, getContentsFromKey expanding keys into fixture and element bitsets, checkNameIsUnique
 * within a group, and a browser path's text. Every test runs on the NamedProject fixture, whose
 * stored objects the NamesTest ids name. Tables of cases compare the expected text or bits with
 * the answer and stream the key in hex on failure.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display_names/target_key_names.h"
#include "model/editor_state/browser_model_path.h"
#include "named_project.h"

namespace {

using namespace Quorvel;
using namespace NamesTest;

using Key = FixOrGroupKey;

// A key of the type with every other byte set, to show which bytes a name reads.
Key typeWithNoise(std::uint8_t type)
{
    // The type goes in the low byte and the other seven bytes carry a fixed nonzero pattern, so a
    // key named by its type alone still names while unknown types 0, 19 and 0xFF give "".
    return Key((0x7766554433221100ull) | type);
}

// One naming case: the key, whether to prefix its fixture, whether to leave out numbers, and the
// expected text.
struct KeyNameCase
{
    Key key;
    bool withFixture;
    bool withoutNumbers;
    const char *expected;
};

using TargetKeyNames = NamedProject;

// Missing objects give an empty name; a missing element under withFixture still gives the
// fixture's name, and group 0xFFFE names the scenes entry.
TEST_F(TargetKeyNames, NamesByKeyType)
{
    const Key ofTileContent = Key::contentTargetInstance(Id::VideoController, 9, 0x21);
    Key patchPointOfTile = Key::pixturePatchPoint(Id::Container, 1, 2);
    const KeyNameCase cases[] = {
        {Key::fixture(Id::Wash), false, false, "5: Wash"},
        {Key::fixture(Id::Wash), false, true, "Wash"},
        {Key::daliFixture(Id::Wash), false, false, "5: Wash"},
        {Key::daliFixture(Id::Wash), true, true, "Wash"},
        {Key::fixture(7), false, false, ""},

        {Key::fixtureElement(Id::Wash, Id::Cell2), false, false, "Cell 2"},
        {Key::fixtureElement(Id::Wash, Id::Cell2), true, false, "5: Wash - Cell 2"},
        // With its fixture the element shows the number even when asked without.
        {Key::fixtureElement(Id::Wash, Id::Cell2), true, true, "5: Wash - Cell 2"},
        {Key::fixtureElement(Id::Wash, 999), true, false, "5: Wash"},
        {Key::fixtureElement(Id::Wash, 999), false, false, ""},
        {Key::fixtureElement(Id::Wash, Id::MissingCell), false, false, ""},
        {Key::fixtureElement(Id::Spot, Id::SpotCell), false, false, ""},

        {Key::group(Id::EverythingGroup), false, false, "Everything"},
        {Key::group(Id::FrontGroup), false, false, "12: Front"},
        {Key::group(Id::FrontGroup), false, true, "Front"},
        {Key::group(0xFFFE), false, false, "Scenes"},
        {Key::pixelMatrix(Id::Matrix), false, false, "Pixel Matrix 9"},
        {Key::daliInterface(Id::Hall), false, false, "Interface 2"},
        {Key::daliGroup(Id::Hall, 5), false, false, "5: Group 5"},
        {Key::daliGroup(Id::Hall, 5), false, true, "Group 5"},
        {Key::daliGroup(Id::Hall, 9), false, false, ""},

        {Key::fixturePatchPoint(8, 1), false, false, "Pixels"},
        // An unnamed patch point has no name here, not "Unknown".
        {Key::fixturePatchPoint(8, 0), false, false, ""},
        {Key::fixturePatchPoint(Id::Spot, 0), false, false, ""},

        // The number prefix even for a named controller, never a type name.
        {Key::controller(Id::Desk), false, true, "1: Desk %1"},
        {Key::controller(Id::VideoController), false, false, "7: Controller 7"},
        {Key::pixture(Id::Container, 1), false, true, "3: LED Tile"},
        {Key::pixture(Id::Container, 70000), false, false, ""},
        {Key::composition(Id::UnnamedComposition), false, false, "Composition 4"},
        {Key::contentTarget(Id::VideoController, 2), false, false, "Overlay 1"},
        {ofTileContent, false, false, "Overlay 1 [2]"},
        {Key::contentMask(0x0200), false, false, "Mask 1"},
        {patchPointOfTile, false, false, "Colour"},
        {Key::pixturePatchPoint(Id::Container, 9, 2), false, false, ""},
        {Key::pixturePatchPoint(Id::Container, 2, 2), false, false, ""},

        {typeWithNoise(Key::ScenesKey), false, false, "Scenes"},
        {typeWithNoise(Key::MasksKey), false, false, "Masks"},
        {typeWithNoise(Key::AllFixturesKey), false, false, "All Fixtures"},
        {Key(), false, false, ""},
        {typeWithNoise(0), false, false, ""},
        {typeWithNoise(19), false, false, ""},
        {typeWithNoise(0xFF), false, false, ""},
    };
    // On failure the key is printed in hex with both flags, so a row can be found by its value.
    for (const KeyNameCase &c : cases) {
        EXPECT_EQ(QString::fromUtf8(c.expected),
                  getFixOrGroupName(c.key, c.withFixture, c.withoutNumbers))
            << std::hex << c.key.value() << " withFixture " << c.withFixture << " withoutNumbers "
            << c.withoutNumbers;
    }
}

// Passed on to the object names that report it; the other types leave it alone.
TEST_F(TargetKeyNames, UsedDefaultIsPassedOn)
{
    // Each key starts with the opposite of its expected flag, so a pass shows getFixOrGroupName
    // wrote the flag rather than left it.
    const struct
    {
        Key key;
        bool expected; // after starting from the opposite value
    } passedOn[] = {
        {Key::group(Id::UnnamedGroup), true},     {Key::group(Id::FrontGroup), false},
        {Key::controller(Id::TouchDevice), true}, {Key::composition(Id::MainComposition), false},
        {Key::daliGroup(Id::Hall, 5), true},      {Key::contentMask(0x0201), false},
    };
    for (const auto &c : passedOn) {
        bool usedDefault = !c.expected;
        getFixOrGroupName(c.key, false, false, &usedDefault);
        EXPECT_EQ(c.expected, usedDefault) << std::hex << c.key.value();
    }
    // For these keys the flag is checked from both starting values and must come back unchanged.
    for (const Key &key : {Key::fixture(Id::Wash), Key::pixture(Id::Container, 1),
                           Key::allFixtures(), Key::group(0xFFFE)}) {
        for (const bool before : {false, true}) {
            bool usedDefault = before;
            getFixOrGroupName(key, true, false, &usedDefault);
            EXPECT_EQ(before, usedDefault) << std::hex << key.value();
        }
    }
}

// Collects the indexes of set bits in rising order by stepping find_next from find_first until
// npos; no set bits gives an empty vector.
std::vector<std::size_t> setBits(const boost::dynamic_bitset<> &bits)
{
    std::vector<std::size_t> ids;
    for (std::size_t id = bits.find_first(); id != boost::dynamic_bitset<>::npos;
         id = bits.find_next(id))
        ids.push_back(id);
    return ids;
}

struct ContentsCase
{
    const char *what;
    Key key;
    std::vector<std::size_t> fixtures;
    std::vector<std::size_t> elements;
};

// Bits are indexed by id: the Wash fixture sets fixture bit 5 and its Cell 2 element sets element
// bit 20.
TEST_F(TargetKeyNames, ContentsOfKeys)
{
    // A group holding the fixture, its element and a sub-group holding the fixture again.
    NameTestStore::group(50, 50, QString(), {Key::fixture(Id::Wash)});
    // Group 51 reaches the Wash fixture directly and again through group 50; the case expects bit
    // 5 once and nothing else from the repeat.
    NameTestStore::group(
        51, 51, QString(),
        {Key::fixture(Id::Wash), Key::fixtureElement(Id::Wash, Id::Cell2), Key::group(50)});
    // Two groups holding each other, as a damaged project can.
    NameTestStore::group(52, 52, QString(), {Key::fixture(Id::Wash), Key::group(53)});
    NameTestStore::group(53, 53, QString(), {Key::fixture(Id::Spot), Key::group(52)});
    // A group holding itself, and ids beyond the sets.
    NameTestStore::group(54, 54, QString(),
                         {Key::group(54), Key::fixture(Id::FarFixture),
                          Key::fixtureElement(Id::Wash, 65000), Key::fixture(8)});

    // Keys that are not fixtures, elements, groups, pixel matrices or DALI groups set no bits at
    // all.
    const ContentsCase cases[] = {
        {"fixture", Key::fixture(Id::Wash), {5}, {}},
        {"DALI fixture", Key::daliFixture(Id::Spot), {6}, {}},
        {"element", Key::fixtureElement(Id::Wash, Id::Cell2), {}, {20}},
        {"fixture, element and sub-group with the fixture", Key::group(51), {5}, {20}},
        {"groups holding each other", Key::group(52), {5, 6}, {}},
        {"a group holding itself, ids beyond the sets", Key::group(54), {8}, {}},
        {"missing group", Key::group(99), {}, {}},
        {"pixel matrix with a whole fixture and one element",
         Key::pixelMatrix(Id::Matrix),
         {5},
         {21}},
        {"DALI group of addresses 0 and 5, only 0 patched", Key::daliGroup(Id::Hall, 5), {6}, {}},
        {"DALI group without members", Key::daliGroup(Id::Hall, 6), {}, {}},
        {"DALI group of an interface stored with two address slots",
         Key::daliGroup(Id::ShortInterface, 0),
         {5},
         {}},
        {"DALI interface", Key::daliInterface(Id::Hall), {}, {}},
        {"fixture beyond the fixture set", Key::fixture(Id::FarFixture), {}, {}},
        {"scenes", Key::scenes(0), {}, {}},
        {"controller", Key::controller(Id::VideoController), {}, {}},
        {"pixture", Key::pixture(Id::Container, 1), {}, {}},
        {"all fixtures", Key::allFixtures(), {}, {}},
        {"empty key", Key(), {}, {}},
    };
    for (const ContentsCase &c : cases) {
        // Fresh bitsets per case, sized 40000 and 60000, so one case's bits cannot leak into the
        // next.
        boost::dynamic_bitset<> fixtures(40000);
        boost::dynamic_bitset<> elements(60000);
        getContentsFromKey(c.key, fixtures, elements);
        EXPECT_EQ(c.fixtures, setBits(fixtures)) << c.what;
        EXPECT_EQ(c.elements, setBits(elements)) << c.what;
    }

    // Bits only get set: what the caller had stays.
    boost::dynamic_bitset<> fixtures(40000);
    boost::dynamic_bitset<> elements(60000);
    fixtures.set(7);
    elements.set(7);
    getContentsFromKey(Key::group(51), fixtures, elements);
    EXPECT_EQ((std::vector<std::size_t>{5, 7}), setBits(fixtures));
    EXPECT_EQ((std::vector<std::size_t>{7, 20}), setBits(elements));
}

// Group 60 is named "Mixed" and holds a fixture, an element and a group, so each member kind's
// display name is compared.
TEST_F(TargetKeyNames, NameIsUniqueAmongTheOtherMembers)
{
    NameTestStore::group(60, 60, QStringLiteral("Mixed"),
                         {Key::fixture(Id::Wash), Key::fixtureElement(Id::Wash, Id::Cell2),
                          Key::group(Id::FrontGroup)});
    // A name clashes only with another member's display name including its number, compared with
    // letter case; the key being named is skipped, and a missing group has no members.
    const struct
    {
        unsigned groupId;
        Key key;
        const char *name;
        bool unique;
    } cases[] = {
        {60, Key::fixture(Id::Wash), "5: Wash", true}, // the key itself is skipped
        {60, Key::fixture(Id::Spot), "5: Wash", false},
        {60, Key::fixture(Id::Spot), "5: wash", true}, // letter case counts
        {60, Key::fixture(Id::Spot), "Wash", true},    // members read with their number
        {60, Key::fixture(Id::Spot), "Cell 2", false},
        {60, Key::fixture(Id::Spot), "12: Front", false},
        {60, Key::group(Id::FrontGroup), "12: Front", true},
        {99, Key::fixture(Id::Spot), "5: Wash", true}, // no group, no members
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.unique, checkNameIsUnique(c.groupId, c.key, QString::fromUtf8(c.name)))
            << c.groupId << " " << c.name;
    }
}

// The display names name the keys of the browser paths from the start.
TEST_F(TargetKeyNames, BrowserPathsShowTheKeysDisplayNames)
{
    BrowserModelPath path;
    path.push_back(Key::group(Id::FrontGroup));
    path.push_back(Key::fixtureElement(Id::Wash, Id::Cell2));
    path.push_back(Key::allFixtures());
    EXPECT_EQ(QStringLiteral("12: Front > Cell 2 > All Fixtures"), path.toString());
}

} // namespace
