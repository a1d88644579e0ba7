/*
 * Implements the element of a placed fixture: the owning fixture id, the index of its model
 * element, a map of the user's slot names keyed by (function id, slot) and an ordered set of patch
 * records. Slot names and patch records are edited through small methods over std::map and
 * std::set, so a repeated key replaces or collapses. Loading also takes archives of version 61 and
 * older, where the element carried a whole model element: its snapped wheel ranges become slot
 * names and the element is parked in a static map under the object id.
 */
#include "model/patching/fixture_element.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "model/fixtures/function.h"

std::map<std::uint32_t, FixtureModelElement> FixtureElement::streamFixtureModelElements;

FixtureElement::FixtureElement()
{
    // The defaults are set in one place, clean.
    clean();
}

void FixtureElement::clean()
{
    fixtureId = 0xFFFFFFFFu;
    modelElementId = 0;
    m_slotNameOverrides.clear();
    m_patchRecords.clear();
}

void FixtureElement::initialise(std::uint32_t fixture, std::uint16_t modelElement)
{
    fixtureId = fixture;
    modelElementId = modelElement;
}

void FixtureElement::copyProperties(const FixtureElement &other)
{
    // Only slot names are taken; fixtureId, modelElementId and patch records are left untouched.
    if (&other != this)
        m_slotNameOverrides = other.m_slotNameOverrides;
}

bool FixtureElement::isSlotNameOverrideSet(std::uint32_t functionId, std::uint32_t slot) const
{
    return m_slotNameOverrides.count({functionId, slot}) != 0;
}

QString FixtureElement::getSlotNameOverride(std::uint32_t functionId, std::uint32_t slot) const
{
    const auto it = m_slotNameOverrides.find({functionId, slot});
    return it == m_slotNameOverrides.end() ? QString() : it->second;
}

void FixtureElement::overrideSlotName(std::uint32_t functionId, std::uint32_t slot,
                                      const QString &text)
{
    // operator[] replaces an existing name for the same function and slot.
    m_slotNameOverrides[{functionId, slot}] = text;
}

void FixtureElement::removeSlotOverride(std::uint32_t functionId, std::uint32_t slot)
{
    m_slotNameOverrides.erase({functionId, slot});
}

void FixtureElement::addPatchRecord(const PatchRecord &record)
{
    m_patchRecords.insert(record);
}

bool FixtureElement::removePatchRecord(const PatchRecord &record)
{
    return m_patchRecords.erase(record) != 0;
}

bool FixtureElement::isPatched(std::uint32_t universeId, PatchPointType type) const
{
    // Scans every record; start and count play no part in the answer.
    for (const PatchRecord &record : m_patchRecords) {
        if (record.universeId == universeId && record.patchPointType == type)
            return true;
    }
    return false;
}

// The slot names of the wheels lived in the model element of old archives: each snapped
// range of a colour or gobo wheel named its slot.
void FixtureElement::takeLegacySlotNames(const FixtureModelElement &element)
{
    static const std::uint32_t wheelFunctions[] = {FunctionId::Colour, FunctionId::Colour2,
                                                   FunctionId::Gobo, FunctionId::Gobo2};
    for (const std::uint32_t functionId : wheelFunctions) {
        const Parameter *parameter = element.findParameter(functionId);
        if (!parameter)
            continue;
        for (std::size_t slot = 0; slot < parameter->ranges.size(); ++slot) {
            const ParamRange &range = parameter->ranges[slot];
            // Only ranges with zero mode bits name a slot, and the slot is the range's position,
            // so ranges [snapped, not, snapped] name slots 0 and 2.
            if (range.mode.bits == 0)
                overrideSlotName(functionId, static_cast<std::uint32_t>(slot), range.label);
        }
    }
}

void FixtureElement::load(InStream &in)
{
    in >> fixtureId;
    // Cleared before either branch, so no names from an earlier state survive the load.
    m_slotNameOverrides.clear();
    if (in.version > 61) {
        in >> modelElementId >> m_slotNameOverrides;
    } else {
        // Up to version 61 the element carried its model element.
        FixtureModelElement element;
        readObject(in, element);
        modelElementId = element.index;
        takeLegacySlotNames(element);
        // Unlike Fixture::load, the object id is read after the legacy body.
        const QVariant objectId = in.getOOBData(0);
        if (objectId.isValid())
            streamFixtureModelElements[objectId.toUInt()] = element;
    }
    m_patchRecords.clear();
    in >> m_patchRecords;
}

void FixtureElement::save(OutStream &out) const
{
    // Always written in the current layout, whatever version was loaded.
    out << fixtureId << modelElementId << m_slotNameOverrides << m_patchRecords;
}

Archive::ObjectBase *FixtureElement::clone() const
{
    return new FixtureElement(*this);
}
