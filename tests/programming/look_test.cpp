/*
 * Tests Look, which holds Lkel elements, sequences of steps, release entries split into chunks of
 * fixture-element bits, and look fragments, along with a fade and a skew. The helpers build
 * elements and bitsets and pass looks through ValueStreams. The tests cover removing elements by
 * id or by set, sequences and their steps, and filteredCopy with its chunk splitting. They also
 * cover finish, which sets each element's fade and delay from the skew and the fixture numbers in
 * the project database, and the stream layout across versions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/model_test_support.h"
#include "model/patching/fixture.h"
#include "model/patching/fixture_element.h"
#include "programming/look.h"
#include "timeline_test_support.h"
#include "value_streams.h"

namespace {

using ValueStreams::differenceFromHex;

// Builds a cleaned element whose fixture element id, function and type are the fields that Look
// matches and filters on.
Lkel lkelOf(std::uint32_t fixElId, std::uint32_t function = 0, std::uint32_t type = 0)
{
    Lkel lkel;
    lkel.makeClean();
    lkel.setFixElId(fixElId);
    lkel.setFunction(function);
    lkel.setType(type);
    return lkel;
}

std::vector<std::uint32_t> fixElIdsOf(const Look &look)
{
    std::vector<std::uint32_t> ids;
    for (const Lkel &lkel : look.getLkels())
        ids.push_back(lkel.getFixElId());
    return ids;
}

// (fade, delay) of every element.
std::vector<std::pair<std::int32_t, std::int32_t>> timesOf(const Look &look)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> times;
    for (const Lkel &lkel : look.getLkels())
        times.emplace_back(lkel.getFade(), lkel.getDelay());
    return times;
}

// Sets each listed id in a bitset of the given size. The default of 400 covers every id used with
// it here.
StreamBitSet setOf(std::initializer_list<std::uint32_t> ids, std::size_t size = 400)
{
    StreamBitSet bits(size);
    for (std::uint32_t id : ids)
        bits.set(id);
    return bits;
}

std::string lookBytes(const Look &look)
{
    return ValueStreams::write([&](OutStream &out) { look.save(out); });
}

Look loadedLook(const std::string &hex, std::uint16_t version)
{
    Look look;
    ValueStreams::read(hex, version, [&](InStream &in) { look.load(in); });
    return look;
}

// ---------------------------------------------------------------------------------------
// Elements, sequences and releases

TEST(Look, NewLookAndReset)
{
    Look look;
    // A new look has fade code 0xFFFF, which getFade reports as 34495090.
    EXPECT_EQ(0xFFFF, look.getFadeCode());
    EXPECT_EQ(34495090, look.getFade());
    look.setFade(150);
    look.setSkewType(2);
    look.addLkel(lkelOf(1));
    look.addSequence(LookSequence());
    look.addRelease(1, 2, 3, StreamBitSet(8));
    look.addLookFragment(LookFragment());
    // reset clears the elements, sequences, releases, fragments, fade and skew, leaving the look
    // equal to a new Look.
    look.reset();
    EXPECT_EQ(Look(), look);
}

TEST(Look, RemovingTheElementsOfFixtureElements)
{
    Look look;
    for (std::uint32_t id : {3, 5, 5, 7, 9})
        look.addLkel(lkelOf(id));

    Look unchanged = look;
    // When no element has the id, removeLkels returns false and changes nothing.
    EXPECT_FALSE(unchanged.removeLkels(4u));
    EXPECT_EQ(look, unchanged);

    Look byId = look;
    // Both elements with id 5 are removed by a single call.
    EXPECT_TRUE(byId.removeLkels(5u));
    EXPECT_EQ((std::vector<std::uint32_t>{3, 7, 9}), fixElIdsOf(byId));

    const StreamBitSet set = setOf({3, 9});
    EXPECT_TRUE(look.containsFixElIds(set));
    EXPECT_FALSE(look.containsFixElIds(setOf({4, 8})));
    // A bitset of size 2 holds no bit for ids 3 to 9, so none of them count as contained.
    EXPECT_FALSE(look.containsFixElIds(StreamBitSet(2))); // shorter than every id
    Look bySet = look;
    bySet.removeLkels(set);
    EXPECT_EQ((std::vector<std::uint32_t>{5, 5, 7}), fixElIdsOf(bySet));

    look.addLkel(lkelOf(0xFFFF));
    const StreamBitSet ids = look.getFixElIds();
    // getFixElIds returns a set of 60000 bits, in which the duplicate 5 counts once.
    EXPECT_EQ(60000u, ids.size());
    EXPECT_EQ(4u, ids.count()); // 3, 5, 7 and 9; 0xFFFF names no fixture element
}

TEST(Look, SequencesAndTheirSteps)
{
    LookSequence sequence;
    // A sequence with no steps returns null for any key.
    EXPECT_EQ(nullptr, sequence.getSteps(0));
    for (std::uint32_t value : {1, 2, 3})
        sequence.addStep(4, value);
    sequence.addStep(0, 9);
    // duplicateFirstStep appends each key's first step to that key's list, so 1, 2, 3 gains 1 and
    // 9 gains 9.
    sequence.duplicateFirstStep();
    ASSERT_NE(nullptr, sequence.getSteps(4));
    EXPECT_EQ((LookSequence::Steps{1, 2, 3, 1}), *sequence.getSteps(4));
    EXPECT_EQ((LookSequence::Steps{9, 9}), *sequence.getSteps(0));
    // A key without steps returns null, not an empty list.
    EXPECT_EQ(nullptr, sequence.getSteps(1));

    Look look;
    // addSequence returns the index of the new sequence, starting at 0.
    EXPECT_EQ(0u, look.addSequence(LookSequence()));
    EXPECT_EQ(1u, look.addSequence(sequence));
    EXPECT_EQ(sequence, look.getSequence(1));
    // getSequence asserts that the index is below the sequence count.
    EXPECT_DEATH(look.getSequence(2),
                 "Assert: 'index < sequences.size\\(\\)' is FALSE at line 330 in file "
                 "programming/look");
}

// ---------------------------------------------------------------------------------------
// Filtered copies

Look filterSource()
{
    Look source;
    source.setFade(300);
    source.setSkewType(SkewWave);
    source.setSkewDirection(SkewOut);
    // The release-type element 2 and the 0xFFFF element survive every filter below, while elements
    // 10, 10 and 11 depend on the set.
    source.addLkel(lkelOf(2, 0, Lkel::ReleaseType));
    source.addLkel(lkelOf(10));
    source.addLkel(lkelOf(10, 1));
    source.addLkel(lkelOf(11));
    source.addLkel(lkelOf(0xFFFF));
    LookSequence sequence;
    sequence.addStep(0, 5);
    source.addSequence(sequence);
    source.addLookFragment(LookFragment(1, 2, TimelineTest::elementOn({TimelineTest::rowA})));
    // Release 4, key -1: one chunk from 0 naming 10, 100, 300 and 350.
    source.addRelease(4, -1, 0, setOf({10, 100, 300, 350}, 360));
    // Release 6: a chunk from 1000 of which nothing is kept.
    source.addRelease(6, 0, 1000, setOf({0, 1}, 32));
    return source;
}

TEST(LookFilteredCopy, KeepsReleaseElementsAndSplitsReleaseChunksAtGaps)
{
    const Look source = filterSource();
    Look copy;
    copy.addLkel(lkelOf(99)); // replaced
    copy.filteredCopy(source, setOf({10, 100, 300}));

    EXPECT_EQ(300, copy.getFade());
    EXPECT_EQ(SkewWave, copy.getSkewType());
    EXPECT_EQ(SkewOut, copy.getSkewDirection());
    EXPECT_EQ(source.getSequences(), copy.getSequences());
    EXPECT_EQ(source.getLookFragments(), copy.getLookFragments());
    // Elements in the set stay, in order, together with the release-type and 0xFFFF elements, and
    // 11 is dropped.
    EXPECT_EQ((std::vector<std::uint32_t>{2, 10, 10, 0xFFFF}), fixElIdsOf(copy));

    ASSERT_EQ(1u, copy.getReleases().size()) << "release 6 kept nothing";
    // Release 4 keeps 10, 100 and 300 of its chunk and drops 350. The gap from 100 to 300 is more
    // than 128, so 300 starts its own chunk of one bit. 10 and 100 share a chunk of 100 - 10 + 1 =
    // 91 bits.
    const auto &chunks = copy.getReleases().at(4).chunks;
    ASSERT_EQ(1u, chunks.size());
    const std::vector<Look::Chunk> &list = chunks.at(-1);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(10u, list[0].firstId);
    EXPECT_EQ(91u, list[0].bits.size());
    EXPECT_EQ(2u, list[0].bits.count());
    EXPECT_TRUE(list[0].bits.test(0));
    EXPECT_TRUE(list[0].bits.test(90));
    EXPECT_EQ(300u, list[1].firstId);
    EXPECT_EQ(1u, list[1].bits.size());
    EXPECT_TRUE(list[1].bits.test(0));
}

TEST(LookFilteredCopy, GapsOfExactly128StayInOneChunk)
{
    Look source;
    // Bits 0, 128 and 257 from first id 32 name 32, 160 and 289. Since 160 - 32 = 128, those two
    // share a chunk of 129 bits, and 289 - 160 = 129 starts a second chunk.
    source.addRelease(1, 0, 32, setOf({0, 128, 257}, 300));
    Look copy;
    copy.filteredCopy(source, setOf({32, 160, 289}));
    const std::vector<Look::Chunk> &list = copy.getReleases().at(1).chunks.at(0);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(32u, list[0].firstId);
    EXPECT_EQ(129u, list[0].bits.size());
    EXPECT_EQ(289u, list[1].firstId);
}

TEST(LookFilteredCopy, AnEmptySetKeepsOnlyReleaseAndUntargetedElements)
{
    Look look = filterSource();
    // Copying into the look itself works. With an empty set the targeted elements and every
    // release are dropped, while the sequence stays.
    look.filteredCopy(look, StreamBitSet()); // into itself
    EXPECT_EQ((std::vector<std::uint32_t>{2, 0xFFFF}), fixElIdsOf(look));
    EXPECT_TRUE(look.getReleases().empty());
    EXPECT_EQ(1u, look.getSequences().size());
}

// ---------------------------------------------------------------------------------------
// Finishing: fades and delays from the skew

class LookFinish : public ::testing::Test
{
protected:
    static const Archive::ArrayInitialiser *arrays()
    {
        static const Archive::ArrayInitialiser rows[] = {
            {2, 0x80000000u, QStringLiteral("fixture"), 40000},
            {3, 0x80000000u, QStringLiteral("fixture_element"), 60000},
            {0xFFFFFFFFu, 0, QString(), 0},
        };
        return rows;
    }

    // Fixture elements 10, 11 and 12 of fixtures numbered 5, 5 and 7; element 13 names a
    // fixture that does not exist.
    void SetUp() override
    {
        // The fixtures and fixture elements are added inside an edit context and committed, so
        // finish finds them in the project.
        Archive::EditContext context(database.id);
        const std::pair<std::uint32_t, std::uint16_t> fixtures[] = {{1, 5}, {2, 5}, {3, 7}};
        for (const auto &f : fixtures) {
            auto *fixture = new Fixture;
            fixture->number = f.second;
            ModelTest::addAt(Fixture::ArrayId, f.first, fixture);
        }
        const std::pair<std::uint32_t, std::uint32_t> elements[] = {
            {10, 1}, {11, 2}, {12, 3}, {13, 40}};
        for (const auto &e : elements) {
            auto *element = new FixtureElement;
            element->fixtureId = e.second;
            ModelTest::addAt(FixtureElement::ArrayId, e.first, element);
        }
        context.commit();
    }

    static Look lookOf(std::initializer_list<std::uint32_t> ids, std::uint16_t skewType,
                       std::uint16_t direction = SkewForwards)
    {
        Look look;
        look.setFade(1000);
        look.setSkewType(skewType);
        look.setSkewDirection(direction);
        for (std::uint32_t id : ids) {
            Lkel lkel = lkelOf(id);
            lkel.setFade(77);
            lkel.setDelay(88);
            look.addLkel(lkel);
        }
        return look;
    }

    // Holds the project database for each test, which SetUp fills.
    ModelTest::ScopedProjectDatabase database{arrays()};
};

TEST_F(LookFinish, PositionsAreRanksOfTheFixtureNumbers)
{
    // Snaps: delay = position * fade / (count - 1). Fixtures 5, 5 and 7 rank 0, 0 and 2.
    Look look = lookOf({10, 10, 11, 12}, SkewSnaps);
    look.finish();
    EXPECT_EQ(
        (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {0, 0}, {0, 0}, {0, 1000}}),
        timesOf(look));

    // Individually: every element gets a third of the fade; the count is three runs.
    Look counted = lookOf({10, 11, 12}, SkewIndividually);
    counted.finish();
    // A fade of 1000 over three runs gives 333 each. The third element has rank 2, so its delay is
    // 2 × 333 = 666.
    EXPECT_EQ((std::vector<std::pair<std::int32_t, std::int32_t>>{{333, 0}, {333, 0}, {333, 666}}),
              timesOf(counted));

    // A fixture element without a fixture sorts after every numbered one.
    Look missing = lookOf({10, 12, 13}, SkewSnaps);
    missing.finish();
    // Element 13 takes rank 2 after ranks 0 and 1, so with count 3 the delays are 0, 500 and 1000.
    EXPECT_EQ((std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {0, 500}, {0, 1000}}),
              timesOf(missing));

    // Backwards reverses the positions, so the last rank gets delay 0 and the first gets 1000.
    Look backwards = lookOf({10, 12, 13}, SkewSnaps, SkewBackwards);
    backwards.finish();
    EXPECT_EQ((std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 1000}, {0, 500}, {0, 0}}),
              timesOf(backwards));
}

// A conversion finishes its looks inside the transaction that adds the fixtures: the ranks
// come from the transaction's fixtures, not from an empty committed project.
TEST_F(LookFinish, TheTransactionsOwnFixturesGiveTheRanks)
{
    Archive::EditContext context(database.id);
    auto *first = new Fixture;
    first->number = 9;
    ModelTest::addAt(Fixture::ArrayId, 20, first);
    auto *second = new Fixture;
    second->number = 1;
    ModelTest::addAt(Fixture::ArrayId, 21, second);
    for (const auto &[elementId, fixtureId] :
         {std::pair<std::uint32_t, std::uint32_t>{30, 20}, {31, 21}}) {
        auto *element = new FixtureElement;
        element->fixtureId = fixtureId;
        ModelTest::addAt(FixtureElement::ArrayId, elementId, element);
    }
    // The uncommitted fixture numbers 9 and 1 give element 31 rank 0 and element 30 rank 1, so
    // element 30 gets the full delay of 1000.
    Look look = lookOf({30, 31}, SkewSnaps);
    look.finish();
    EXPECT_EQ((std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 1000}, {0, 0}}),
              timesOf(look));
}

TEST_F(LookFinish, WithoutSkewEveryElementGetsTheLookFade)
{
    Look look = lookOf({10, 11, 12}, SkewNone);
    look.finish();
    // With SkewNone, each element gets the look fade and delay 0.
    EXPECT_EQ((std::vector<std::pair<std::int32_t, std::int32_t>>{{1000, 0}, {1000, 0}, {1000, 0}}),
              timesOf(look));

    Look empty;
    empty.setSkewType(SkewSnaps);
    // finish on a look with no elements leaves it empty.
    empty.finish();
    EXPECT_TRUE(empty.getLkels().empty());
}

TEST_F(LookFinish, ShuffledPositionsComeFromTheSeededTable)
{
    Look look = lookOf({10, 12, 13}, SkewSnaps, SkewShuffled);
    look.finish();
    std::vector<std::uint16_t> shuffle;
    prepareShuffleLookup(shuffle, 3, 0); // the position of fixture element 0 is the seed
    // Elements 10, 12 and 13 rank 0, 1 and 2. Each expected delay is the shuffled position times
    // 500, the fade divided by count - 1.
    const std::uint32_t ranks[] = {0, 1, 2};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::int32_t(shuffle[ranks[i]] * 500), look.getLkels()[i].getDelay()) << i;

    Look again = lookOf({10, 12, 13}, SkewSnaps, SkewShuffled);
    // A second identical look finishes identically, so the shuffle depends only on its seed.
    again.finish();
    EXPECT_EQ(timesOf(look), timesOf(again));
}

// ---------------------------------------------------------------------------------------
// Streams

TEST(LookStream, LayoutOfTheCurrentVersion)
{
    Look look;
    look.setFade(200);
    look.setSkewType(3);
    look.setSkewDirection(1);
    Lkel lkel = lkelOf(7, 1);
    lkel.setValue(0x1234);
    look.addLkel(lkel);
    look.addRelease(5, 7, 32, setOf({0, 2}, 8));
    LookSequence sequence;
    sequence.addStep(2, 9);
    look.addSequence(sequence);

    // After the one element comes fade 200 (00c8), then skew type 3 and direction 1. Next is
    // release 5 with key 7 and one chunk from 32 (00000020), whose 8 bits are the byte 05, bits 0
    // and 2. Then come the sequence with key 2 and step 9, and last an empty fragment list.
    const std::string hex =
        "0006 00000001"
        "  00ab 0007 01 0000 00 1234 00 00 00  00 0000 0000 0000  00 00 00 00  0000 0000"
        "00c8 0003 0001"
        "0008 00000001  00000005  012a 00000001 00000007 00000001 00000020 0018 00000008 05"
        "0006 00000001  00ac 0008 00000001 00000002 0006 00000001 00000009"
        "0006 00000000";
    EXPECT_EQ("", differenceFromHex(hex, lookBytes(look)));
    EXPECT_EQ(look, loadedLook(hex, ModelTest::CurrentVersion));
}

TEST(LookStream, VersionGatesOfReleasesAndFragments)
{
    const std::string elements = "0006 00000000  00c8 0000 0000";
    const std::string sequences = "0006 00000000";
    const std::string fragments = "0006 00000000";
    // Release 5, key 7: one chunk from 32 naming 32 and 34.
    const std::string releaseWithoutCount =
        "0008 00000001  00000005  012a 00000007 00000001 00000020 0018 00000008 05";
    const std::string releaseWithCount =
        "0008 00000001  00000005  012a 00000001 00000007 00000001 00000020 0018 00000008 05";

    struct Row
    {
        std::uint16_t version;
        std::string hex;
        bool hasRelease;
    };
    // In these rows fragments are read from version 62. Releases are read in 112 to 119 and from
    // 126 on. A key count comes before the keys in 113 to 119 and from 132 on. The fade 200 from
    // the elements string is read in every version.
    const std::vector<Row> rows = {
        {61, elements + sequences, false},
        {62, elements + sequences + fragments, false},
        {111, elements + sequences + fragments, false},
        {112, elements + releaseWithoutCount + sequences + fragments, true},
        {113, elements + releaseWithCount + sequences + fragments, true},
        {119, elements + releaseWithCount + sequences + fragments, true},
        {122, elements + sequences + fragments, false},
        {124, elements + sequences + fragments, false},
        {126, elements + releaseWithoutCount + sequences + fragments, true},
        {131, elements + releaseWithoutCount + sequences + fragments, true},
        {132, elements + releaseWithCount + sequences + fragments, true},
    };
    for (const Row &row : rows) {
        const Look look = loadedLook(row.hex, row.version);
        EXPECT_EQ(200, look.getFade()) << row.version;
        if (!row.hasRelease) {
            EXPECT_TRUE(look.getReleases().empty()) << row.version;
            continue;
        }
        ASSERT_EQ(1u, look.getReleases().count(5)) << row.version;
        const std::vector<Look::Chunk> &chunks = look.getReleases().at(5).chunks.at(7);
        ASSERT_EQ(1u, chunks.size()) << row.version;
        EXPECT_EQ(32u, chunks[0].firstId) << row.version;
        EXPECT_EQ(setOf({0, 2}, 8), chunks[0].bits) << row.version;
    }
}

TEST(LookStream, AReleaseEntryWithoutKeysAndOneWithSeveral)
{
    Look::ReleaseEntry none;
    // A key count of zero leaves chunks empty.
    ValueStreams::read("00000000", ModelTest::CurrentVersion, [&](InStream &in) { none.load(in); });
    EXPECT_TRUE(none.chunks.empty());

    Look::ReleaseEntry two;
    two.chunks[-3].push_back(Look::Chunk{0, setOf({1}, 8)});
    two.chunks[4].push_back(Look::Chunk{64, setOf({0}, 8)});
    two.chunks[4].push_back(Look::Chunk{96, StreamBitSet()});
    const std::string bytes = ValueStreams::write([&](OutStream &out) { two.save(out); });
    // Keys are written in ascending order, with -3 as fffffffd. Each key writes its chunk count,
    // then each chunk writes its first id and bits. An empty bitset writes size 0 and no bytes.
    EXPECT_EQ("", differenceFromHex("00000002"
                                    "fffffffd 00000001 00000000 0018 00000008 02"
                                    "00000004 00000002 00000040 0018 00000008 01"
                                    "                  00000060 0018 00000000",
                                    bytes));
}

TEST(LookStream, DamagedCountsFailWithoutReserving)
{
    Look look;
    // Counts far larger than the data behind them make load throw std::runtime_error, both for the
    // element count and for a chunk count inside a release entry.
    EXPECT_THROW(ValueStreams::read("0006 7fffffff", ModelTest::CurrentVersion,
                                    [&](InStream &in) { look.load(in); }),
                 std::runtime_error);
    Look::ReleaseEntry entry;
    EXPECT_THROW(ValueStreams::read("00000001 00000001 ffffffff", ModelTest::CurrentVersion,
                                    [&](InStream &in) { entry.load(in); }),
                 std::runtime_error);
}

TEST(LookStream, EveryPartSurvivesBothForms)
{
    Look look = filterSource();
    look.setSkewType(SkewMultispeed);
    // A type-6 element with a byte in word 3 adds a layout that filterSource does not contain.
    Lkel typeSix = lkelOf(20, 0, 6);
    typeSix.setWord3Byte(3, 0x99);
    look.addLkel(typeSix);

    const std::string bytes = lookBytes(look);
    Look fromBinary;
    // The saved bytes are turned back into hex so the same read helper can parse the binary form.
    ValueStreams::read(QByteArray::fromStdString(bytes).toHex().toStdString(),
                       ModelTest::CurrentVersion, [&](InStream &in) { fromBinary.load(in); });
    EXPECT_EQ(look, fromBinary);

    Look fromText;
    ValueStreams::textRoundTrip([&](OutStream &out) { look.save(out); },
                                [&](InStream &in) { fromText.load(in); });
    EXPECT_EQ(look, fromText);
}

} // namespace
