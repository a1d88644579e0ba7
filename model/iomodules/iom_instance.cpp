/*
 * Streams I/O-module instances and keeps the project's pool of type numbers for each kind of
 * trigger record. IoMInstance writes its module id, controller id, property values, name and
 * number in that order, and reads the controller id only from streams new enough to hold it.
 * IoMTypeTracker holds one bit per type number per kind, where a set bit means free, and a map
 * from each handed-out key to its module id. Allocation clears a bit and records the module in the
 * map. Removing or restoring a module sets or clears the bits named by that module's template
 * indexes and erases or rewrites their map entries.
 */
#include "model/iomodules/iom_instance.h"

#include <QUuid>

#include "frelm_core/stream_containers.h"
#include "model/iomodules/io_module.h"
#include "project_store/archive/database.h"

namespace {

// Stream versions at which the records changed.
constexpr std::uint16_t LastVersionWithPackageMap = 121; // trackers held a map by package
constexpr std::uint16_t InstanceControllerVersion = 142; // instances name their controller

} // namespace

void IoMInstance::load(InStream &in)
{
    in >> moduleId;
    // Older streams have no controller id here, so the field keeps the value it already held,
    // which is PrimaryControllerId for a new instance.
    if (in.version >= InstanceControllerVersion)
        in >> controllerId;
    in >> propertyValues >> name >> number;
}

void IoMInstance::save(OutStream &out) const
{
    // The field order must match load; controllerId is always written, so a saved record has the
    // newer layout.
    out << moduleId << controllerId << propertyValues << name << number;
}

Archive::ObjectBase *IoMInstance::clone() const
{
    return new IoMInstance(*this);
}

QVariant IoMInstance::getPropertyValue(const QString &name) const
{
    const auto found = propertyValues.find(name);
    return found == propertyValues.end() ? QVariant() : found->second;
}

void IoMInstance::setPropertyValue(const QString &name, const QString &text)
{
    propertyValues[name] = QVariant(text);
}

void IoMInstance::setPropertyValues(const std::map<QString, QVariant> &values)
{
    // Skips the copy when called with this instance's own map, for example the reference returned
    // by getPropertyValues().
    if (&values != &propertyValues)
        propertyValues = values;
}

IoMTypeTracker::IoMTypeTracker()
{
    for (const std::uint32_t kind :
         {IoMTypeKey::TriggerKind, IoMTypeKey::ConditionKind, IoMTypeKey::ActionKind}) {
        // Each kind gets TypesPerKind bits, all set, so the numbers 0 to 32767 start out free.
        // Kinds added by load beyond these three are kept as read.
        freeTypes[kind].resize(TypesPerKind, true);
    }
}

void IoMTypeTracker::load(InStream &in)
{
    in >> moduleLookup;
    // Streams at or below version 121 hold a map by package after the lookup. It is read into a
    // local and discarded so that freeTypes is read from the right position.
    if (in.version <= LastVersionWithPackageMap) {
        std::map<QUuid, std::uint32_t> dropped;
        in >> dropped;
    }
    in >> freeTypes;
}

void IoMTypeTracker::save(OutStream &out) const
{
    out << moduleLookup << freeTypes;
}

Archive::ObjectBase *IoMTypeTracker::clone() const
{
    return new IoMTypeTracker(*this);
}

std::uint16_t IoMTypeTracker::allocateTypeForModuleId(std::uint32_t kind, std::uint32_t moduleId)
{
    const auto bits = freeTypes.find(kind);
    if (bits == freeTypes.end())
        return IoMTypeKey::NoType;
    // The lowest free number. A kind read from a project may have more bits than type numbers
    // fit in 16 bits; NoType itself is never given out.
    const StreamBitSet::size_type number = bits->second.find_first();
    if (number == StreamBitSet::npos || number >= IoMTypeKey::NoType)
        return IoMTypeKey::NoType;
    // The check above keeps number below 0xFFFF, so the cast loses nothing.
    const auto type = static_cast<std::uint16_t>(number);
    // Example: if bits 0 and 1 of kind 16 are already clear, find_first gives 2, the key (16, 2)
    // maps to moduleId, and bit 2 is cleared so the next call returns 3.
    moduleLookup[IoMTypeKey(kind, type)] = moduleId;
    bits->second.reset(number);
    return type;
}

std::uint32_t IoMTypeTracker::getModuleIdForType(const IoMTypeKey &key) const
{
    const auto found = moduleLookup.find(key);
    return found == moduleLookup.end() ? NoModule : found->second;
}

StreamBitSet *IoMTypeTracker::bitsOf(const IoMTypeKey &key)
{
    const auto bits = freeTypes.find(key.kind);
    // Rejecting NoType and numbers at or past the bitset's size keeps the later set and reset
    // calls within the bitset.
    if (bits == freeTypes.end() || key.type == IoMTypeKey::NoType
        || key.type >= bits->second.size())
        return nullptr;
    return &bits->second;
}

void IoMTypeTracker::setModuleTypes(const IoModule &module, std::uint32_t moduleId, bool free)
{
    for (const auto &entry : module.getTemplateIndexes()) {
        // A module of a loaded project may name numbers this tracker has no bit for.
        StreamBitSet *bits = bitsOf(entry.first);
        if (!bits)
            continue;
        if (free) {
            moduleLookup.erase(entry.first);
            bits->set(entry.first.type);
        } else {
            moduleLookup[entry.first] = moduleId;
            bits->reset(entry.first.type);
        }
    }
}

void IoMTypeTracker::removeModuleFromTypeLookup(std::uint32_t moduleId)
{
    const Archive::ConstObjectPtr<IoModule> module = Archive::get(IoModule::ArrayId, moduleId);
    // A null pointer means the module is not found, and the tracker is left unchanged.
    if (module)
        setModuleTypes(*module, moduleId, true);
}

void IoMTypeTracker::restoreModuleToTypeLookup(std::uint32_t moduleId)
{
    const Archive::ConstObjectPtr<IoModule> module =
        Archive::getFromContext(IoModule::ArrayId, moduleId);
    if (module)
        setModuleTypes(*module, moduleId, false);
}
