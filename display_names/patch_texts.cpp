/*
 * Builds display texts for the output side of a project: universe names by driver type,
 * remote-device key texts, patch summary lines, universe-list check patterns and touch-panel
 * infra-red action texts. getUniverseName picks a helper by the universe's driver type.
 * getFixturePatchSummary first asks the usage tracker whether the layout is a video controller's,
 * then collects patch starts from the patch cache, reads the patched model once and builds one
 * line per start from controller, universe, channel and patch point names. All reads are of
 * committed objects, and a missing object yields empty or fixed text rather than an error.
 */
#include "display_names/patch_texts.h"

#include <set>

#include <QObject>

#include "appengine/patch_cache.h"
#include "appengine/usage_tracker.h"
#include "display_names/enumeration_texts.h"
#include "display_names/name_rules.h"
#include "display_names/object_names.h"
#include "display_names/text_filling.h"
#include "interface/interface_controls.h"
#include "model/hardware/remote_device.h"
#include "model/keys/rd_key.h"
#include "model/patching/fixture.h"
#include "model/patching/patch_record.h"
#include "model/patching/universe.h"

namespace Quorvel {

namespace {

using namespace NameRules;
using TextFilling::fill;

// Asks for no brand's type name after a controller's name.
constexpr HardwareVariant NoTypeName = HardwareVariant(3);

// The key type of the controller's own inputs and outputs, which has no device name.
constexpr std::uint8_t LocalDeviceType = 100;

QString kinetUniverseName(const Universe::Output &output)
{
    // An unset supply index gets a fixed text and no name lookup; the stored port counts from 0,
    // so port 0 is shown as "port 1".
    if (output.index == NoObject)
        return QObject::tr("No power supply assigned");
    // A supply that is gone leaves its name empty: " (port 1)".
    return fill(QObject::tr("%1 (port %2)"), getKinetPowerSupplyName(output.index, true, true),
                unsigned(output.port) + 1u);
}

QString remoteDeviceUniverseName(const Universe::Output &output, HardwareVariant variant)
{
    if (output.index == NoObject)
        return QObject::tr("No remote device assigned");
    const Archive::ConstObjectPtr<RemoteDevice> device =
        readCommitted<RemoteDevice>(RemoteDevice::ArrayId, output.index);
    // A device that is gone gives the empty text, not the unset text above.
    if (!device)
        return QString();
    return rdKeyToString(device->getKey(), variant, false, false);
}

QString artNetUniverseName(const Universe::Output &output)
{
    // For Art-Net the output index is read as a 16-bit port address, and the key splits it into
    // the net, sub-net and universe shown in the text.
    const ArtNetUniverseKey portAddress(static_cast<std::uint16_t>(output.index));
    return fill(QObject::tr("%1 Net %2 Sub-Net %3 Universe %4"), QStringLiteral("Art-Net"),
                portAddress.net(), portAddress.subNet(), portAddress.universe());
}

bool isVideoControllerLayout(std::uint32_t layoutId)
{
    try {
        return UsageTracker::isYmrLayout(layoutId);
    } catch (const Archive::archive_exception &) {
        // The project's usage was never tracked: no layout is known as a video layout.
        return false;
    }
}

// One record per patch start (the entry of the element that begins a patch), each with
// count 1 so that equal starts count once. The cache is read under its lock and released
// before any text is built, so no store read happens while the lock is held.
std::set<PatchRecord> patchStarts(std::uint32_t objectId, std::uint32_t layoutId, bool video)
{
    std::set<PatchRecord> starts;
    const PatchCache::PatchRecordsView view = PatchCache::get().readPatchRecords();
    const PatchRecordContainer &records = view.records();
    const auto entries =
        video ? records.getPixturePatch(layoutId, objectId) : records.getFixturePatch(objectId);
    for (const PatchRecordContainer::Entry &entry : entries) {
        // Only entries with element offset 0 become lines, so each patch contributes one line
        // however many elements it spans.
        if (entry.elementOffset == 0)
            starts.insert(PatchRecord(entry.universeId, PatchPointType(entry.patchPointType),
                                      entry.offset, 1));
    }
    return starts;
}

std::uint32_t patchedModelId(std::uint32_t objectId, std::uint32_t layoutId, bool video)
{
    if (video) {
        // A pixture not found in the layout gives no model, which the patch point lookup shows as
        // "Unknown".
        const std::optional<Pixture> pixture = pixtureIn(layoutId, objectId);
        return pixture ? std::uint32_t(pixture->modelId) : NoObject;
    }
    const Archive::ConstObjectPtr<Fixture> fixture =
        readCommitted<Fixture>(Fixture::ArrayId, objectId);
    return fixture ? fixture->modelId : NoObject;
}

QString patchLine(const PatchRecord &start, std::uint32_t modelId, HardwareVariant variant)
{
    const Archive::ConstObjectPtr<Universe> universe =
        readCommitted<Universe>(Universe::ArrayId, start.universeId);
    // A universe that is gone leaves no controller, but the line still carries its universe and
    // channel parts.
    const std::uint32_t controllerId = universe ? universe->controllerId : NoObject;
    QString line = getControllerName(controllerId, false, NoTypeName) + QStringLiteral(" - ")
                   + getUniverseName(start.universeId, false, variant) + QStringLiteral(" @ ")
                   + QString::number(unsigned(start.start) + 1u);
    const QString patchPointName =
        getFixtureModelPatchPointName(modelId, start.patchPointType, true);
    // emptyWhenSingle is passed as true, so a model with one patch point type adds no bracket.
    if (!patchPointName.isEmpty())
        line += QStringLiteral(" (") + patchPointName + QLatin1Char(')');
    return line;
}

// The universe list patterns: numbers or ranges, separated by commas.
QString universeListPattern(const char *numberGroup)
{
    // The whole text must match: with the number group "(\d)", "1-3, 5" is accepted, while "1-"
    // and ",5" are not.
    return QStringLiteral("^%1\\s*(-\\s*%1)?(,\\s*%1\\s*(-\\s*%1)?)*$")
        .arg(QLatin1String(numberGroup));
}

} // namespace

QString getUniverseName(unsigned int universeId, bool indexOnly, HardwareVariant variant)
{
    const Archive::ConstObjectPtr<Universe> universe =
        readCommitted<Universe>(Universe::ArrayId, universeId);
    if (!universe)
        return QString();
    const Universe::Output &output = universe->output;
    switch (output.driverType) {
    case Universe::DriverKinet: return kinetUniverseName(output);
    case Universe::DriverQenDmx: return remoteDeviceUniverseName(output, variant);
    default: break;
    }
    if (indexOnly)
        return QString::number(universe->getAdjustedUniverseIndex());
    if (output.driverType == Universe::DriverArtNet)
        return artNetUniverseName(output);
    // Every other driver shows its type word and the adjusted index, such as "DMX universe 1".
    return fill(QObject::tr("%1 universe %2"),
                getOutputDriverTypeString(output.driverType, variant),
                universe->getAdjustedUniverseIndex());
}

QString rdKeyToString(const RDKey &key, HardwareVariant variant, bool any, bool capitals)
{
    const QString typeName = key.type == LocalDeviceType
                                 ? QStringLiteral("???")
                                 : Hardware::getTypeString(HardwareType(key.type), variant);
    if (key.number != 0)
        return typeName + QLatin1Char(' ') + QString::number(key.number);
    if (!any)
        return typeName + QStringLiteral(" ???");
    return (capitals ? QObject::tr("Any ") : QObject::tr("any ")) + typeName;
}

QString rdKeyToString(const RDKey &key, bool any, bool capitals)
{
    // Without a variant, the Kavrel names of the hardware types are used.
    return rdKeyToString(key, HardwareVariant_Kavrel, any, capitals);
}

QStringList getFixturePatchSummary(unsigned int objectId, unsigned int layoutId,
                                   HardwareVariant variant)
{
    const bool video = isVideoControllerLayout(layoutId);
    const std::set<PatchRecord> starts = patchStarts(objectId, layoutId, video);
    QStringList lines;
    // An unpatched object returns here, before any fixture, pixture or model is read.
    if (starts.empty())
        return lines;
    // The model is read once and shared by every line, since all starts belong to the same object.
    const std::uint32_t modelId = patchedModelId(objectId, layoutId, video);
    for (const PatchRecord &start : starts)
        lines << patchLine(start, modelId, variant);
    return lines;
}

QString getUniverseIndexPattern(std::uint32_t driverType)
{
    // 0 to 32767, with leading zeros below 10000.
    static const QString artNet = universeListPattern(
        "(\\d{1,4}|[1-2]\\d{4}|3[0-1]\\d{3}|32[0-6]\\d{2}|327[0-5]\\d|3276[0-7])");
    // 1 to 64.
    static const QString pathport = universeListPattern("([1-9]|[1-5][0-9]|6[0-4])");
    // 1 to 63999.
    static const QString dmx = universeListPattern("([1-9]\\d{0,3}|[1-5]\\d{4}|6[0-3]\\d{3})");
    // 1 to 65536.
    static const QString kinet = universeListPattern(
        "([1-9]\\d{0,3}|[1-5]\\d{4}|6[0-4]\\d{3}|65[0-4]\\d{2}|655[0-2]\\d|6553[0-6])");
    // A combination of drivers, or no driver, takes no universe numbers. This is a valid
    // expression, so an editor that compiles it gets a check that fails, not an error.
    static const QString nothing = QStringLiteral("^[^\\s\\S]$");

    switch (driverType) {
    case Universe::DriverDmx:
    case Universe::DriverSacn:
    // These three drivers share the 1 to 63999 pattern.
    case Universe::DriverQenDmx: return dmx;
    case Universe::DriverPathport: return pathport;
    case Universe::DriverArtNet: return artNet;
    case Universe::DriverKinet: return kinet;
    default: return nothing;
    }
}

QString getInterfaceIrActionSummary(const IrAction &action)
{
    const Archive::ConstObjectPtr<InterfaceControl> control =
        readCommitted<InterfaceControl>(InterfaceControl::ArrayId, action.first);
    // A control that is gone gives the empty text, even when the action is known.
    if (!control)
        return QString();
    switch (action.second) {
    case Interface::Pressed: return control->key + QLatin1Char(' ') + QObject::tr("pressed");
    case Interface::Increment: return control->key + QLatin1Char(' ') + QObject::tr("increment");
    case Interface::Decrement: return control->key + QLatin1Char(' ') + QObject::tr("decrement");
    // Any other action shows the control's key alone, without an action word.
    default: return control->key;
    }
}

} // namespace Quorvel
