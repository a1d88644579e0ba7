#pragma once

#include <bitset>
#include <cstdint>
#include <map>
#include <vector>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "model/dali/dali_test_schedule.h"
#include "project_store/schema/class_tags.h"

// A DALI group of an interface: a name and the short addresses that belong to it.
class DaliGroup
{
    STREAM_VALUE_TAG(Quorvel::Tag::DaliGroup)

public:
    bool operator==(const DaliGroup &other) const
    {
        return name == other.name && members == other.members;
    }

    // The members as eight bytes, byte k holding addresses 8k to 8k+7 (address n in bit n
    // mod 8), framed by the bit-set tag.
    void load(InStream &in);
    void save(OutStream &out) const;

    QString name;
    std::bitset<64> members; // bit n: short address n
};

// Stores the text as the group's name with every line feed as a blank.
void setDaliGroupName(DaliGroup &group, const QString &text);

// One DALI interface (array 12): its 64 short addresses patched to fixtures, its groups and
// its emergency-test settings.
class DaliInterface : public Archive::ObjectBase, public DaliTestSettingsHolder
{
    STREAM_CLASS_TAG(Quorvel::Tag::DaliInterface)

public:
    static constexpr std::uint8_t AddressCount = 64;
    static constexpr std::uint32_t MaxGroups = 16; // groups 0-15 made by addGroup
    static constexpr std::uint32_t NoFixture = 0xFFFFFFFFu;
    static constexpr std::uint32_t NoGroup = 0xFFFFFFFFu;

    DaliInterface();

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // Addresses above 63 are ignored.
    void patch(std::uint8_t address, std::uint32_t fixtureId);
    // The fixture the address held (NoFixture when none or above 63); the address is then free.
    std::uint32_t unpatch(std::uint8_t address);
    std::uint32_t getPatchCount() const;

    // Adds an empty group with the id (0-15), or with the lowest free id for NoGroup. Answers
    // the id, or NoGroup when 16 groups exist, the id is above 15 or it is taken.
    std::uint32_t addGroup(std::uint32_t id);
    // Sets or creates the group of any id, whatever the number of groups.
    void insertGroup(std::uint32_t id, const DaliGroup &group);
    // The removed group; an empty one when there was none.
    DaliGroup removeGroup(std::uint32_t id);

    // Stores the text with every line feed as a blank.
    void setName(const QString &text);

    std::uint32_t number = 0;
    QString name;
    // Slot n: the fixture patched to short address n. A stored interface keeps the number of
    // slots it was saved with; the operations above treat missing slots as unpatched.
    std::vector<std::uint32_t> shortAddresses;
    std::map<std::uint32_t, DaliGroup> groups;
    // Set when the interface has emergency-test settings of its own (testSettings).
    bool hasOwnTestSettings = false;
};
