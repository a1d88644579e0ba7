/*
 * Turns type and brand numbers into fixed display names and back, and sorts types into controller,
 * touch and remote ranges. Names sit in tables indexed by type row and brand column: types 0 to 6
 * in one table, and 100 to 108 in the other at row type - 100. Every brand number goes through
 * variantIndex, so a number past the last column reads column 0.
 */
#include "frelm_core/hardware.h"

#include <array>

namespace {

constexpr int variantCount = 3;
using NameRow = std::array<QString, variantCount>;

int variantIndex(HardwareVariant variant)
{
    // Example: brand 7 reads column 0.
    return variant < variantCount ? variant : 0;
}

const std::array<NameRow, 7> &controllerNames()
{
    // Rows follow type numbers 0 to 6; row 0 is also the fallback for numbers that are not types.
    static const std::array<NameRow, 7> names = {{
        {{QStringLiteral("Unknown"), QStringLiteral("Unknown"), QStringLiteral("Unknown")}},
        {{QStringLiteral("GRD"), QStringLiteral("HVT"), QStringLiteral("GRD")}},
        {{QStringLiteral("GRD X"), QStringLiteral("HVT X"), QStringLiteral("GRD X")}},
        {{QStringLiteral("WNB"), QStringLiteral("KWAF"), QStringLiteral("ZUB")}},
        {{QStringLiteral("YMR"), QStringLiteral("DQAF"), QStringLiteral("YMR")}},
        {{QStringLiteral("YMR+"), QStringLiteral("DQAF Pro"), QStringLiteral("YMR+")}},
        {{QStringLiteral("FYB"), QStringLiteral("K-WS"), QStringLiteral("FYB")}},
    }};
    return names;
}

const std::array<NameRow, 9> &deviceNames()
{
    // Row i holds type 100 + i.
    static const std::array<NameRow, 9> names = {{
        {{QStringLiteral("Local"), QStringLiteral("Local"), QStringLiteral("Local")}},
        {{QStringLiteral("QEN 80"), QStringLiteral("QEN 80"), QStringLiteral("QEN 80")}},
        {{QStringLiteral("QEN 44"), QStringLiteral("QEN 44"), QStringLiteral("QEN 44")}},
        {{QStringLiteral("QEN 08"), QStringLiteral("QEN 08"), QStringLiteral("QEN 08")}},
        {{QStringLiteral("JKW"), QStringLiteral("JKW"), QStringLiteral("JKW")}},
        {{QStringLiteral("QEN A"), QStringLiteral("QEN A"), QStringLiteral("QEN A")}},
        {{QStringLiteral("QEN D"), QStringLiteral("QEN D"), QStringLiteral("TWL")}},
        {{QStringLiteral("OXP"), QStringLiteral("OXP"), QStringLiteral("OXP")}},
        {{QStringLiteral("UVE"), QStringLiteral("WNB-QEN"), QStringLiteral("UVE")}},
    }};
    return names;
}

const std::array<QString, variantCount> &variantNames()
{
    static const std::array<QString, variantCount> names = {
        {QStringLiteral("Kavrel"), QStringLiteral("Jorund"), QStringLiteral("Xelia")}};
    return names;
}

} // namespace

namespace Hardware {

const QString &getTypeString(HardwareType type, HardwareVariant variant)
{
    const int v = variantIndex(variant);
    // The type is unsigned, so this catches 0 to 6, while 7 to 99 and anything above 108 fall to
    // row 0. Type 106 under brand 2 reads deviceNames()[6][2].
    if (type <= HardwareType_FYB)
        return controllerNames()[type][v];
    if (type >= HardwareType_Local && type <= HardwareType_UVE)
        return deviceNames()[type - HardwareType_Local][v];
    return controllerNames()[HardwareType_Unknown][v];
}

const QString &getVariantString(HardwareVariant variant)
{
    return variantNames()[variantIndex(variant)];
}

HardwareType typeFromString(const QString &text)
{
    struct Entry
    {
        const char *name;
        HardwareType type;
    };
    // Compared in this order; the first equal text decides.
    static const Entry entries[] = {
        {"GRD", HardwareType_GRD},      {"GRD X", HardwareType_GRDX},
        {"WNB", HardwareType_WNB},      {"YMR", HardwareType_YMR},
        {"YMR+", HardwareType_YMRPlus}, {"FYB", HardwareType_FYB},
        {"QEN 80", HardwareType_QEN80}, {"QEN 44", HardwareType_QEN44},
        {"QEN 08", HardwareType_QEN08}, {"JKW", HardwareType_JKW},
        {"QEN A", HardwareType_QENA},   {"QEN D", HardwareType_QEND},
        {"TWL", HardwareType_QEND},     {"OXP", HardwareType_OXP},
        {"VRX", HardwareType_OXP},      {"UVE", HardwareType_UVE},
    };
    // Exact, case-sensitive comparison against the first-brand names, plus one second text each
    // for types 106 and 107. No text maps to 0 or 100, so those come back only as Unknown.
    for (const Entry &entry : entries) {
        if (text == QLatin1String(entry.name))
            return entry.type;
    }
    return HardwareType_Unknown;
}

HardwareVariant variantFromString(const QString &text)
{
    const auto &names = variantNames();
    for (int i = 0; i < variantCount; ++i) {
        // Exact match only; any other text gives brand 0.
        if (text == names[i])
            return static_cast<HardwareVariant>(i);
    }
    return HardwareVariant_Kavrel;
}

bool isKnownControllerType(HardwareType type)
{
    // Controllers are 1 to 6, and only 6 is also a touch device; remote devices are 101 to 108,
    // leaving out 100.
    return type >= HardwareType_GRD && type <= HardwareType_FYB;
}

bool isKnownTouchDeviceType(HardwareType type)
{
    return type == HardwareType_FYB;
}

bool isKnownRemoteDeviceType(HardwareType type)
{
    return type >= HardwareType_QEN80 && type <= HardwareType_UVE;
}

HardwareVariant getVariant()
{
    // A fixed value, as is type 0 from getType.
    return HardwareVariant_Kavrel;
}

HardwareType getType()
{
    return HardwareType_Unknown;
}

} // namespace Hardware
