/*
 * Tests Lkel, an element packed into four 32-bit words whose fields the setters and getters place
 * by type. The helpers read raw bit ranges, build a cleaned element of one type, and pass an
 * element through ValueStreams so that tests can compare it with hex. The packing tests check how
 * setFxPeriod scales period, offset and active time by one power-of-ten exponent. The field tests
 * check that each setter touches only its own bits and that the typed getters trap. The stream
 * tests cover the layout for each type, the text form, masking on read and older version layouts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "programming/lkel.h"
#include "value_streams.h"

namespace {

using ValueStreams::differenceFromHex;

// Reads the period mantissa straight from the top 12 bits of word 2, so tests see the stored form
// rather than the scaled value that getFxPeriod returns.
std::uint32_t periodMantissa(const Lkel &lkel)
{
    return lkel.getWord(2) >> 20;
}
// Offset and active mantissas sit in word 3 at bits 8 to 19 and 20 to 31.
std::uint32_t offsetMantissa(const Lkel &lkel)
{
    return (lkel.getWord(3) >> 8) & 0xFFF;
}
std::uint32_t activeMantissa(const Lkel &lkel)
{
    return lkel.getWord(3) >> 20;
}
// Reads the style nibble raw from bits 12 to 15 of word 1, so a type-6 element's stored nibble can
// be checked without calling getFxStyle.
std::uint32_t rawStyle(const Lkel &lkel)
{
    return (lkel.getWord(1) >> 12) & 0xF;
}

// makeClean runs before setType, so every field starts cleared and only the type decides where
// later setters put their bits.
Lkel ofType(std::uint32_t type)
{
    Lkel lkel;
    lkel.makeClean();
    lkel.setType(type);
    return lkel;
}

std::string savedBytes(const Lkel &lkel)
{
    return ValueStreams::write([&](OutStream &out) { lkel.save(out); });
}

// The version chooses which stream layout load expects, so older archives can be fed to the
// current code.
Lkel loaded(const std::string &hex, std::uint16_t version)
{
    Lkel lkel;
    ValueStreams::read(hex, version, [&](InStream &in) { lkel.load(in); });
    return lkel;
}

TEST(LkelPacking, PeriodOffsetAndActiveShareOneExponent)
{
    struct Row
    {
        std::uint32_t type;
        std::int32_t period, offset, active; // given
        std::uint32_t periodMantissa, offsetMantissa, activeMantissa, exponent;
        std::int32_t fxPeriod, fxOffset, fxActive; // read back
    };
    // In these rows the exponent is the smallest power of ten that brings every scaled field under
    // 4096, and each mantissa is the field divided by it. Row three has period 100 but active
    // 5000, so the exponent is 1 and the mantissas are 10, 409 and 500, which read back as 100,
    // 4090 and 5000. Row one shows the loss: 4096 needs exponent 1, stores 409 and reads back
    // 4090. Type 5 leaves active out of the exponent and clamps it to 4095, where masking would
    // give 904.
    const std::vector<Row> rows = {
        {0, 4096, 0, 0, 409, 0, 0, 1, 4090, 0, 0},
        {0, 50000, 12, 0, 500, 0, 0, 2, 50000, 0, 0},
        {0, 100, 4095, 5000, 10, 409, 500, 1, 100, 4090, 5000},
        {0, 0x7FFFFFFF, 0, 0, 2147, 0, 0, 6, 2147000000, 0, 0},
        {1, 300, 20, 10, 300, 20, 10, 0, 300, 20, 10},
        // A sequence's active time is a raw 12-bit value beside the scaled period.
        {5, 5000, 100, 30, 500, 10, 30, 1, 5000, 100, 30},
        {5, 5000, 100, 5000, 500, 10, 4095, 1, 5000, 100, 4095},
        // Types 6 and 11 scale the period alone; type 6 reads it as active time too.
        {6, 50000, 5, 9, 500, 0, 0, 2, 50000, 0, 50000},
        {11, 50000, 5, 9, 500, 0, 0, 2, 50000, 0, 0},
        // Types 9 and 10 keep the period unscaled.
        {9, 300, 5, 9, 300, 0, 0, 0, 300, 0, 300},
        {10, 4000, 5, 9, 4000, 0, 0, 0, 4000, 0, 4000},
        // A fade longer than a step makes the caller's times negative: they mean none, and
        // never an almost full active time.
        {5, 200, 10, -1640, 200, 10, 0, 0, 200, 10, 0},
        {0, -5, -10, -1, 0, 0, 0, 0, 0, 0, 0},
        {6, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {9, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Row &row : rows) {
        Lkel lkel = ofType(row.type);
        lkel.setFxPeriod(row.period, row.offset, row.active);
        // Labels each failure with the row's inputs, since one test walks every row.
        const std::string at = "type " + std::to_string(row.type) + " period "
                               + std::to_string(row.period) + " active "
                               + std::to_string(row.active);
        EXPECT_EQ(row.periodMantissa, periodMantissa(lkel)) << at;
        // Types 6, 9, 10 and 11 keep no offset or active mantissa in word 3, so those bits are not
        // compared for them.
        if (row.type != 6 && row.type != 9 && row.type != 10 && row.type != 11) {
            EXPECT_EQ(row.offsetMantissa, offsetMantissa(lkel)) << at;
            EXPECT_EQ(row.activeMantissa, activeMantissa(lkel)) << at;
        }
        // Types 9 and 10 give the exponent's bits to the size, so getExponent is not compared for
        // them.
        if (row.type != 9 && row.type != 10) {
            EXPECT_EQ(row.exponent, lkel.getExponent()) << at;
        }
        EXPECT_EQ(row.fxPeriod, lkel.getFxPeriod()) << at;
        EXPECT_EQ(row.fxOffset, lkel.getFxOffset()) << at;
        EXPECT_EQ(row.fxActive, lkel.getFxActive()) << at;
    }
}

TEST(LkelPacking, ScalingKeepsTheSizeAndTypeSixKeepsItsBytes)
{
    Lkel sized = ofType(0);
    // The size byte is set first, so the check after setFxPeriod shows that rescaling rewrites the
    // mantissas and the exponent but not the size.
    sized.setFxSize(0x77);
    sized.setFxPeriod(50000, 0, 0);
    EXPECT_EQ(0x77u, sized.getFxSize());

    // A type-6 element keeps four bytes in word 3, and setFxPeriod(50000, 7, 7) must not overwrite
    // them with an offset or an active mantissa.
    Lkel bytes = ofType(6);
    for (unsigned i = 0; i < 4; ++i)
        bytes.setWord3Byte(i, 0x11 * (i + 1));
    bytes.setFxPeriod(50000, 7, 7);
    // Byte i sits at bits 8i, so bytes 0x11 to 0x44 form 0x44332211. The size then reads back as
    // byte 0, while offset, shots and style read as zero.
    EXPECT_EQ(0x44332211u, bytes.getWord(3));
    EXPECT_EQ(0x11u, bytes.getFxSize());
    EXPECT_EQ(0, bytes.getFxOffset());
    EXPECT_EQ(0u, bytes.getFxNshots());
    EXPECT_EQ(0u, bytes.getFxStyle());
}

TEST(LkelPacking, TypesNineAndTenSpreadTheirSizeOverWordTwo)
{
    Lkel lkel = ofType(9);
    lkel.setFxTable(31);
    lkel.setFxPeriod(300, 0, 0);
    lkel.setFxSize(200); // 1100 1000: low nibble 8, middle bits 4, top bit 1
    EXPECT_EQ(200u, lkel.getFxSize());
    // Bits 5 to 7 carry shots for other types and hold 4 here, yet getFxNshots reads 0. The
    // getters below therefore answer 0 for type 9 instead of decoding these bits, and the table of
    // 31 set earlier reads back as 0 as well.
    EXPECT_EQ(8u, (lkel.getWord(2) >> 16) & 0xF);
    EXPECT_EQ(4u, (lkel.getWord(2) >> 5) & 0x7);
    EXPECT_EQ(1u, (lkel.getWord(2) >> 13) & 0x7);
    EXPECT_EQ(0u, lkel.getFxTable());
    EXPECT_EQ(300, lkel.getFxPeriod()); // the exponent bits belong to the size
    EXPECT_EQ(0u, lkel.getFxNshots());
    EXPECT_EQ(0u, lkel.getFxStyle());
    EXPECT_EQ(0, lkel.getFxOffset());
    EXPECT_EQ(0u, lkel.getWord(3));

    // A size written to the wide bits again clears the old top bits.
    lkel.setFxSize(3);
    // Reading back 3 shows that the bits 200 left at 5 to 7 and 13 to 15 were cleared, not merged.
    EXPECT_EQ(3u, lkel.getFxSize());

    // For type 0 the size is the low byte of word 3, and word 2 stays zero.
    Lkel plain = ofType(0);
    plain.setFxSize(200);
    EXPECT_EQ(200u, plain.getWord(3));
    EXPECT_EQ(0u, plain.getWord(2));
}

TEST(LkelFields, EachSetterChangesOnlyItsOwnBits)
{
    struct Row
    {
        const char *field;
        std::function<void(Lkel &)> clear;
        unsigned word;
        std::uint32_t expected;
    };
    // Each expected word is all ones with that field's bits cleared, which fixes its place. Word 0
    // holds the fixture element in bits 0 to 15, the release id in bits 16 to 27 and the crossfade
    // path in bits 28 to 31. Word 1 holds function, type, style and value from low bits to high.
    // Word 2 holds flags, shots, table and the extra nibble.
    const std::vector<Row> rows = {
        {"fixture element", [](Lkel &l) { l.setFixElId(0); }, 0, 0xFFFF0000u},
        {"release id", [](Lkel &l) { l.setReleaseId(0); }, 0, 0xF000FFFFu},
        {"crossfade path", [](Lkel &l) { l.setCrossfadePath(0); }, 0, 0x0FFFFFFFu},
        {"function", [](Lkel &l) { l.setFunction(0); }, 1, 0xFFFFFF00u},
        {"type", [](Lkel &l) { l.setType(0); }, 1, 0xFFFFF0FFu},
        {"style", [](Lkel &l) { l.setFxStyle(0); }, 1, 0xFFFF0FFFu},
        {"value", [](Lkel &l) { l.setValue(0); }, 1, 0x0000FFFFu},
        {"flags", [](Lkel &l) { l.setFlags(0); }, 2, 0xFFFFFFE0u},
        {"shots", [](Lkel &l) { l.setFxNshots(0); }, 2, 0xFFFFFF1Fu},
        {"table", [](Lkel &l) { l.setFxTable(0); }, 2, 0xFFFFE0FFu},
        {"extra nibble", [](Lkel &l) { l.setExtraNibble(0); }, 2, 0xFFF0FFFFu},
    };
    for (const Row &row : rows) {
        Lkel lkel;
        // Starting from all ones in every word exposes any bit that a setter clears outside its
        // field, in any word.
        for (unsigned w = 0; w < 4; ++w)
            lkel.setWord(w, 0xFFFFFFFFu);
        row.clear(lkel);
        for (unsigned w = 0; w < 4; ++w)
            EXPECT_EQ(w == row.word ? row.expected : 0xFFFFFFFFu, lkel.getWord(w)) << row.field;
    }

    Lkel wide;
    // Only the low 16 bits of 0x12345 are kept, and the leftover 1 does not spill into the release
    // id above.
    wide.setFixElId(0x12345);
    EXPECT_EQ(0x2345u, wide.getFixElId()) << "a value is cut to its field";
    EXPECT_EQ(0u, wide.getReleaseId());
}

TEST(LkelFields, TimingAndCleaning)
{
    Lkel source = ofType(1);
    source.setFade(9000);
    // A negative delay is stored as 0.
    source.setDelay(-20);
    EXPECT_EQ(9000, source.getFade());
    EXPECT_EQ(0, source.getDelay());
    source.setDelay(250);

    Lkel target = ofType(3);
    target.setValue(77);
    target.setFade(5);
    // copyTiming takes only the fade and the delay, so the type and the value set on target
    // remain.
    target.copyTiming(source);
    EXPECT_EQ(9000, target.getFade());
    EXPECT_EQ(250, target.getDelay());
    EXPECT_EQ(3u, target.getType());
    EXPECT_EQ(77u, target.getFrameRef());

    // makeClean makes the element equal to a default-constructed Lkel and also clears the reserved
    // value, which is checked separately.
    target.setReserved(5);
    target.makeClean();
    EXPECT_EQ(Lkel(), target);
    EXPECT_EQ(0u, target.getReserved());
}

TEST(LkelFields, ReferenceGettersCheckTheType)
{
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> references = {
        {Lkel::LKEL_REFERENCE, 2},
        {Lkel::LKEL_FRAME_REF, 3},
        {Lkel::LKEL_SEQUENCE_REF, 5},
        {Lkel::LKEL_FLICKER_COLOUR, 7}};
    // getRawValue returns the value field for each of these four types without a type check.
    for (const auto &row : references) {
        Lkel lkel = ofType(row.first);
        lkel.setValue(42);
        EXPECT_EQ(42u, lkel.getRawValue());
    }
    Lkel reference = ofType(Lkel::LKEL_REFERENCE);
    reference.setValue(42);
    EXPECT_EQ(42u, reference.getReference());
    // getSequenceRef answers for a flicker-colour element, but it traps for a reference element
    // further down.
    Lkel sequence = ofType(Lkel::LKEL_FLICKER_COLOUR);
    sequence.setValue(4);
    EXPECT_EQ(4u, sequence.getSequenceRef());
    Lkel level = ofType(8);
    level.setValue(0xFFFF);
    EXPECT_EQ(0xFFFFu, level.getValue());

    // Each typed getter traps when the element's type is not the one it checks for, and getValue
    // traps on a reference element. The patterns match the text of the trap messages.
    EXPECT_DEATH(reference.getValue(), "Trap: 'getType\\(\\) == LKEL_REFERENCE .* is TRUE at line "
                                       "19 in file programming/lkel");
    EXPECT_DEATH(level.getReference(), "'getType\\(\\) == LKEL_REFERENCE' is FALSE at line 27");
    EXPECT_DEATH(level.getFrameRef(), "'getType\\(\\) == LKEL_FRAME_REF' is FALSE at line 35");
    EXPECT_DEATH(reference.getSequenceRef(), "is FALSE at line 43 in file programming/lkel");
}

// Each element type's stream layout, built with the setters.
TEST(LkelStream, LayoutByType)
{
    struct Row
    {
        const char *what;
        std::function<void(Lkel &)> build;
        const char *hex;
    };
    // Each hex string gives the fields in stream order. In the type 0 row, period 50000 is written
    // as 01f4 (500), offset 1200 as 000c (12) and active 300 as 0003, with exponent 02 in the byte
    // after them. Then come shots 03, style 05, extra nibble 09, fade 0064 and delay 000a. In the
    // type 9 row those four trailing bytes hold the size parts 1, 4 and 8 instead.
    const std::vector<Row> rows = {
        {"type 0: size, period, offset and active",
         [](Lkel &l) {
             l.setFixElId(0x102);
             l.setFunction(3);
             l.setReleaseId(0xFFF);
             l.setValue(0x8000);
             l.setCrossfadePath(2);
             l.setFlags(0x11);
             l.setFxTable(4);
             l.setFxSize(0x40);
             l.setFxPeriod(50000, 1200, 300);
             l.setFxNshots(3);
             l.setFxStyle(5);
             l.setExtraNibble(9);
             l.setFade(100);
             l.setDelay(10);
         },
         "0102 03 0fff 00 8000 02 11 04  40 01f4 000c 0003  02 03 05 09  0064 000a"},
        {"type 4: word 3 as two halves",
         [](Lkel &l) {
             l.setType(4);
             l.setFxPeriod(300, 0, 0);
             l.setWord3Half(0, 0x1234);
             l.setWord3Half(1, 0xABCD);
         },
         "0000 00 0000 04 0000 00 00 00  012c 1234 abcd  00 00 00 00  0000 0000"},
        {"type 6: four bytes of word 3",
         [](Lkel &l) {
             l.setType(6);
             l.setValue(0xFF);
             l.setFxPeriod(300, 0, 0);
             for (unsigned i = 0; i < 4; ++i)
                 l.setWord3Byte(i, 0x11 * (i + 1));
         },
         "0000 00 0000 06 00ff 00 00 00  012c 11 22 33 44  00 00 00 00  0000 0000"},
        {"type 9: the size in word 2",
         [](Lkel &l) {
             l.setType(9);
             l.setFxPeriod(300, 0, 0);
             l.setFxSize(200);
         },
         "0000 00 0000 09 0000 00 00 00  012c 0000 0000  01 04 00 08  0000 0000"},
    };
    for (const Row &row : rows) {
        Lkel lkel;
        row.build(lkel);
        const std::string bytes = savedBytes(lkel);
        EXPECT_EQ("", differenceFromHex(row.hex, bytes)) << row.what;
        // Loading the same hex must give an equal element, so each layout is checked in both
        // directions.
        EXPECT_EQ(lkel, loaded(row.hex, ModelTest::CurrentVersion)) << row.what;
    }
}

TEST(LkelStream, TextFormRoundTrip)
{
    Lkel lkel = ofType(5);
    lkel.setFixElId(59999);
    lkel.setFxPeriod(5000, 100, 30);
    lkel.setFade(90110);
    Lkel back;
    // textRoundTrip writes the element in the text stream form and reads it into back.
    ValueStreams::textRoundTrip([&](OutStream &out) { lkel.save(out); },
                                [&](InStream &in) { back.load(in); });
    EXPECT_EQ(lkel, back);
}

TEST(LkelStream, ReadingMasksEveryValueToItsField)
{
    // Each field is given as ff bytes even where the field is narrower, as with the 4-bit
    // crossfade path. Each word still comes out exactly all ones.
    const Lkel lkel =
        loaded("ffff ff ffff ff ffff ff ff ff  ff ffff ffff ffff  ff ff ff ff  ffff ffff",
               ModelTest::CurrentVersion);
    EXPECT_EQ(0xFFFFFFFFu, lkel.getWord(0));
    EXPECT_EQ(0xFFFFFFFFu, lkel.getWord(1));
    EXPECT_EQ(0xFFFFFFFFu, lkel.getWord(2));
    EXPECT_EQ(0xFFFFFFFFu, lkel.getWord(3));
}

TEST(LkelStream, OlderLayouts)
{
    // Before version 57 (and in 62) a type-6 element kept its effect fields in the value.
    const char *typeSixOld = "0001 00 0000 06 abcd 00 00 00  0064 01 02 03 04  00 00 00  0000 0000";
    // For versions 56 and 62 the value 0xABCD is split into nibbles from low to high. D becomes
    // the raw style, and the low three bits of C become the shots bits. The top bit of C joins B
    // to form table 23 (binary 10111), A becomes the extra nibble, and the value itself becomes
    // 255.
    for (std::uint16_t version : {56, 62}) {
        const Lkel lkel = loaded(typeSixOld, version);
        EXPECT_EQ(0xDu, rawStyle(lkel)) << version;
        EXPECT_EQ(4u, (lkel.getWord(2) >> 5) & 0x7) << version;
        EXPECT_EQ(23u, lkel.getFxTable()) << version;
        EXPECT_EQ(0xAu, lkel.getExtraNibble()) << version;
        EXPECT_EQ(255u, lkel.getValue()) << version;
        // The four bytes 01 to 04 are read into word 3 with the first byte lowest.
        EXPECT_EQ(0x04030201u, lkel.getWord(3)) << version;
    }
    const Lkel current =
        loaded("0001 00 0000 06 abcd 00 00 00  0064 01 02 03 04  00 00 00 07  0000 0000", 57);
    EXPECT_EQ(0xABCDu, current.getValue());
    EXPECT_EQ(7u, current.getExtraNibble());

    // Other types of the old layout have no extra nibble.
    const Lkel otherOld =
        loaded("0001 00 0000 00 abcd 00 00 00  05 0064 0000 0000  00 00 0f  0000 0000", 56);
    // At version 56 the size byte 05 comes before the period, and the style is the third trailing
    // byte.
    EXPECT_EQ(0xABCDu, otherOld.getValue());
    EXPECT_EQ(0u, otherOld.getExtraNibble());
    EXPECT_EQ(0xFu, otherOld.getFxStyle());
    EXPECT_EQ(5u, otherOld.getFxSize());

    // Up to version 145 a release element had its size and delay swapped.
    const char *release =
        "0001 00 0005 0b 0000 00 00 00  03 0000 0000 0000  00 00 00 00  0000 012c";
    const Lkel swapped = loaded(release, 145);
    // Up to version 145 the size byte 03 becomes the delay and the delay word 012c becomes the
    // size. 300 is capped at 255, while the 20 at version 120 fits.
    EXPECT_EQ(255u, swapped.getFxSize());
    EXPECT_EQ(3, swapped.getDelay());
    const Lkel asRead = loaded(release, 146);
    EXPECT_EQ(3u, asRead.getFxSize());
    EXPECT_EQ(300, asRead.getDelay());
    const Lkel small =
        loaded("0001 00 0005 0b 0000 00 00 00  09 0000 0000 0000  00 00 00 00  0000 0014", 120);
    EXPECT_EQ(20u, small.getFxSize());
    EXPECT_EQ(9, small.getDelay());
}

} // namespace
