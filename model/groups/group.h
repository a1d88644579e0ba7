#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/stream.h"
#include "frelm_core/tag_registry.h"
#include "model/keys/fix_or_group_key.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// An ordered list of programming targets that the user treats as one (array 5): fixtures,
// fixture elements, other groups, pixel matrices and the other kinds of FixOrGroupKey.
//
// Groups 0-3 are built in ("All Groups", "All Fixtures", "All Pixel Matrices", "Unpatched
// DALI Fixtures"); a group naming a fixture model (modelManufacturer not 0xFFFF) is that
// model's default group; every other group is the user's.
//
// Following group keys from a group never leads back to it: canInsertKey keeps that. A
// damaged project can still hold such a loop, so every walk over nested groups remembers
// the groups it has been through and never enters one twice.
class Group : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::Group)

public:
    static constexpr std::uint32_t ArrayId = 5;
    static constexpr std::uint16_t NoModel = 0xFFFF;

    // The built-in groups.
    static constexpr std::uint32_t AllGroupsId = 0;
    static constexpr std::uint32_t AllFixturesId = 1;
    static constexpr std::uint32_t AllPixelMatricesId = 2;
    static constexpr std::uint32_t UnpatchedDaliFixturesId = 3;

    Group() = default;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    bool operator==(const Group &o) const
    {
        return number == o.number && m_name == o.m_name && modelManufacturer == o.modelManufacturer
               && modelWord == o.modelWord && m_keys == o.m_keys;
    }
    bool operator!=(const Group &o) const { return !(*this == o); }

    // False for the null key, for a key already in the list and for a group key naming this
    // group or a group that holds this group (as the calling thread's transaction on the
    // current database sees the groups).
    bool canInsertKey(const FixOrGroupKey &key) const;
    // Whether a key of that group is in the list or in a group reached through group keys
    // (depth first, in list order). Groups that do not exist contribute nothing.
    bool containsGroup(std::uint32_t groupId) const;
    bool contains(const FixOrGroupKey &key) const { return indexOf(key) >= 0; }

    // Inserts before position index; a negative index or one at or past the end appends.
    // Does not check canInsertKey: callers do. Always true.
    bool insertKey(const FixOrGroupKey &key, int index);
    // Removes the first equal key; its former index, or -1.
    int removeKey(const FixOrGroupKey &key);
    int indexOf(const FixOrGroupKey &key) const;

    // Sets the bit of every fixture element id the group reaches through fixture, element
    // and group keys, in the committed state of the current database. Only sets bits; ids
    // outside the bitset are skipped.
    void getFixtureElementIds(StreamBitSet &elementIds) const;

    // The group is stored in the current database and is a fixture model's default group.
    static bool isDefaultGroup(std::uint32_t groupId);
    // Ids 0-3 and 0xFFFD-0xFFFF.
    static bool isSystemGroup(std::uint32_t groupId);
    static bool isUserGroup(std::uint32_t groupId);

    // Stores the name without its newline characters.
    void setName(const QString &name);
    const QString &getName() const { return m_name; }

    const std::vector<FixOrGroupKey> &getKeys() const { return m_keys; }

    std::uint32_t number = 0;
    std::uint16_t modelManufacturer = NoModel; // with modelWord: the FixtureModelKey
    std::uint16_t modelWord = NoModel;         // model x 64 + mode

private:
    QString m_name;
    std::vector<FixOrGroupKey> m_keys; // in the user's order
};

namespace Quorvel {

// Adds the built-in groups 0-3 that the database lacks, each named by its translated
// text, inside the calling thread's edit transaction on the database; groups already there
// are left alone. When "All Fixtures" is added, "All Groups" gains its key, unless it
// already holds it: "All Groups" never lists a group twice.
void addMissingGroups(std::uint32_t dbId);

} // namespace Quorvel
