#pragma once

#include <cstdint>
#include <vector>

#include <boost/dynamic_bitset.hpp>

#include "frelm_core/object_base.h"
#include "frelm_core/stream.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;
class FixtureModel;

namespace Quorvel {
// The upgrade of pixture containers of archives older than version 72, inside the calling
// thread's edit transaction on the database: each container gets the capacity of its
// controller's layout (256000 when no YMR or YMR+ controller uses it) and the pixtures
// that its load left in legacyPixtures; the table is then emptied.
void fixupPixtureContainer(std::uint16_t archiveVersion, std::uint32_t dbId);
} // namespace Quorvel

// A lightweight fixture of a video controller: a user number and a fixture model, without
// a Fixture object of its own. Lives in a slot of a PixtureContainer.
class Pixture
{
    STREAM_VALUE_TAG(Quorvel::Tag::Pixture)

public:
    static constexpr std::uint16_t NoModel = 0xFFFF;

    Pixture() = default;

    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const Pixture &o) const
    {
        return number == o.number && firstValue == o.firstValue && secondValue == o.secondValue
               && thirdValue == o.thirdValue && modelId == o.modelId;
    }
    bool operator!=(const Pixture &o) const { return !(*this == o); }

    std::uint32_t number = 0;        // unique in its container, 1 to the capacity
    std::int32_t firstValue = 0;     // carried, not interpreted
    std::int32_t secondValue = 0;    // carried, not interpreted
    std::uint16_t thirdValue = 0;    // carried, not interpreted
    std::uint16_t modelId = NoModel; // array 34; NoModel: an empty slot
};

// The pixtures of one video-controller layout (array 38), in numbered slots; the
// container's object id is the layout's. The fixel count is the sum, over the used slots,
// of the element counts of their models.
class PixtureContainer : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::PixtureContainer)

public:
    static constexpr std::uint32_t ArrayId = 38;
    static constexpr std::uint32_t AnySlot = 0xFFFFFFFFu;
    static constexpr std::uint32_t NoSlot = 0xFFFFFFFFu;
    // Slots of the layout of a YMR and of a YMR+ controller.
    static constexpr std::uint32_t YmrCapacity = 256000;
    static constexpr std::uint32_t YmrPlusCapacity = 512000;

    PixtureContainer() = default;
    explicit PixtureContainer(std::uint32_t capacity);

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    bool operator==(const PixtureContainer &o) const
    {
        return m_capacity == o.m_capacity && m_pixtures == o.m_pixtures
               && m_freeSlots == o.m_freeSlots && m_fixelCount == o.m_fixelCount;
    }
    bool operator!=(const PixtureContainer &o) const { return !(*this == o); }

    std::uint32_t getCapacity() const { return m_capacity; }
    std::uint32_t getFixelCount() const { return m_fixelCount; }

    // Grows only: new slots are free, existing ones keep their contents.
    void resize(std::uint32_t count);
    // Hands the pixtures over (replacing `previous`) and leaves `count` free default slots.
    void resizeAndClear(std::uint32_t count, std::vector<Pixture> &previous);

    // Puts the pixture into the slot (AnySlot: the lowest free one) and counts the model's
    // elements. The slot used, or NoSlot when no slot is free or the slot is beyond the
    // capacity; nothing changes then.
    std::uint32_t addPixture(std::uint32_t slot, const Pixture &pixture, const FixtureModel &model);
    // Frees the slot and takes its model's elements (read in the current database) off the
    // fixel count; the slot keeps its other fields.
    void removePixture(std::uint32_t slot);
    // Puts back a removed pixture into its slot, counting its model's elements.
    void restorePixture(std::uint32_t slot, const Pixture &pixture);

    bool hasPixture(std::uint32_t slot) const;
    // The slot's record, used or not; null beyond the capacity.
    const Pixture *getPixture(std::uint32_t slot) const;
    Pixture *getPixture(std::uint32_t slot);

    // The lowest used slot, or the lowest above `slot`; -1 when there is none, and always
    // when the fixel count is 0.
    int find_first() const;
    int find_next(std::uint32_t slot) const;

    // Container id in the top 8 bits, slot in the low 24.
    static std::uint32_t encodePixtureObjectId(std::uint32_t containerId, std::uint32_t slot)
    {
        return (containerId << 24) | slot;
    }
    static void decodePixtureObjectId(std::uint32_t pixtureObjectId, std::uint32_t &containerId,
                                      std::uint32_t &slot)
    {
        containerId = pixtureObjectId >> 24;
        slot = pixtureObjectId & 0xFFFFFFu;
    }

private:
    friend void Quorvel::fixupPixtureContainer(std::uint16_t, std::uint32_t);

    // Sizes the container to `capacity` slots, all free, keeping the records that fit.
    void resetSlots(std::uint32_t capacity);
    // Takes count fixels off, never below 0.
    void takeFixels(std::uint32_t count);
    // Makes capacity, records and slot bits agree after a load of damaged data.
    void reconcileSizes(std::uint32_t containerId);

    std::uint32_t m_capacity = 0;
    std::vector<Pixture> m_pixtures;
    StreamBitSet m_freeSlots; // bit set: slot free
    std::uint32_t m_fixelCount = 0;
};
