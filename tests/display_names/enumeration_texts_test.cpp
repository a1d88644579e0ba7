/*
 * Checks the functions that turn enumeration values into display text by comparing each result
 * with an expected QString. One table-driven test walks eight lookup tables by index. It uses
 * TableCase, whose lambda adapts a long long index to the parameter type of each function. The
 * other tests cover negative and out-of-range values, texts that also depend on a hardware variant
 * or on several arguments, and the two kinds of fallback: "Unknown" or an empty QString.
 */
#include <gtest/gtest.h>

#include <functional>

#include "display_names/enumeration_texts.h"
#include "support/qt_print.h"

namespace {

using namespace Quorvel;

struct TableCase
{
    const char *what;
    // Casts the test index to the parameter type of one lookup, so a single loop can drive
    // functions that take an enum, unsigned, std::uint32_t or std::int32_t.
    std::function<QString(long long)> lookup;
    std::vector<const char *> words; // by index, the last being the fallback
};

TEST(EnumerationTexts, TablesGiveTheirWordAndUnknownPastTheEnd)
{
    const TableCase tables[] = {
        {"kind",
         [](long long i) { return getKindString(KindId(i)); },
         {"Intensity", "Position", "Colour", "Beam Image", "Beam Shape", "Media", "Control",
          "Calculated", "DALI", "Unknown"}},
        {"offset style",
         [](long long i) { return getOffsetStyleString(unsigned(i)); },
         {"None", "Spread", "Chaser", "Once", "Chaser-Once", "Unknown"}},
        {"crossfade path",
         [](long long i) { return getCrossfadePathString(std::uint32_t(i)); },
         {"Default", "Linear", "Start", "End", "Braked", "Accelerated", "Damped", "Overshoot",
          "Unknown"}},
        {"skew direction",
         [](long long i) { return getSkewDirectionString(SkewDirection(i)); },
         {"Forwards", "Backwards", "In", "Out", "Shuffled", "Unknown"}},
        {"skew type",
         [](long long i) { return getSkewTypeString(SkewType(i)); },
         {"None", "Snaps", "Individually", "Wave", "Spread", "Staggered", "Multispeed", "Unknown"}},
        {"2D skew type",
         [](long long i) { return getSkew2DTypeString(std::int32_t(i)); },
         {"None", "Wipe", "Iris Open", "Iris Close", "Radial Wipe (CW)", "Curtain Open",
          "Curtain Close", "Radial Wipe (CCW)", "Unknown"}},
        {"effect shape",
         [](long long i) { return getEffectShapeName(unsigned(i)); },
         {"None", "Sine", "Cosine", "Square", "Triangle", "Ramp Up", "Ramp Down", "Unknown"}},
        {"DVI resolution",
         [](long long i) { return getDviResolutionString(DviResolution(std::uint8_t(i))); },
         {"Auto", "1920x1080", "1600x1200", "1280x1024", "1440x900", "1024x768", "Unknown"}},
    };
    for (const TableCase &table : tables) {
        // The index runs up to and including the table's last entry, so the literal "Unknown"
        // entry is also checked as an ordinary index; for kind, index 9 gives "Unknown".
        for (std::size_t i = 0; i < table.words.size(); ++i)
            EXPECT_EQ(QString::fromLatin1(table.words[i]), table.lookup((long long)i))
                << table.what << " " << i;
        // One past the end must give the fallback too: kind has ten words, so index 10 is checked
        // here.
        EXPECT_EQ(QStringLiteral("Unknown"), table.lookup((long long)table.words.size()))
            << table.what;
        // 255 lies past every table here; in the DVI lambda it passes through std::uint8_t
        // unchanged because it fits in eight bits.
        EXPECT_EQ(QStringLiteral("Unknown"), table.lookup(255)) << table.what;
    }
    // KindDali must sit at the index where the table gives "DALI", and 10, one past the kind
    // table, falls back.
    EXPECT_EQ(QStringLiteral("DALI"), getKindString(KindDali));
    EXPECT_EQ(QStringLiteral("Unknown"), getKindString(KindId(10)));
    // The largest unsigned value must not land on a valid index.
    EXPECT_EQ(QStringLiteral("Unknown"), getEffectShapeName(0xFFFFFFFFu));
}

TEST(EnumerationTexts, NegativeValuesGiveTheFallback)
{
    // Negative inputs must give the fallback rather than index a table; the two log functions fall
    // back to an empty QString instead of "Unknown".
    EXPECT_EQ(QStringLiteral("Unknown"), getKindString(KindId(-1)));
    EXPECT_EQ(QStringLiteral("Unknown"), getSkew2DTypeString(-3));
    EXPECT_EQ(QStringLiteral("Unknown"), getSkewTypeString(SkewType(-1)));
    EXPECT_EQ(QStringLiteral("Unknown"), getContentTargetPropertyName(-1));
    EXPECT_EQ(QString(), getLogLevelString(-1));
    EXPECT_EQ(QString(), getLogTypeString(-2));
}

TEST(EnumerationTexts, ContentTargets)
{
    const char *properties[] = {"None", "Rotation", "X Position", "Y Position", "Blur", "Unknown"};
    // Six entries, so index 5 is the literal "Unknown" and 6 is the first value past the end.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(QString::fromLatin1(properties[i]), getContentTargetPropertyName(i));
    EXPECT_EQ(QStringLiteral("Unknown"), getContentTargetPropertyName(6));
    // Both calls must return a reference to the same object, so the name comes from stored text
    // rather than being built on each call.
    EXPECT_EQ(&getContentTargetPropertyName(1), &getContentTargetPropertyName(1));

    // Colours exist for targets 0, 3 and 5, while 4, 6 and larger values give 0, so 4 has no
    // colour even though 5 has one.
    EXPECT_EQ(0xFF0000FFu, getContentTargetColour(ContentTargetType(0)));
    EXPECT_EQ(0xFFFFDB00u, getContentTargetColour(ContentTargetType(3)));
    EXPECT_EQ(0xFF742DB2u, getContentTargetColour(ContentTargetType(5)));
    for (int type : {4, 6, 100, 255})
        EXPECT_EQ(0u, getContentTargetColour(ContentTargetType(type))) << type;

    EXPECT_EQ(QStringLiteral("Primary"), getContentTargetName(ContentTargetPrimary));
    EXPECT_EQ(QStringLiteral("Overlay 2"), getContentTargetName(ContentTargetSecondOverlay));
    EXPECT_EQ(QStringLiteral("All Content Targets"), getContentTargetName(AllContentTargets));
    // Types 4 and 5 have no name of their own, although 5 has a colour above.
    EXPECT_EQ(QStringLiteral("Unknown"), getContentTargetName(ContentTargetType(4)));
    EXPECT_EQ(QStringLiteral("Unknown"), getContentTargetName(ContentTargetType(5)));
}

TEST(EnumerationTexts, TimelineRowsCarryTheBrandsVideoController)
{
    // Plain rows such as Groups and DALI give fixed words; the video rows carry the type name of
    // the video controller for the given variant, as the Kavrel and Jorund cases show.
    EXPECT_EQ(QStringLiteral("Groups"),
              getTimelineRowTypeString(TimelineRowType::GroupsRow, HardwareVariant_Kavrel));
    EXPECT_EQ(QStringLiteral("DALI"),
              getTimelineRowTypeString(TimelineRowType::DaliRow, HardwareVariant_Kavrel));
    EXPECT_EQ(
        QStringLiteral("YMR Primary/Secondary"),
        getTimelineRowTypeString(TimelineRowType::PrimarySecondaryRow, HardwareVariant_Kavrel));
    EXPECT_EQ(QStringLiteral("DQAF Overlay"),
              getTimelineRowTypeString(TimelineRowType::OverlayRow, HardwareVariant_Jorund));
    // Type 6 lies past the row types and gives an empty QString, not "Unknown".
    EXPECT_EQ(QString(), getTimelineRowTypeString(TimelineRowType(6), HardwareVariant_Kavrel));
}

TEST(EnumerationTexts, SelectionsMadeOnEachCall)
{
    // Unmatched values in this test give an empty QString, except the output drivers, where driver
    // 3 gives "Unknown".
    EXPECT_EQ(QStringLiteral("Low Held"), getDigitalStateString(2));
    EXPECT_EQ(QString(), getDigitalStateString(4));

    // The text depends on the state and both flags together: state 1 with the third argument true
    // gives "Signal found", and state 0 gives "signal lost" when the second is true and "no
    // signal" when both are false. State 2 gives nothing even with both flags true.
    EXPECT_EQ(QStringLiteral("Signal found"), getLiveVideoSignalStateString(1, false, true));
    EXPECT_EQ(QStringLiteral("signal lost"), getLiveVideoSignalStateString(0, true, false));
    EXPECT_EQ(QStringLiteral("no signal"), getLiveVideoSignalStateString(0, false, false));
    EXPECT_EQ(QString(), getLiveVideoSignalStateString(2, true, true));

    // Of these drivers only 16 changes with the variant: Jorund adds a suffix, while Kavrel and
    // Xelia share the plain word.
    EXPECT_EQ(QStringLiteral("Art-Net"), getOutputDriverTypeString(4, HardwareVariant_Kavrel));
    EXPECT_EQ(QStringLiteral("sACN"), getOutputDriverTypeString(16, HardwareVariant_Kavrel));
    EXPECT_EQ(QStringLiteral("sACN (Net3)"), getOutputDriverTypeString(16, HardwareVariant_Jorund));
    EXPECT_EQ(QStringLiteral("sACN"), getOutputDriverTypeString(16, HardwareVariant_Xelia));
    EXPECT_EQ(QStringLiteral("QEN DMX"), getOutputDriverTypeString(64, HardwareVariant_Kavrel));
    EXPECT_EQ(QStringLiteral("Unknown"), getOutputDriverTypeString(3, HardwareVariant_Kavrel));

    EXPECT_EQ(QStringLiteral("Perlin Noise"), contourTypeToString(ContourPerlinNoise));
    // The Mixed values of contour type and contour repeat have no text of their own.
    EXPECT_EQ(QString(), contourTypeToString(ContourTypeMixed));
    EXPECT_EQ(QStringLiteral("Triangle"), contourRepeatToString(ContourRepeatTriangle));
    EXPECT_EQ(QString(), contourRepeatToString(ContourRepeatMixed));
    EXPECT_EQ(QStringLiteral("On Loop"), getTextChangeBehaviourString(TextChangeOnLoop));
    EXPECT_EQ(QString(), getTextChangeBehaviourString(TextChangeBehaviour(3)));
    EXPECT_EQ(QStringLiteral("Debug"), getLogLevelString(5));
    EXPECT_EQ(QString(), getLogLevelString(6));
    EXPECT_EQ(QStringLiteral("Controller API"), getLogTypeString(6));
    EXPECT_EQ(QString(), getLogTypeString(8));
}

} // namespace
