/*
 * Checks the particle settings record against hex images of its stream. The defaults must come out
 * the same from the record itself, from the object the tag registry makes for 273, and from a
 * preset holder of the particle type. The hex is built from shared pieces, so each test can swap
 * one part, such as the image field or the flag byte, before ValueStreams writes, reads at a given
 * version and compares. Other tests cover refusal of damaged images, equality with its image and
 * point tolerance, and merging as a whole.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frelm_core/tag_registry.h"
#include "preset_record_support.h"
#include "programming/particle_parameters.h"
#include "value_streams.h"

namespace {

using ValueStreams::differenceFromHex;

// The default settings, field by field; the image is empty.
const std::string defaultsHead = "000007d0 000007d0 00000014 0000 4059000000000000";
// An empty image is four zero words, and the damage tests replace exactly this piece with their
// own image fields.
const std::string emptyImageHex = "00000000 00000000 00000000 00000000";
// Everything written after the image and before the flag byte; the version-89 test rewrites the
// colour masks inside this piece.
const std::string defaultsTailBefore90 =
    "00000000801f"                                                         // colour 1
    " 0000000000000000 0000000000000000"                                   // point 1
    " 0000000000000000 0000000000000000"                                   // point 2
    " 4059000000000000 0000000000000000 0000000000000000 4076800000000000" // floats 2 to 5
    " 0000000000000000 0000000000000000"                                   // point 3
    " 0000000000000000 0000000000000000 0000000000000000 0000000000000000"
    " 0000000000000000"                                   // floats 6 to 10
    " 3fc3333340000000 3fe8000000000000 0000000000000000" // floats 11 to 13
    " 000000ff8018 000000ff8018";                         // colours 2 and 3
// Written after the flag byte, so it follows whether or not a flag is stored.
const std::string defaultsTailFrom90 = " 0004 3fc99999a0000000 0000000000000000 3fe8000000000000";

// Joins the pieces with the single flag byte " 00", false, between them, the layout the damage
// tests read at 146.
std::string defaultsHex()
{
    return defaultsHead + " " + emptyImageHex + " " + defaultsTailBefore90 + " 00"
           + defaultsTailFrom90;
}

// A 2 x 1 image of two 32-bit pixels.
Image twoPixelImage(std::uint32_t first, std::uint32_t second)
{
    Image image(2, 1, Image::ARGB32);
    // memcpy copies each value in host byte order, so pixels only compare equal against images
    // built the same way.
    std::memcpy(image.bits(), &first, 4);
    std::memcpy(image.bits() + 4, &second, 4);
    return image;
}

// The record's own save is expected to lead with "0111", while the factory-made object's save
// starts straight at the defaults.
TEST(ParticleParameters, DefaultsAndTheFactoryOfTheSettings)
{
    const ParticleParameters particle;
    EXPECT_EQ("",
              differenceFromHex("0111 " + defaultsHex(),
                                ValueStreams::write([&](OutStream &out) { particle.save(out); })));

    // The unique_ptr takes ownership, and ASSERT_TRUE stops the test before a null object would be
    // dereferenced.
    std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(273));
    ASSERT_TRUE(made);
    EXPECT_EQ("", differenceFromHex(defaultsHex(),
                                    ValueStreams::write([&](OutStream &out) { made->save(out); })));

    // A holder made for the particle type must hold a record equal to a default-constructed one.
    const TimelineElParameters holder = PresetRecordTest::ofType(TimelineElType::Particle);
    EXPECT_EQ(particle, holder.get<ParticleParameters>());
}

TEST(ParticleParameters, TheImageStreamsWithItsSizeFormatAndBytes)
{
    ParticleParameters particle;
    // A real image plus a set flag and point, so every part that differs from the defaults has to
    // survive the trip.
    particle.params.image = twoPixelImage(0x11223344, 0x55667788);
    particle.params.flag = true;
    particle.params.point2 = QPointF(1.5, -2);
    const std::string bytes = ValueStreams::write([&](OutStream &out) { particle.save(out); });

    ParticleParameters loaded;
    // Read back at version 146; equality alone would not show that the image kept its width and
    // format, hence the checks that follow.
    ValueStreams::read(PresetRecordTest::bytesToHex(bytes), 146,
                       [&](InStream &in) { loaded.load(in); });
    EXPECT_EQ(particle, loaded);
    EXPECT_EQ(2, loaded.params.image.width());
    EXPECT_EQ(Image::ARGB32, loaded.params.image.format());
    // Loading builds a new pixel buffer rather than pointing at the saved one.
    EXPECT_NE(particle.params.image.bits(), loaded.params.image.bits());

    ParticleParameters fromText;
    // The same save and load through the text form of the stream must also give an equal record.
    ValueStreams::textRoundTrip([&](OutStream &out) { particle.save(out); },
                                [&](InStream &in) { fromText.load(in); });
    EXPECT_EQ(particle, fromText);

    // A copy shares the image.
    const ParticleParameters copy = particle;
    // Copying shares the pixel buffer instead of duplicating it, unlike the load above.
    EXPECT_EQ(particle.params.image.bits(), copy.params.image.bits());
}

TEST(ParticleParameters, TheFlagIsStoredFromVersionNinety)
{
    // Colours of that age store a mask of 1 for a complete colour.
    std::string colours = defaultsTailBefore90;
    // Turns each mask "801f" or "8018" into "8001"; the loop ends because the replacement holds no
    // "801" for find to meet again.
    for (std::size_t at = colours.find("801"); at != std::string::npos; at = colours.find("801"))
        colours.replace(at, 4, "8001");
    // No " 00" between the colours and the tail, since before version 90 no flag byte is stored.
    const std::string before90 =
        defaultsHead + " " + emptyImageHex + " " + colours + defaultsTailFrom90;
    ParticleSystem::SysParams settings;
    // Set beforehand so the test shows that an old stream resets the flag to its default rather
    // than leaving it as it was.
    settings.flag = true;
    ValueStreams::read(before90, 89, [&](InStream &in) { settings.load(in); });

    ParticleSystem::SysParams expected;
    // The old mask of 1 reads back as all components for colours 2 and 3, and colour 1 matches its
    // default.
    expected.colour2.mask = RGBData::AllComponents;
    expected.colour3.mask = RGBData::AllComponents;
    EXPECT_EQ(expected, settings);
}

// A damaged image is refused before an image of its size exists.
TEST(ParticleParameters, ImagesThatAreNotTheirSizesAreRefused)
{
    struct Row
    {
        const char *what;
        const char *imageHex;
    };
    // Each image differs from a consistent one in the one respect its label names; the fields are
    // width, height, format and byte count, then the bytes.
    const std::vector<Row> rows = {
        {"fewer bytes than the size", "00000002 00000001 00000005 00000004 01020304"},
        {"more bytes than the size", "00000001 00000001 00000005 00000008 0102030405060708"},
        {"size beyond the widest image", "04000000 00000001 00000005 00000004 01020304"},
        {"size beyond the largest image", "03ffffff 00000008 00000005 00000004 01020304"},
        {"negative height", "00000001 ffffffff 00000005 00000004 01020304"},
        {"bytes without a packed format", "00000001 00000001 00000006 00000004 01020304"},
        {"bytes without a size", "00000000 00000000 00000000 00000004 01020304"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Only the image field changes, and the rest is the default layout with the flag byte.
        const std::string hex = defaultsHead + " " + row.imageHex + " " + defaultsTailBefore90
                                + " 00" + defaultsTailFrom90;
        ParticleSystem::SysParams settings;
        try {
            ValueStreams::read(hex, 146, [&](InStream &in) { settings.load(in); });
            // Reached only if load returns without throwing.
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error &error) {
            // 22 is the length of "Damaged particle image", so any text after that prefix is
            // allowed; an exception of another type is not caught here and fails the test.
            EXPECT_EQ(0, std::strncmp("Damaged particle image", error.what(), 22)) << error.what();
        }
    }

    // An empty image of any stored size and format has no bytes.
    for (const char *empty :
         {"00000000 00000000 00000000 ffffffff", "00000000 00000003 00000005 00000000"}) {
        SCOPED_TRACE(empty);
        ParticleSystem::SysParams settings;
        // A byte count of zero outweighs the stored width, height and format, so both cases load a
        // null image instead of throwing.
        ValueStreams::read(defaultsHead + " " + empty + " " + defaultsTailBefore90 + " 00"
                               + defaultsTailFrom90,
                           146, [&](InStream &in) { settings.load(in); });
        EXPECT_TRUE(settings.image.isNull());
    }
}

TEST(ParticleParameters, EqualityComparesImageBytesAndPointsWithinATolerance)
{
    ParticleParameters a;
    a.params.image = twoPixelImage(1, 2);
    ParticleParameters b;
    b.params.image = twoPixelImage(1, 2);
    // Equal image bytes in separate buffers compare equal and need no new frames.
    EXPECT_EQ(a, b);
    EXPECT_FALSE(ParticleParameters::isFrameArrayDirty(a, b));
    b.params.image = twoPixelImage(1, 3);
    EXPECT_NE(a, b);
    // One differing pixel makes the records unequal and is also a reason for new frames.
    EXPECT_TRUE(ParticleParameters::isFrameArrayDirty(a, b));

    b = a;
    // A point difference of 1e-13 falls within the tolerance and 1e-11 does not, so the bound lies
    // between them.
    b.params.point3 = QPointF(1e-13, 0);
    EXPECT_EQ(a, b);
    b.params.point3 = QPointF(0, 1e-11);
    EXPECT_NE(a, b);
}

TEST(ParticleParameters, MergedAsAWholeWithTheDefaultsAsTheMixedValue)
{
    ParticleParameters a;
    a.params.float7 = 1.0f;
    a.params.image = twoPixelImage(1, 2);
    ParticleParameters b = a;
    b.params.float7 = 2.0f; // one float differs

    ParticleParameters merged = a;
    // Any difference, here one float, makes the whole merge fall back to the defaults rather than
    // a field-by-field mix.
    merged.merge(b);
    EXPECT_EQ(ParticleParameters(), merged);
    // Applying that defaults record changes no element, even one that is itself default, so a
    // mixed edit leaves everything as it was.
    for (ParticleParameters element : {a, b, ParticleParameters()}) {
        const ParticleParameters before = element;
        element.apply(merged);
        EXPECT_EQ(before, element);
    }

    // Equal settings merge unchanged and apply as a copy sharing the image.
    ParticleParameters same = a;
    // Merging equal settings keeps them as they are.
    same.merge(a);
    EXPECT_EQ(a, same);
    ParticleParameters element = b;
    element.apply(same);
    EXPECT_EQ(a, element);
    // Apply took a's image buffer itself rather than a copy of its bytes.
    EXPECT_EQ(a.params.image.bits(), element.params.image.bits());
}

} // namespace
