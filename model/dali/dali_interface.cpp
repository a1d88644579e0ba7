/*
 * Implements the interface's patch table and group map, and streams a group's members as eight bit
 * bytes inside a bit-set tag. The interface loads and saves number, name, slot vector, groups,
 * own-settings flag and test settings in one fixed order. The patch operations accept slot vectors
 * shorter than 64, as read from storage, and treat missing slots as unpatched.
 */
#include "model/dali/dali_interface.h"

#include "frelm_core/record_names.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

void DaliGroup::load(InStream &in)
{
    in >> name;
    in.readStartTag(TAG_bitset);
    // Loading only sets bits, so clearing first keeps members of an earlier value from surviving.
    members.reset();
    for (int byteIndex = 0; byteIndex < 8; ++byteIndex) {
        std::uint8_t bits = 0;
        in >> bits;
        for (int bit = 0; bit < 8; ++bit) {
            // Bit b of byte k is address 8k+b: byte 1 holding 0x04 makes address 10 a member.
            if (bits & (1u << bit))
                members.set(static_cast<std::size_t>(8 * byteIndex + bit));
        }
    }
    in.readEndTag(TAG_bitset);
}

void DaliGroup::save(OutStream &out) const
{
    out << name;
    out.writeStartTag(TAG_bitset, true);
    for (int byteIndex = 0; byteIndex < 8; ++byteIndex) {
        std::uint8_t bits = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (members.test(static_cast<std::size_t>(8 * byteIndex + bit)))
                bits |= static_cast<std::uint8_t>(1u << bit);
        }
        out << bits;
    }
    out.writeEndTag(TAG_bitset);
}

// Each of the 64 slots starts unpatched.
DaliInterface::DaliInterface() : shortAddresses(AddressCount, NoFixture) {}

void DaliInterface::load(InStream &in)
{
    in >> number >> name >> shortAddresses >> groups >> hasOwnTestSettings >> testSettings;
}

void DaliInterface::save(OutStream &out) const
{
    out << number << name << shortAddresses << groups << hasOwnTestSettings << testSettings;
}

Archive::ObjectBase *DaliInterface::clone() const
{
    return new DaliInterface(*this);
}

void DaliInterface::patch(std::uint8_t address, std::uint32_t fixtureId)
{
    if (address >= AddressCount)
        return;
    // An interface stored with fewer slots gets the missing ones, unpatched.
    if (shortAddresses.size() <= address)
        shortAddresses.resize(AddressCount, NoFixture);
    shortAddresses[address] = fixtureId;
}

std::uint32_t DaliInterface::unpatch(std::uint8_t address)
{
    // A stored vector may be shorter than 64, so both limits are checked before indexing.
    if (address >= AddressCount || address >= shortAddresses.size())
        return NoFixture;
    const std::uint32_t previous = shortAddresses[address];
    shortAddresses[address] = NoFixture;
    return previous;
}

std::uint32_t DaliInterface::getPatchCount() const
{
    std::uint32_t count = 0;
    // Counts slots, not distinct fixtures: one fixture patched to two addresses counts twice.
    for (std::uint32_t fixtureId : shortAddresses) {
        if (fixtureId != NoFixture)
            ++count;
    }
    return count;
}

std::uint32_t DaliInterface::addGroup(std::uint32_t id)
{
    if (groups.size() >= MaxGroups)
        return NoGroup;
    // The map is ordered by id, so walking while each key equals the running id stops at the first
    // gap: with groups 0, 1 and 3 the new id is 2.
    if (id == NoGroup) {
        id = 0;
        for (auto group = groups.begin();
             group != groups.end() && group->first == id && id < MaxGroups; ++group)
            ++id;
    } else if (id >= MaxGroups || groups.count(id) != 0) {
        return NoGroup;
    }
    groups.emplace(id, DaliGroup());
    return id;
}

void DaliInterface::insertGroup(std::uint32_t id, const DaliGroup &group)
{
    // Unlike addGroup, this replaces an existing group of the same id and takes ids above 15.
    groups[id] = group;
}

DaliGroup DaliInterface::removeGroup(std::uint32_t id)
{
    DaliGroup removed;
    auto found = groups.find(id);
    if (found != groups.end()) {
        removed = found->second;
        groups.erase(found);
    }
    return removed;
}

void DaliInterface::setName(const QString &text)
{
    name = singleLineName(text);
}

void setDaliGroupName(DaliGroup &group, const QString &text)
{
    group.name = singleLineName(text);
}
