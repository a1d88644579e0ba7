/*
 * Translates version-1 target keys into version-2 keys, and words the labels that conversion
 * messages use for version-1 fixtures and groups. convertFixOrGroupKey chooses a path by the key's
 * kind. Fixture, element and group numbers go through the conversion context's maps. A DALI
 * fixture first goes through the show's DALI-to-fixture map. The other kinds are rebuilt from the
 * key's own numbers. A failed lookup gives the null key and a reason built from the label
 * functions, which fall back to the plain number when a record or its name is missing.
 */
#include "migration_app/converters/target_keys.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"

#include <QObject>

namespace Converters {

namespace {

// The value with every bit set, which the context's fixture and element lookups give, once cast to
// 32 bits, for a record that was not converted.
constexpr std::uint32_t noId = 0xFFFFFFFFu;
// The version-1 "no interface" number, which version 2 writes as the full 16 bits.
constexpr std::uint16_t zithNoDaliInterface = 255;
constexpr std::uint16_t noDaliInterface = 0xFFFF;

// Joins two key bytes, high one first: 0x01 and 0x2C give 0x012C, which is 300. The high byte is
// promoted to int before the shift, so none of its bits are lost.
std::uint16_t number16(std::uint8_t high, std::uint8_t low)
{
    return static_cast<std::uint16_t>(high << 8 | low);
}

// Only 255 changes, becoming 0xFFFF. Any other number, such as 3, passes through as it is.
std::uint16_t daliInterfaceNumber(std::uint16_t zithNumber)
{
    return zithNumber == zithNoDaliInterface ? noDaliInterface : zithNumber;
}

QString fixtureNotConverted(const Zith::ZithShow &show, std::uint32_t fixtureId)
{
    return QObject::tr("the fixture %1 wasn't converted").arg(zithFixtureLabel(show, fixtureId));
}

} // namespace

// A name that is empty after being flattened to one line falls back to the number, so an unnamed
// record 7 reads "7".
QString zithNameOrNumber(const Zith::Utf8String &name, std::uint32_t number)
{
    const QString text = singleLineName(ConverterHelper::convertUtf8StringToQString(name));
    return text.isEmpty() ? QString::number(number) : text;
}

QString zithFixtureLabel(const Zith::ZithShow &show, std::uint32_t fixtureId)
{
    // find answers null for an id the show lacks, and then the bare number is the label.
    const Zith::Fixture *fixture = show.fixtures.find(fixtureId);
    return fixture ? zithNameOrNumber(fixture->guiData.name, fixtureId)
                   : QString::number(fixtureId);
}

QString zithGroupLabel(const Zith::ZithShow &show, std::uint32_t groupId)
{
    const Zith::ReferenceGroup *group = show.groups.find(groupId);
    return group ? zithNameOrNumber(group->name, groupId) : QString::number(groupId);
}

FixOrGroupKey convertFixOrGroupKey(const ConversionContext &context, const Zith::FixOrGroupKey &key,
                                   QString &failure)
{
    // By kind, the key's 16-bit id holds the fixture, group, matrix, scene or interface number.
    // The element, DALI address and DALI group numbers come from bytes b3 and b4.
    const std::uint16_t number = key.id16();
    // Kinds 1 to 8 are numbered alike in both versions.
    switch (key.kind) {
    case FixOrGroupKey::FixtureKey: {
        // The context's answer is cast to 32 bits for the test, and narrowed to 16 bits only once
        // it is known to name a converted fixture.
        const std::uint32_t fixtureId = std::uint32_t(context.getQuorvelFixtureId(number));
        if (fixtureId != noId)
            return FixOrGroupKey::fixture(static_cast<std::uint16_t>(fixtureId));
        failure = fixtureNotConverted(context.zithShow(), number);
        return FixOrGroupKey();
    }
    case FixOrGroupKey::FixtureElementKey: {
        const std::uint32_t fixtureId = std::uint32_t(context.getQuorvelFixtureId(number));
        // The element number is built from b3 (high) and b4 (low), apart from the fixture number
        // in the id, and both must have been converted.
        const std::uint32_t elementId =
            std::uint32_t(context.getQuorvelFixtureElementId(number16(key.b3, key.b4)));
        if (fixtureId != noId && elementId != noId) {
            return FixOrGroupKey::fixtureElement(static_cast<std::uint16_t>(fixtureId),
                                                 static_cast<std::uint16_t>(elementId));
        }
        // An element without its fixture is named by the fixture the user knows.
        failure = fixtureNotConverted(context.zithShow(), number);
        return FixOrGroupKey();
    }
    case FixOrGroupKey::GroupKey: {
        const auto group = context.groupIdLookup.find(number);
        if (group != context.groupIdLookup.end())
            return FixOrGroupKey::group(static_cast<std::uint16_t>(group->second));
        failure = QObject::tr("the group %1 wasn't converted")
                      .arg(zithGroupLabel(context.zithShow(), number));
        return FixOrGroupKey();
    }
    case FixOrGroupKey::PixelMatrixKey: return FixOrGroupKey::pixelMatrix(number);
    case FixOrGroupKey::ScenesKey: return FixOrGroupKey::scenes(number);
    case FixOrGroupKey::DaliInterfaceKey:
        return FixOrGroupKey::daliInterface(daliInterfaceNumber(number));
    // Two lookups in a row. The DALI number in b3 and b4 leads to a version-1 fixture through the
    // show, then that fixture leads to its version-2 id through the context. Each step fails with
    // its own message.
    case FixOrGroupKey::DaliFixtureKey: {
        const Zith::ZithShow &show = context.zithShow();
        const std::uint16_t daliId = number16(key.b3, key.b4);
        const std::uint32_t zithFixtureId = show.mapDALIIdToFixId(daliId);
        if (zithFixtureId == noId) {
            // No fixture to name: the user finds the device by its DALI number.
            failure = QObject::tr("the DALI fixture %1 wasn't converted").arg(daliId);
            return FixOrGroupKey();
        }
        const std::uint32_t fixtureId = std::uint32_t(context.getQuorvelFixtureId(zithFixtureId));
        if (fixtureId != noId)
            return FixOrGroupKey::daliFixture(static_cast<std::uint16_t>(fixtureId));
        failure = fixtureNotConverted(show, zithFixtureId);
        return FixOrGroupKey();
    }
    case FixOrGroupKey::DaliGroupKey:
        // The interface number comes from the id, with 255 turned into 0xFFFF, and the group
        // number from b4 alone.
        return FixOrGroupKey::daliGroup(daliInterfaceNumber(number), key.b4);
    // A caller that clears failure beforehand still finds it empty after one of these kinds,
    // although the key is null.
    default: return FixOrGroupKey();
    }
}

} // namespace Converters
