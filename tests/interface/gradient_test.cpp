/*
 * Tests the Gradient value type and its helpers. It checks implicit sharing and detaching on
 * change, and fuzzy comparison of stop positions. It checks binary, text, QVariant and QDataStream
 * streaming, and conversion to and from the toolkit's gradient stops. It also checks seeded stop
 * generation. The builders colour, stop and sunset make the fixtures, and a fresh sunset() serves
 * as the reference after reads that must leave a gradient unchanged. The generation tests rebuild
 * their expected values from an independent std::minstd_rand sequence, so they fix the order in
 * which generateGradientStops uses its draws.
 */
#include <gtest/gtest.h>

#include <QDataStream>
#include <QVariant>

#include <limits>
#include <random>
#include <stdexcept>

#include "../frelm_core/byte_compare.h"
#include "frelm_core/colour_space.h"
#include "interface/gradient.h"
#include "interface/interface_streamers.h"
#include "interface_test_support.h"

using namespace InterfaceTest;

namespace {

// The fourth component defaults to 255 and the mask to 0x1F, the mask these tests expect on fully
// given colours. The fifth component keeps RGBData's default.
RGBData colour(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255,
               std::uint8_t mask = 0x1F)
{
    RGBData c;
    c.red = r;
    c.green = g;
    c.blue = b;
    c.fourth = a;
    c.mask = mask;
    return c;
}

GradientStop stop(double position, const RGBData &c)
{
    GradientStop s;
    s.position = position;
    s.colour = c;
    return s;
}

// Each call builds new data, so comparing against sunset() checks content rather than shared
// storage. The middle stop's alpha of 4 covers a non-opaque colour.
Gradient sunset()
{
    Gradient g;
    g.setName(QStringLiteral("Sunset"));
    g.setStops({stop(0.0, colour(255, 64, 0)), stop(0.25, colour(1, 2, 3, 4)),
                stop(1.0, colour(0, 0, 80, 128))});
    return g;
}

// Equality compares content while isNull reports whether the object still uses the shared empty
// data. So clearing the name again makes a equal to b, yet a stays non-null.
TEST(Gradient, DefaultsShareTheEmptyData)
{
    Gradient a;
    Gradient b;
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.name().isEmpty());
    EXPECT_TRUE(a.stops().empty());

    a.setName(QStringLiteral("Named"));
    EXPECT_FALSE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_NE(a, b);

    // Emptied again it equals a default one, but keeps data of its own.
    a.setName(QString());
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a.isNull());
}

// The addresses returned by stops() show whether two gradients share one data block.
TEST(Gradient, CopiesDetachWhenChanged)
{
    const Gradient original = sunset();
    Gradient copy = original;
    EXPECT_EQ(original, copy);
    EXPECT_EQ(&original.stops(), &copy.stops()) << "a copy shares the data";

    // Changing the copy detaches it: the original keeps its three stops, and the copy keeps the
    // name it shared.
    copy.setStops({stop(0.5, colour(9, 9, 9))});
    EXPECT_NE(&original.stops(), &copy.stops());
    EXPECT_EQ(3u, original.stops().size());
    EXPECT_EQ(QStringLiteral("Sunset"), copy.name());
    EXPECT_NE(original, copy);

    Gradient assigned;
    assigned = copy;
    assigned.setName(QStringLiteral("Other"));
    EXPECT_EQ(QStringLiteral("Sunset"), copy.name());
    assigned = assigned; // self-assignment keeps the data
    EXPECT_EQ(QStringLiteral("Other"), assigned.name());
}

// Each pair is checked in both orders, so the comparison must be symmetric. The tolerance scales
// with the position: 0.5 and 0.5 + 1e-14 match, but 1e-13 and 2e-13 do not, and 0 matches only an
// exact 0. Differing colour bytes or stop counts always differ.
TEST(Gradient, FuzzyStopsCompare)
{
    const RGBData red = colour(255, 0, 0);
    struct Case
    {
        const char *what;
        GradientStops a, b;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"both empty", {}, {}, true},
        {"second positions 1e-13 and 2e-13",
         {stop(0.0, red), stop(1e-13, red)},
         {stop(0.0, red), stop(2e-13, red)},
         false},
        {"0.5 and 0.5 + 1e-14", {stop(0.5, red)}, {stop(0.5 + 1e-14, red)}, true},
        {"0 only equals 0", {stop(0.0, red)}, {stop(1e-300, red)}, false},
        {"another colour byte", {stop(0.5, red)}, {stop(0.5, colour(255, 0, 0, 255, 0x1E))}, false},
        {"another count", {stop(0.5, red)}, {stop(0.5, red), stop(1.0, red)}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.equal, fuzzyStopsCompare(c.a, c.b)) << c.what;
        EXPECT_EQ(c.equal, fuzzyStopsCompare(c.b, c.a)) << c.what;
    }

    // Gradients compare their names exactly and their stops fuzzily.
    Gradient a;
    a.setStops({stop(0.5, red)});
    Gradient b;
    b.setStops({stop(0.5 + 1e-14, red)});
    EXPECT_EQ(a, b);
    b.setName(QStringLiteral("b"));
    EXPECT_NE(a, b);
}

TEST(Gradient, StopColoursInTheTypedStream)
{
    Gradient g;
    g.setName(QStringLiteral("G"));
    g.setStops({stop(0.5, colour(1, 2, 3, 4))});
    const QByteArray bytes = binaryBytes([&](OutStream &out) { out << g; });
    EXPECT_TRUE(sameBytes(hexBytes("00000002 0047"    // name
                                   "00000001"         // one stop
                                   "3FE0000000000000" // position 0.5
                                   "04010203"),       // alpha, red, green, blue
                          bytes));

    // Read back, a stop has all five components given and the fifth at 128.
    Gradient loaded;
    readBinary(bytes, CurrentVersion, [&](InStream &in) { in >> loaded; });
    ASSERT_EQ(1u, loaded.stops().size());
    const RGBData &c = loaded.stops().begin()->colour;
    // Only alpha, red, green and blue are stored per stop, so the mask 0x1F and the fifth
    // component come from the reader, not the bytes.
    EXPECT_EQ(colour(1, 2, 3, 4), c);
    EXPECT_EQ(128, c.fifth);
    EXPECT_EQ(g, loaded);
}

// A read changes only what the data supplies: a null name leaves the old name, and a count of 0
// leaves the old stops.
TEST(Gradient, ReadingKeepsWhatTheDataDoesNotGive)
{
    // A null name and a count of 0.
    const QByteArray nothing = hexBytes("FFFFFFFF 00000000");
    Gradient g = sunset();
    readBinary(nothing, CurrentVersion, [&](InStream &in) { in >> g; });
    EXPECT_EQ(sunset(), g);

    // An empty (not null) name is taken; stops replace the old ones, equal ones collapse.
    const QByteArray renamed = hexBytes("00000000 00000002"
                                        "3FF0000000000000 FF0000FF"
                                        "3FF0000000000000 FF0000FF");
    readBinary(renamed, CurrentVersion, [&](InStream &in) { in >> g; });
    EXPECT_TRUE(g.name().isEmpty());
    // Both stops sit at 1.0 with the same colour, so the stop container keeps one. With the
    // alpha-first layout the bytes give colour(0, 0, 255).
    EXPECT_EQ((GradientStops{stop(1.0, colour(0, 0, 255))}), g.stops());

    // The same through the toolkit's data stream.
    g = sunset();
    QDataStream in(nothing);
    in >> g;
    EXPECT_EQ(sunset(), g);
}

// A count far beyond the data must fail before any stop is replaced. The typed stream throws,
// QDataStream sets a non-Ok status, and in both cases the sunset stops survive.
TEST(Gradient, DamagedCountsLoseNothing)
{
    // A count of stops far beyond the data.
    const QByteArray damaged = hexBytes("00000000 7FFFFFFF 3FF0000000000000 FF0000FF");
    Gradient typed = sunset();
    try {
        // QBuffer needs a non-const byte array, hence the local copy.
        QByteArray copy = damaged;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        BinaryInStream in;
        in.setBuffer(buffer);
        in >> typed;
        ADD_FAILURE() << "the count does not fit";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ("Error reading from file", e.what());
    }
    EXPECT_EQ(sunset().stops(), typed.stops());

    Gradient viaDataStream = sunset();
    QDataStream in(damaged);
    in >> viaDataStream;
    EXPECT_NE(QDataStream::Ok, in.status());
    EXPECT_EQ(sunset().stops(), viaDataStream.stops());
}

TEST(Gradient, TextFormRoundTrip)
{
    const Gradient original = sunset();
    Gradient loaded;
    textRoundTrip([&](OutStream &out) { out << original; }, [&](InStream &in) { in >> loaded; });
    EXPECT_EQ(original, loaded);
}

// Registration may run more than once. Afterwards the metatype names resolve, and QVariant
// streaming writes the type name, which is why the bytes contain "Gradient".
TEST(Gradient, QVariantAndDataStreamAfterRegistration)
{
    Interface::registerStreamers();
    Interface::registerStreamers(); // a second call does no harm
    EXPECT_EQ(qMetaTypeId<Gradient>(), QMetaType::type("Gradient"));
    EXPECT_EQ(qMetaTypeId<Interface::TextStyle>(), QMetaType::type("Interface::TextStyle"));

    const Gradient original = sunset();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QVariant::fromValue(original) << QVariant::fromValue(Interface::RaisedText);
    }
    EXPECT_TRUE(bytes.contains("Gradient"));
    QVariant gradient;
    QVariant style;
    {
        QDataStream in(bytes);
        in >> gradient >> style;
        EXPECT_EQ(QDataStream::Ok, in.status());
    }
    ASSERT_EQ(qMetaTypeId<Gradient>(), gradient.userType());
    EXPECT_EQ(original, gradient.value<Gradient>());
    ASSERT_EQ(qMetaTypeId<Interface::TextStyle>(), style.userType());
    EXPECT_EQ(Interface::RaisedText, style.value<Interface::TextStyle>());
    // The style is one signed byte, the last of the data.
    EXPECT_EQ(char(2), bytes.back());

    // The project streams carry such values too.
    const QByteArray typed = binaryBytes([&](OutStream &out) {
        out << QVariant::fromValue(original) << QVariant::fromValue(Interface::SunkenText);
    });
    QVariant typedGradient;
    QVariant typedStyle;
    readBinary(typed, CurrentVersion, [&](InStream &in) { in >> typedGradient >> typedStyle; });
    EXPECT_EQ(original, typedGradient.value<Gradient>());
    EXPECT_EQ(Interface::SunkenText, typedStyle.value<Interface::TextStyle>());

    QVariant textGradient;
    textRoundTrip([&](OutStream &out) { out << QVariant::fromValue(original); },
                  [&](InStream &in) { in >> textGradient; });
    EXPECT_EQ(original, textGradient.value<Gradient>());
}

// A mask of 0x18 lacks red, green and blue, so the toolkit colour is invalid. Mask 0x0F still
// yields a full colour.
TEST(Gradient, ToolkitStops)
{
    const GradientStops stops = {stop(0.0, colour(10, 20, 30, 40)),
                                 stop(0.5, colour(10, 20, 30, 40, 0x18)),
                                 stop(1.0, colour(1, 2, 3, 4, 0x0F))};
    const QGradientStops toolkit = toQGradientStops(stops);
    ASSERT_EQ(3, toolkit.size());
    EXPECT_EQ(QColor(10, 20, 30, 40), toolkit[0].second);
    EXPECT_FALSE(toolkit[1].second.isValid()) << "mask 0x18 gives no colour";
    EXPECT_EQ(QColor(1, 2, 3, 4), toolkit[2].second) << "the fifth component is not needed";
    EXPECT_EQ(0.5, toolkit[1].first);

    // Back from the toolkit, the two stops at 0.5 collapse into one, an invalid QColor becomes a
    // default RGBData with mask 0x18, and Qt::white becomes opaque white.
    const GradientStops back = fromQGradientStops(
        {{0.0, QColor(10, 20, 30, 40)}, {0.5, QColor()}, {0.5, QColor()}, {1.0, Qt::white}});
    const GradientStops expected = {stop(0.0, colour(10, 20, 30, 40)), stop(0.5, RGBData()),
                                    stop(1.0, colour(255, 255, 255))};
    EXPECT_EQ(expected, back);
    EXPECT_EQ(0x18, std::next(back.begin())->colour.mask);
}

// Order follows the packed ARGB value with alpha highest. Half white 0x7FFFFFFF sorts before
// opaque black 0xFF000000, and blue 1 (0xFF000001) sorts before green 1 (0xFF000100).
TEST(Gradient, ColoursOrderByTheirArgbValue)
{
    const QColor opaqueBlack(0, 0, 0, 0xFF);
    const QColor halfWhite(255, 255, 255, 0x7F);
    EXPECT_TRUE(halfWhite < opaqueBlack);
    EXPECT_FALSE(opaqueBlack < halfWhite);
    EXPECT_TRUE(QColor(0, 0, 1) < QColor(0, 1, 0));
    EXPECT_FALSE(QColor(0, 0, 1) < QColor(0, 0, 1));
}

// The draws of the minimal-standard generator, from an independent implementation.
std::vector<double> draws(std::uint32_t seed, int count)
{
    std::minstd_rand generator(seed);
    std::vector<double> result;
    for (int i = 0; i < count; ++i)
        result.push_back(double(generator() - 1) / 2147483646.0);
    return result;
}

// Without position randomness, stop i of n sits at i/(n-1): n = 5 gives 0, 0.25, 0.5, 0.75, 1. A
// single stop sits at 0, and zero or negative counts give no stops.
TEST(Gradient, GeneratedStopsAreEvenlySpacedWithoutRandomness)
{
    GradientStopsGenerationParams params;
    params.seed = 7;
    params.baseColour = colour(255, 0, 0);
    params.stopCount = 0;
    EXPECT_TRUE(generateGradientStops(params).empty());
    params.stopCount = -3;
    EXPECT_TRUE(generateGradientStops(params).empty());

    struct Case
    {
        int count;
        std::vector<double> positions;
    };
    for (const Case &c :
         {Case{1, {0.0}}, Case{3, {0.0, 0.5, 1.0}}, Case{5, {0, 0.25, 0.5, 0.75, 1}}}) {
        params.stopCount = c.count;
        const GradientStops stops = generateGradientStops(params);
        std::vector<double> positions;
        for (const GradientStop &s : stops) {
            positions.push_back(s.position);
            // Without variation every stop has the base colour, fully given.
            EXPECT_EQ(colour(255, 0, 0), s.colour) << c.count;
            EXPECT_EQ(128, s.colour.fifth);
        }
        EXPECT_EQ(c.positions, positions) << c.count;
    }
}

TEST(Gradient, GeneratedStopsFollowTheDraws)
{
    // Full randomness puts each stop at its first draw: the first stop takes draw 1, and
    // after the hue, saturation and intensity draws the second takes draw 5.
    GradientStopsGenerationParams params;
    params.seed = 1;
    params.baseColour = colour(0, 0, 255);
    params.stopCount = 2;
    params.positionRandomness = 1.0;
    const std::vector<double> u = draws(1, 8);
    // EXPECT_EQ compares doubles exactly, so the expected position is formed as 0.5 + (draw - 0.5)
    // to round the same way. A draw of 0.3 gives 0.5 + (-0.2).
    auto at = [](double draw) { return 0.5 + (draw - 0.5); }; // in double arithmetic
    GradientStops expected = {stop(at(u[0]), colour(0, 0, 255)), stop(at(u[4]), colour(0, 0, 255))};
    EXPECT_EQ(expected, generateGradientStops(params));

    // Randomness beyond 1 counts as 1.
    params.positionRandomness = 7.5;
    EXPECT_EQ(expected, generateGradientStops(params));

    // Without a base colour two draws make one first: hue, then saturation.
    params.seed = 12345;
    params.baseColour = RGBData(); // mask 0x18: red, green and blue not given
    const std::vector<double> v = draws(12345, 8);
    std::uint32_t r = 0, g = 0, b = 0;
    // Hue v[0] scales to 0..65536, saturation v[1] maps into 32768..65536, and intensity is full.
    // The result passes once more through rgbToHsi and hsiToRgb, and the stop positions then use
    // draws 3 and 7.
    hsiToRgb(std::uint32_t(v[0] * 65536.0), std::uint32_t(v[1] * 32768.0 + 32768.0), 65536, r, g,
             b);
    std::uint32_t h = 0, s = 0, i = 0;
    rgbToHsi(r, g, b, h, s, i);
    hsiToRgb(h, s, i, r, g, b);
    const RGBData base = colour(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
    expected = {stop(at(v[2]), base), stop(at(v[6]), base)};
    EXPECT_EQ(expected, generateGradientStops(params));

    // The same parameters always give the same stops; another seed others.
    EXPECT_EQ(generateGradientStops(params), generateGradientStops(params));
    params.seed = 12346;
    EXPECT_NE(expected, generateGradientStops(params));
}

TEST(Gradient, GeneratedColoursStayInRange)
{
    // Wild variations wrap the hue and take levels out of range to full; nothing breaks.
    GradientStopsGenerationParams params;
    params.baseColour = colour(40, 200, 90);
    params.stopCount = 50;
    params.positionRandomness = 0.3;
    // Infinity and NaN variations must still give positions in [0, 1], the full mask and opaque
    // alpha for every seed.
    const double wild[] = {0.0,
                           0.5,
                           3.0,
                           -4.0,
                           1e9,
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
    for (const double variation : wild) {
        params.hueVariation = variation;
        params.saturationVariation = variation;
        params.intensityVariation = variation;
        for (std::int32_t seed : {0, 1, -1, 2147483647}) {
            params.seed = seed;
            const GradientStops stops = generateGradientStops(params);
            EXPECT_FALSE(stops.empty());
            for (const GradientStop &s : stops) {
                EXPECT_GE(s.position, 0.0);
                EXPECT_LE(s.position, 1.0);
                EXPECT_EQ(0x1F, s.colour.mask);
                EXPECT_EQ(255, s.colour.fourth);
            }
        }
    }
    // Seeds 0 and 2147483647 both start the generator at 1.
    params.hueVariation = 0.2;
    params.seed = 0;
    const GradientStops fromZero = generateGradientStops(params);
    params.seed = 2147483647;
    EXPECT_EQ(fromZero, generateGradientStops(params));
}

} // namespace
