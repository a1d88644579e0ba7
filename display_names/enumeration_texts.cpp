/*
 * Turns the model's enumeration values into the words shown to users. Eight enumerations go
 * through tables of translated strings that are built before main from marked source texts. They
 * are read by entryOrLast, which sends any index outside a table to that table's final "Unknown"
 * entry. The other functions are switches that call tr() on each call; the content target property
 * names are the exception and are translated once, on the first call. On an unmatched value each
 * switch falls back, as it chooses, to "Unknown", an empty string or 0.
 */
#include "display_names/enumeration_texts.h"

#include <QObject>

#include <array>
#include <cstddef>

namespace Quorvel {

namespace {

// A source word and its disambiguation, kept as the untranslated pointers that QT_TRANSLATE_NOOP3
// yields so that tr() can look them up when the table is built.
struct SourceText
{
    const char *text;
    const char *disambiguation;
};

// Translated once, while the program starts; a translator installed later does not change
// the words of these tables.
template <std::size_t N>
std::array<QString, N> translatedTable(const SourceText (&sources)[N])
{
    // N is deduced from the source array, so each table has exactly as many entries as its
    // sources. The last entry of every source array here is "Unknown".
    std::array<QString, N> table;
    for (std::size_t i = 0; i < N; ++i)
        table[i] = QObject::tr(sources[i].text, sources[i].disambiguation);
    return table;
}

// The entry of the index, or the table's last entry ("Unknown") for an index past it or
// below 0.
template <std::size_t N>
QString entryOrLast(const std::array<QString, N> &table, long long index)
{
    // The index is widened to long long so that unsigned and signed callers compare the same way.
    // With the 10-entry kind table, 3 gives "Beam Image", while 9, 12 and -1 all give index 9,
    // "Unknown".
    return table[index >= 0 && index < static_cast<long long>(N) ? std::size_t(index) : N - 1];
}

// The context "QObject" matches the class whose tr() translates these words. Under another
// context, the lookup in translatedTable would find no translation.
#define KIND(text) QT_TRANSLATE_NOOP3("QObject", text, "Kind")
// The position of each word is the value it names. A new word must go before "Unknown", which
// entryOrLast takes as the fallback.
const SourceText kindSources[] = {
    KIND("Intensity"), KIND("Position"), KIND("Colour"),     KIND("Beam Image"), KIND("Beam Shape"),
    KIND("Media"),     KIND("Control"),  KIND("Calculated"), KIND("DALI"),       KIND("Unknown"),
};
#undef KIND

#define OFFSET(text) QT_TRANSLATE_NOOP3("QObject", text, "Offset Style")
const SourceText offsetStyleSources[] = {
    OFFSET("None"), OFFSET("Spread"),      OFFSET("Chaser"),
    OFFSET("Once"), OFFSET("Chaser-Once"), OFFSET("Unknown"),
};
#undef OFFSET

#define PATH(text) QT_TRANSLATE_NOOP3("QObject", text, "XFade Path")
const SourceText crossfadePathSources[] = {
    PATH("Default"),     PATH("Linear"), PATH("Start"),     PATH("End"),     PATH("Braked"),
    PATH("Accelerated"), PATH("Damped"), PATH("Overshoot"), PATH("Unknown"),
};
#undef PATH

#define DIRECTION(text) QT_TRANSLATE_NOOP3("QObject", text, "Skew Direction")
const SourceText skewDirectionSources[] = {
    DIRECTION("Forwards"), DIRECTION("Backwards"), DIRECTION("In"),
    DIRECTION("Out"),      DIRECTION("Shuffled"),  DIRECTION("Unknown"),
};
#undef DIRECTION

#define SKEW(text) QT_TRANSLATE_NOOP3("QObject", text, "Skew Type")
const SourceText skewTypeSources[] = {
    SKEW("None"),   SKEW("Snaps"),     SKEW("Individually"), SKEW("Wave"),
    SKEW("Spread"), SKEW("Staggered"), SKEW("Multispeed"),   SKEW("Unknown"),
};
#undef SKEW

#define SKEW2D(text) QT_TRANSLATE_NOOP3("QObject", text, "2D Skew Type")
const SourceText skew2DTypeSources[] = {
    SKEW2D("None"),
    SKEW2D("Wipe"),
    SKEW2D("Iris Open"),
    SKEW2D("Iris Close"),
    SKEW2D("Radial Wipe (CW)"),
    SKEW2D("Curtain Open"),
    SKEW2D("Curtain Close"),
    SKEW2D("Radial Wipe (CCW)"),
    SKEW2D("Unknown"),
};
#undef SKEW2D

#define SHAPE(text) QT_TRANSLATE_NOOP3("QObject", text, "Effect shape name")
const SourceText effectShapeSources[] = {
    SHAPE("None"),     SHAPE("Sine"),    SHAPE("Cosine"),    SHAPE("Square"),
    SHAPE("Triangle"), SHAPE("Ramp Up"), SHAPE("Ramp Down"), SHAPE("Unknown"),
};
#undef SHAPE

#define DVI(text) QT_TRANSLATE_NOOP3("QObject", text, "DVI Resolution String")
const SourceText dviResolutionSources[] = {
    DVI("Auto"),     DVI("1920x1080"), DVI("1600x1200"), DVI("1280x1024"),
    DVI("1440x900"), DVI("1024x768"),  DVI("Unknown"),
};
#undef DVI

// Built before main, table by table in this order, and released in the reverse order when
// the program ends.
const auto kindTable = translatedTable(kindSources);
const auto offsetStyleTable = translatedTable(offsetStyleSources);
const auto crossfadePathTable = translatedTable(crossfadePathSources);
const auto skewDirectionTable = translatedTable(skewDirectionSources);
const auto skewTypeTable = translatedTable(skewTypeSources);
const auto skew2DTypeTable = translatedTable(skew2DTypeSources);
const auto effectShapeTable = translatedTable(effectShapeSources);
const auto dviResolutionTable = translatedTable(dviResolutionSources);

} // namespace

QString getKindString(KindId kind)
{
    return entryOrLast(kindTable, kind);
}

QString getOffsetStyleString(unsigned int offsetStyle)
{
    return entryOrLast(offsetStyleTable, offsetStyle);
}

QString getCrossfadePathString(std::uint32_t crossfadePathId)
{
    return entryOrLast(crossfadePathTable, crossfadePathId);
}

QString getSkewDirectionString(SkewDirection direction)
{
    return entryOrLast(skewDirectionTable, direction);
}

QString getSkewTypeString(SkewType type)
{
    return entryOrLast(skewTypeTable, type);
}

QString getSkew2DTypeString(std::int32_t skew2DType)
{
    return entryOrLast(skew2DTypeTable, skew2DType);
}

QString getEffectShapeName(unsigned int shape)
{
    return entryOrLast(effectShapeTable, shape);
}

QString getDviResolutionString(DviResolution resolution)
{
    // The resolution is narrowed to 8 bits before the lookup. Index 6 and above give "Unknown".
    return entryOrLast(dviResolutionTable, std::uint8_t(resolution));
}

const QString &getContentTargetPropertyName(std::int32_t property)
{
    // This is a function-local static, so these words are translated on the first call rather than
    // before main. The returned reference stays valid until the program ends.
    static const std::array<QString, 6> names = {
        QObject::tr("None", "Content Target Property name"),
        QObject::tr("Rotation", "Content Target Property name"),
        QObject::tr("X Position", "Content Target Property name"),
        QObject::tr("Y Position", "Content Target Property name"),
        QObject::tr("Blur", "Content Target Property name"),
        QObject::tr("Unknown", "Content Target Property name"),
    };
    // The bound 5 leaves out the "Unknown" entry itself, so 5, 6 and -3 all return index 5.
    return names[property >= 0 && property < 5 ? std::size_t(property) : 5];
}

QRgb getContentTargetColour(ContentTargetType type)
{
    // Only the low 8 bits of the type are compared. Type 4, and every value other than 0 to 3 and
    // 5, gives 0, so a caller can test the result against zero.
    switch (std::uint8_t(type)) {
    case 0: return 0xFF0000FFu;
    case 1: return 0xFFFF0000u;
    case 2: return 0xFF00C641u;
    case 3: return 0xFFFFDB00u;
    case 5: return 0xFF742DB2u;
    default: return 0;
    }
}

QString getContentTargetName(ContentTargetType type)
{
    // 255 names every content target at once. Types 4 and 5 give "Unknown", even though type 5 has
    // a colour above.
    switch (std::uint8_t(type)) {
    case 0: return QObject::tr("Primary", "Content Target name");
    case 1: return QObject::tr("Secondary", "Content Target name");
    case 2: return QObject::tr("Overlay 1", "Content Target name");
    case 3: return QObject::tr("Overlay 2", "Content Target name");
    case 255: return QObject::tr("All Content Targets", "Content Target name");
    default: return QObject::tr("Unknown", "Content Target name");
    }
}

QString getTimelineRowTypeString(TimelineRowType type, HardwareVariant variant)
{
    // There is no default: a number that matches none of the six row types leaves the switch and
    // returns the empty string below.
    switch (type) {
    case TimelineRowType::GroupsRow: return QObject::tr("Groups");
    case TimelineRowType::PixelMatrixRow: return QObject::tr("Pixel Matrix");
    case TimelineRowType::SceneRow: return QObject::tr("Scene");
    case TimelineRowType::DaliRow: return QObject::tr("DALI");
    case TimelineRowType::PrimarySecondaryRow:
        // Both video-controller rows put the type name of HardwareType_YMR, under the given
        // variant, in front of the word.
        return QObject::tr("%1 Primary/Secondary")
            .arg(Hardware::getTypeString(HardwareType_YMR, variant));
    case TimelineRowType::OverlayRow:
        return QObject::tr("%1 Overlay").arg(Hardware::getTypeString(HardwareType_YMR, variant));
    }
    return QString();
}

QString getDigitalStateString(std::uint32_t state)
{
    switch (state) {
    case 0: return QObject::tr("Low");
    case 1: return QObject::tr("High");
    case 2: return QObject::tr("Low Held");
    case 3: return QObject::tr("Low Repeat");
    default: return QString();
    }
}

QString getLiveVideoSignalStateString(std::uint32_t state, bool signalLost, bool capitals)
{
    QString text;
    if (state == 1)
        text = QObject::tr("Signal found");
    else if (state == 0)
        text = signalLost ? QObject::tr("Signal lost") : QObject::tr("No signal");
    else
        return QString();
    // Lowering happens after translation, so the translated words are what get lowered; "Signal
    // lost" becomes "signal lost".
    return capitals ? text : text.toLower();
}

QString getOutputDriverTypeString(std::uint32_t driverType, HardwareVariant variant)
{
    // The values are single bits, so a combination such as 5 (DMX with Art-Net) matches no case
    // and gives "Unknown". The driver names are not translated; only the fallback is.
    switch (driverType) {
    case 1: return QStringLiteral("DMX");
    case 2: return QStringLiteral("Pathport");
    case 4: return QStringLiteral("Art-Net");
    case 8: return QStringLiteral("KiNET");
    case 16:
        // Only HardwareVariant_Jorund adds the "(Net3)" suffix.
        return variant == HardwareVariant_Jorund ? QStringLiteral("sACN (Net3)")
                                                 : QStringLiteral("sACN");
    case 32: return QStringLiteral("DVI");
    case 64: return QStringLiteral("QEN DMX");
    default: return QObject::tr("Unknown");
    }
}

QString contourTypeToString(ContourType type)
{
    // A value without a case gives an empty string, and contourParamsToString then uses that as
    // its type word.
    switch (type) {
    case ContourLinear: return QObject::tr("Linear", "Contour type");
    case ContourRadial: return QObject::tr("Radial", "Contour type");
    case ContourConical: return QObject::tr("Conical", "Contour type");
    case ContourSquare: return QObject::tr("Square", "Contour type");
    case ContourNoise: return QObject::tr("Noise", "Contour type");
    case ContourPerlinNoise: return QObject::tr("Perlin Noise", "Contour type");
    case ContourBilinear: return QObject::tr("Bilinear", "Contour type");
    default: return QString();
    }
}

QString contourRepeatToString(ContourRepeat repeat)
{
    switch (repeat) {
    case ContourRepeatNone: return QObject::tr("None", "Contour repeat");
    case ContourRepeatSawtooth: return QObject::tr("Sawtooth", "Contour repeat");
    case ContourRepeatTriangle: return QObject::tr("Triangle", "Contour repeat");
    default: return QString();
    }
}

QString getTextChangeBehaviourString(TextChangeBehaviour behaviour)
{
    switch (behaviour) {
    case TextChangeImmediately: return QObject::tr("Immediately", "Text Change Behaviour");
    case TextChangeOnLoop: return QObject::tr("On Loop", "Text Change Behaviour");
    case TextChangeOnRelease: return QObject::tr("On Release", "Text Change Behaviour");
    default: return QString();
    }
}

QString getLogLevelString(int level)
{
    switch (level) {
    case 0: return QObject::tr("Critical");
    case 1: return QObject::tr("Terse");
    case 2: return QObject::tr("Normal");
    case 3: return QObject::tr("Extended");
    case 4: return QObject::tr("Verbose");
    case 5: return QObject::tr("Debug");
    default: return QString();
    }
}

QString getLogTypeString(int type)
{
    switch (type) {
    case 0: return QObject::tr("System");
    case 1: return QObject::tr("Project");
    case 2: return QObject::tr("Time");
    case 3: return QObject::tr("Output");
    case 4: return QObject::tr("IO");
    case 5: return QObject::tr("Trigger");
    case 6: return QObject::tr("Controller API");
    case 7: return QObject::tr("DALI");
    default: return QString();
    }
}

} // namespace Quorvel
