/*
 * Tests Function, a named function with a kind mask, which is stored as its name and one byte
 * holding the mask's low byte. Loading takes the archive version and object id, and archives up to
 * version 5 give object 0 the colour kind whatever byte was stored. The tests also cover the fixed
 * table of 28 built-in functions and its lookup by id.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "model/fixtures/function.h"

#include "../frelm_core/byte_compare.h"
#include "model_test_support.h"

using namespace ModelTest;

namespace {

TEST(Function, StreamLayoutAndRoundTrip)
{
    const Function pan(QStringLiteral("Pan"), 0x102); // only the low byte is stored
    // The name is stored as its byte length, 6 for three UTF-16 characters, then the characters;
    // only 0x02 remains of the mask 0x102.
    EXPECT_TRUE(sameBytes(hexBytes("00000006 00500061006E 02"), savedBytes(pan)));

    Function loaded;
    // Loaded as object 8 at the current version, so no old-archive rule changes the mask.
    loadBytes(loaded, savedBytes(pan), CurrentVersion, Function::ArrayId, 8);
    EXPECT_EQ(Function(QStringLiteral("Pan"), 0x02), loaded);
    Function fromText;
    textRoundTrip(Function(QStringLiteral("Gobo <> 2"), 0x08), fromText);
    EXPECT_EQ(Function(QStringLiteral("Gobo <> 2"), 0x08), fromText);

    const Function fresh;
    // A function not yet stored has object id 0xFFFFFFFF, a null name and an empty mask.
    EXPECT_EQ(0xFFFFFFFFu, fresh.getObjectId());
    EXPECT_EQ(QString(), fresh.name);
    EXPECT_EQ(0u, fresh.kindMask);

    Function stored(QStringLiteral("Iris"), 0x10);
    stored.setObjectId(22);
    std::unique_ptr<Archive::ObjectBase> clone(stored.clone());
    // The clone gets no object id: it has 0xFFFFFFFF again, though it equals the original in every
    // other compared field.
    EXPECT_EQ(0xFFFFFFFFu, clone->getObjectId());
    EXPECT_EQ(stored, *static_cast<Function *>(clone.get()));
}

// Archives up to version 5 give the intensity function (object 0) the colour kind.
TEST(Function, KindOfOldIntensityFunctions)
{
    struct Case
    {
        std::uint16_t version;
        std::uint32_t objectId;
        std::uint8_t stored;
        std::uint32_t loaded;
    };
    // Each case is an archive version, an object id, the stored byte and the mask expected: in
    // version 5, object 0 gets 0x04 from both 0x01 and 0x80, while object 3 keeps 0x01.
    const Case cases[] = {
        {5, 0, 0x01, 0x04}, {5, 0, 0x80, 0x04}, {5, 3, 0x01, 0x01},
        {6, 0, 0x01, 0x01}, {1, 0, 0x00, 0x04},
    };
    for (const Case &c : cases) {
        // The bytes are written by hand in the stored layout: the name, then the one mask byte.
        const QByteArray bytes =
            binaryBytes([&](OutStream &out) { out << QStringLiteral("Intensity") << c.stored; });
        Function f;
        loadBytes(f, bytes, c.version, Function::ArrayId, c.objectId);
        EXPECT_EQ(c.loaded, f.kindMask) << c.version << " " << c.objectId;
    }
}

TEST(StaticFunctions, TheTable)
{
    // Ids must be unique and below 28, and findStaticFuncDef must return the table row itself, not
    // a copy.
    ASSERT_EQ(28u, staticFuncDefs.size());
    std::set<std::uint32_t> ids;
    for (const StaticFuncDef &def : staticFuncDefs) {
        EXPECT_TRUE(ids.insert(def.id).second) << def.id;
        EXPECT_LT(def.id, 28u);
        EXPECT_EQ(&def, findStaticFuncDef(def.id));
    }
    // Rows 10 to 13 do not carry their row number as id.
    EXPECT_EQ(11u, staticFuncDefs[10].id);
    EXPECT_EQ(QStringLiteral("Colour"), staticFuncDefs[10].name);
    EXPECT_EQ(10u, staticFuncDefs[11].id);
    EXPECT_EQ(QStringLiteral("Colour Mode"), staticFuncDefs[11].name);
    EXPECT_EQ(QStringLiteral("Colour"), findStaticFuncDef(11)->name);
    EXPECT_EQ(QStringLiteral("Colour Mode 2"), findStaticFuncDef(12)->name);
    // Id 28 is past the table, so the lookup gives null.
    EXPECT_EQ(nullptr, findStaticFuncDef(28));

    struct Case
    {
        std::uint32_t id;
        const char *name;
        std::uint32_t kindMask;
    };
    // Each case is an id, the expected name and its kind mask; ids 23 and 27 share 0x80, and 0 and
    // 16 show two different kinds.
    const Case cases[] = {
        {0, "Intensity", 0x04},   {7, "Strobe", 0x01},        {8, "Pan", 0x02},
        {15, "Gobo", 0x08},       {22, "Iris", 0x10},         {23, "Warm White", 0x80},
        {27, "Brightness", 0x80}, {16, "Gobo <> Mode", 0x08},
    };
    for (const Case &c : cases) {
        const StaticFuncDef *def = findStaticFuncDef(c.id);
        ASSERT_NE(nullptr, def) << c.id;
        EXPECT_EQ(QString::fromLatin1(c.name), def->name);
        EXPECT_EQ(c.kindMask, def->kindMask()) << c.name;
    }
}

} // namespace
