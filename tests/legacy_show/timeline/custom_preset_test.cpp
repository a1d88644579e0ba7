/*
 * Tests how CustomPreset loads, and its PropertyValue type. A fixture writes a preset with the
 * test writer in a given version's layout, loads it and requires every byte to be read. The tests
 * cover fields by version, each property kind, a property stored twice, and damaged markers and
 * lengths. They also cover the equality and copy rules of PropertyValue, whose gradient kind owns
 * a ColourGradient.
 */
#include "legacy_show/timeline/custom_preset.h"

#include "legacy_show/show/show_streamer.h"
#include "legacy_show/timeline/colour_gradient.h"
#include "support/v1_streamer_over_bytes.h"
#include "support/v1_timeline_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using Zith::CustomPreset;
using PropertyValue = Zith::CustomPreset::PropertyValue;

namespace {

class CustomPresetLoad : public ::testing::Test
{
protected:
    // Checks that no byte is left over, so a field read at the wrong version fails here even when
    // the loaded values happen to compare equal.
    std::unique_ptr<CustomPreset> load(uint16_t version, const V1Test::CustomPresetValues &values)
    {
        V1Test::ShowBytes b(version);
        V1Test::writeCustomPreset(b, values);
        auto s = files.open(version, b.data());
        auto preset = std::make_unique<CustomPreset>();
        preset->load(*s, nullptr);
        EXPECT_EQ(0u, s->bytesLeft());
        return preset;
    }
    V1Test::StreamerOverBytes files;
};

V1Test::PropertyValues property(const std::string &name, uint16_t type, uint32_t number = 0)
{
    V1Test::PropertyValues p;
    p.name = name;
    p.type = type;
    p.number = number;
    return p;
}

TEST_F(CustomPresetLoad, FieldsByVersion)
{
    V1Test::CustomPresetValues values;
    values.id = 17;
    values.name = "Plasma";
    // The embedded zero byte checks that data is read by its length, not as text.
    values.data = std::string("\x01\x02\x00\x03", 4);
    values.script = "function pixel(x, y, t) return 0 end";
    values.properties = {property("speed", 1, 9)};
    values.value = 0xABCD;
    // The 229 row stores no property list: only the script and the value frame it.
    for (uint16_t version : {97, 98, 229, 230, 454}) {
        std::unique_ptr<CustomPreset> p = load(version, values);
        EXPECT_EQ(17, p->getId()) << version;
        EXPECT_EQ("Plasma", p->name.toStdString()) << version;
        EXPECT_EQ(std::vector<uint8_t>({1, 2, 0, 3}), p->data) << version;
        EXPECT_EQ(values.script, p->script) << version;
        EXPECT_EQ(0xABCDu, p->value) << version;
        // Properties exist only from 230. Older versions leave the map empty.
        EXPECT_EQ(version >= 230 ? 1u : 0u, p->properties.size()) << version;
    }
}

TEST_F(CustomPresetLoad, PropertyKinds)
{
    // The type chooses what follows the name. 0 is a bool, 1 four integers, 2 three reals and a
    // byte, 3 three colour bytes, 4 a gradient, and other types carry nothing.
    V1Test::PropertyValues flag = property("flag", 0, 1);
    flag.boolValue = true;
    V1Test::PropertyValues count = property("count", 1, 2);
    count.ints[0] = -5;
    count.ints[1] = -10;
    count.ints[2] = 10;
    count.ints[3] = 3;
    V1Test::PropertyValues speed = property("speed", 2, 3);
    speed.reals[0] = 0.25;
    speed.reals[1] = -1.5;
    speed.reals[2] = 1e6;
    speed.realByte = 7;
    V1Test::PropertyValues tint = property("tint", 3, 4);
    tint.rgb[0] = 1;
    tint.rgb[1] = 2;
    tint.rgb[2] = 3;
    V1Test::PropertyValues ramp = property("ramp", 4, 5);
    V1Test::GradientPointValues a, b;
    a.position = 0;
    a.id = 0;
    b.position = 0xFFFF;
    b.id = 1;
    ramp.gradient = {a, b};
    V1Test::PropertyValues odd = property("odd", 9, 6);

    V1Test::CustomPresetValues values;
    values.properties = {flag, count, speed, tint, ramp, odd};
    std::unique_ptr<CustomPreset> p = load(454, values);
    const CustomPreset::Properties &props = p->properties;
    ASSERT_EQ(6u, props.size());

    EXPECT_EQ(uint32_t(PropertyValue::BOOL), props.at("flag").type);
    EXPECT_TRUE(props.at("flag").boolValue);
    const PropertyValue &c = props.at("count");
    EXPECT_EQ(uint32_t(PropertyValue::INTEGER), c.type);
    EXPECT_EQ(2u, c.number);
    EXPECT_EQ(-5, c.integer.value);
    EXPECT_EQ(-10, c.integer.minimum);
    EXPECT_EQ(10, c.integer.maximum);
    EXPECT_EQ(3, c.integer.fourth);
    const PropertyValue &r = props.at("speed");
    EXPECT_EQ(0.25, r.real.value);
    EXPECT_EQ(-1.5, r.real.minimum);
    EXPECT_EQ(1e6, r.real.maximum);
    EXPECT_EQ(7, r.real.byte);
    const PropertyValue &t = props.at("tint");
    EXPECT_EQ(1, t.colour.red);
    EXPECT_EQ(2, t.colour.green);
    EXPECT_EQ(3, t.colour.blue);
    const PropertyValue &g = props.at("ramp");
    EXPECT_EQ(uint32_t(PropertyValue::GRADIENT), g.type);
    ASSERT_NE(nullptr, g.gradient());
    EXPECT_EQ(2u, g.gradient()->points.size());
    // An unknown kind carries no payload; the next property still reads in step.
    EXPECT_EQ(9u, props.at("odd").type);
    EXPECT_EQ(6u, props.at("odd").number);
}

TEST_F(CustomPresetLoad, PropertyStoredTwiceKeepsTheLast)
{
    // The same name appears twice. The later entry replaces the earlier one, switching it from the
    // gradient kind to the integer kind.
    V1Test::PropertyValues first = property("level", 4, 1);
    V1Test::GradientPointValues point;
    first.gradient = {point};
    V1Test::PropertyValues second = property("level", 1, 2);
    second.ints[0] = 42;
    V1Test::CustomPresetValues values;
    values.properties = {first, second};
    std::unique_ptr<CustomPreset> p = load(454, values);
    ASSERT_EQ(1u, p->properties.size());
    const PropertyValue &v = p->properties.at("level");
    EXPECT_EQ(uint32_t(PropertyValue::INTEGER), v.type);
    EXPECT_EQ(2u, v.number);
    EXPECT_EQ(42, v.integer.value);
    EXPECT_EQ(nullptr, v.gradient()); // the first value's gradient is freed
}

TEST_F(CustomPresetLoad, MarkersAndDamage)
{
    struct Row
    {
        const char *what;
        std::string body;
        const char *error;
    };
    V1Test::ShowBytes good(454);
    V1Test::writeCustomPreset(good, V1Test::CustomPresetValues());
    std::string wrongEnd = good.data();
    wrongEnd[wrongEnd.size() - 2] = static_cast<char>(0x40); // 321 -> 320
    V1Test::ShowBytes hugeData(454);
    // Fields in layout order: the start marker, a 16-bit zero, an empty name, then a data length
    // of 0x7FFFFFFF with no bytes after it.
    hugeData.marker(320).u16(0).utf8("").u32(0x7FFFFFFF);
    V1Test::ShowBytes hugeProperties(454);
    // As above but with empty data and script, then a property count of 0x10000000 with no bytes
    // left to hold it.
    hugeProperties.marker(320).u16(0).utf8("").u32(0).str("").u32(0x10000000);
    // The bytes 41 01 are 0x0141, one above the expected start marker 320 (0x0140). Cutting four
    // bytes removes the end marker and the two bytes before it, which gives a read error rather
    // than a marker error.
    const Row rows[] = {
        {"wrong start marker", V1Test::fromHex("41 01"), "Magic number doesn't match 320"},
        {"wrong end marker", wrongEnd, "Magic number doesn't match 321"},
        {"data longer than the file", hugeData.data(), "Error reading/writing from file"},
        {"property count beyond the file", hugeProperties.data(),
         "Error reading/writing from file"},
        {"cut after the script", good.data().substr(0, good.size() - 4),
         "Error reading/writing from file"},
    };
    for (const Row &r : rows) {
        auto s = files.open(454, r.body);
        CustomPreset p;
        try {
            p.load(*s, nullptr);
            ADD_FAILURE() << r.what << ": no error";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(r.error), e.what()) << r.what;
        }
    }
}

PropertyValue integerValue(uint32_t number, int32_t v)
{
    PropertyValue p;
    p.number = number;
    p.type = PropertyValue::INTEGER;
    // The four integers are value, minimum, maximum and fourth, in that order.
    p.integer = {v, 0, 100, 0};
    return p;
}

TEST(CustomPresetPropertyValue, Comparison)
{
    PropertyValue nan;
    nan.type = PropertyValue::REAL;
    nan.real = {std::numeric_limits<double>::quiet_NaN(), 0, 1, 0};
    PropertyValue none1, none2;
    none1.number = none2.number = 3;

    struct Row
    {
        const char *what;
        PropertyValue a, b;
        bool equal, unequal;
    };
    // NaN makes a value unequal to itself. Two values with no kind set give false for both == and
    // !=, so != is not simply the negation of == here.
    const Row rows[] = {
        {"equal integers", integerValue(1, 5), integerValue(1, 5), true, false},
        {"other value", integerValue(1, 5), integerValue(1, 6), false, true},
        {"other number", integerValue(1, 5), integerValue(2, 5), false, true},
        {"NaN reals", nan, nan, false, true},
        {"values without a kind", none1, none2, false, false},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.equal, r.a == r.b) << r.what;
        EXPECT_EQ(r.unequal, r.a != r.b) << r.what;
    }
}

TEST(CustomPresetPropertyValue, CopiesOwnTheirGradient)
{
    PropertyValue source;
    auto gradient = std::make_unique<Zith::ColourGradient>();
    gradient->addPoint(0, Zith::RGBData{255, 0, 0, 255, 128, 1});
    source.setGradient(std::move(gradient));

    // The copy holds a separate gradient, so adding a point to it leaves the source with one
    // point.
    PropertyValue copy(source);
    copy.gradient()->addPoint(0xFFFF, Zith::RGBData{0, 0, 255, 255, 128, 1});
    EXPECT_EQ(1u, source.gradient()->points.size());
    EXPECT_EQ(2u, copy.gradient()->points.size());
    EXPECT_TRUE(source != copy);

    PropertyValue assigned = integerValue(1, 1);
    // Assigning over an integer value takes the gradient kind and a copy of the gradient of its
    // own, which clearing later shows.
    assigned = source;
    EXPECT_TRUE(assigned == source);
    assigned.gradient()->points.clear();
    EXPECT_EQ(1u, source.gradient()->points.size());

    // clean() drops the gradient, leaving gradient() null.
    assigned.clean();
    EXPECT_EQ(nullptr, assigned.gradient());
}

} // namespace
