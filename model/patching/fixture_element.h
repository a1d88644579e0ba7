#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "model/fixtures/fixture_model_element.h"
#include "model/patching/patch_record.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// One element of a placed fixture (array 3): the unit that is patched to output channels.
// It realises one element of the fixture's model and keeps its patches and the user's own
// names for wheel slots.
class FixtureElement : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::FixtureElement)

public:
    static constexpr std::uint32_t ArrayId = 3;

    // (function id, slot index) -> the user's name of the slot.
    using SlotNameOverrides = std::map<std::pair<std::uint32_t, std::uint32_t>, QString>;
    using PatchRecords = std::set<PatchRecord>;

    // Archives up to version 61 kept a copy of the model element in each fixture element;
    // loading one leaves it here under the element's object id for the re-creation of the
    // fixture models (recreateFixtureModelsInArchive).
    static std::map<std::uint32_t, FixtureModelElement> streamFixtureModelElements;

    FixtureElement();

    void clean();
    void initialise(std::uint32_t fixtureId, std::uint16_t modelElementId);
    // Takes the other's slot names; ids and patches stay.
    void copyProperties(const FixtureElement &other);

    bool isSlotNameOverrideSet(std::uint32_t functionId, std::uint32_t slot) const;
    // Empty when not set.
    QString getSlotNameOverride(std::uint32_t functionId, std::uint32_t slot) const;
    void overrideSlotName(std::uint32_t functionId, std::uint32_t slot, const QString &text);
    void removeSlotOverride(std::uint32_t functionId, std::uint32_t slot);
    void clearSlotNameOverrides() { m_slotNameOverrides.clear(); }
    const SlotNameOverrides &getSlotNameOverrides() const { return m_slotNameOverrides; }

    // A record equal in all four fields to one the element has is not added again.
    void addPatchRecord(const PatchRecord &record);
    // False when the element had no equal record.
    bool removePatchRecord(const PatchRecord &record);
    // Whether some record puts this patch point type on the universe, whatever channels.
    bool isPatched(std::uint32_t universeId, PatchPointType type) const;
    const PatchRecords &getPatchRecords() const { return m_patchRecords; }

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    std::uint32_t fixtureId;      // the owning Fixture (array 2)
    std::uint16_t modelElementId; // index of the realised FixtureModelElement

private:
    void takeLegacySlotNames(const FixtureModelElement &element);

    SlotNameOverrides m_slotNameOverrides;
    PatchRecords m_patchRecords;
};
