#pragma once

#include <cstdint>
#include <map>
#include <tuple>

#include <QString>

#include "frelm_core/hardware.h"
#include "model/patching/universe.h"

// Pairs in which each of the two values is unique and finds the other: a pair whose left or
// right value is already in the lookup is refused. Both sides are kept in their own order,
// so the pairs can be walked by either value.
template <class Left, class Right>
class TwoWayLookup
{
public:
    using ByLeft = std::map<Left, Right>;
    using ByRight = std::map<Right, Left>;

    // Adds the pair; false, with nothing changed, when either value is already paired.
    bool insert(const Left &left, const Right &right)
    {
        if (m_byLeft.count(left) || m_byRight.count(right))
            return false;
        m_byLeft.emplace(left, right);
        m_byRight.emplace(right, left);
        return true;
    }

    // The value paired with a left (right) value, or null.
    const Right *rightOf(const Left &left) const
    {
        const auto found = m_byLeft.find(left);
        return found == m_byLeft.end() ? nullptr : &found->second;
    }
    const Left *leftOf(const Right &right) const
    {
        const auto found = m_byRight.find(right);
        return found == m_byRight.end() ? nullptr : &found->second;
    }

    // Erases the pair of a left (right) value; false when there is none.
    bool eraseLeft(const Left &left)
    {
        const auto found = m_byLeft.find(left);
        if (found == m_byLeft.end())
            return false;
        m_byRight.erase(found->second);
        m_byLeft.erase(found);
        return true;
    }
    bool eraseRight(const Right &right)
    {
        const auto found = m_byRight.find(right);
        if (found == m_byRight.end())
            return false;
        m_byLeft.erase(found->second);
        m_byRight.erase(found);
        return true;
    }

    // The left value whose right value comes next after (forward) or before the one paired
    // with `left`, wrapping round at either end; null when `left` has no pair.
    const Left *stepByRight(const Left &left, bool forward) const
    {
        const auto paired = m_byLeft.find(left);
        if (paired == m_byLeft.end())
            return nullptr;
        auto at = m_byRight.find(paired->second);
        if (forward) {
            ++at;
            if (at == m_byRight.end())
                at = m_byRight.begin();
        } else {
            if (at == m_byRight.begin())
                at = m_byRight.end();
            --at;
        }
        return &at->second;
    }
    // The left value of the lowest (highest) right value; null while the lookup is empty.
    const Left *endByRight(bool lowest) const
    {
        if (m_byRight.empty())
            return nullptr;
        return lowest ? &m_byRight.begin()->second : &m_byRight.rbegin()->second;
    }

    const ByLeft &byLeft() const { return m_byLeft; }
    const ByRight &byRight() const { return m_byRight; }
    std::size_t size() const { return m_byLeft.size(); }
    bool empty() const { return m_byLeft.empty(); }

    bool operator==(const TwoWayLookup &o) const { return m_byLeft == o.m_byLeft; }
    bool operator!=(const TwoWayLookup &o) const { return !(*this == o); }

private:
    ByLeft m_byLeft;
    ByRight m_byRight;
};

// Object id (left) <-> user number (right); also the pairs of a proxying controller and the
// touch panel it proxies.
using NumberLookup = TwoWayLookup<std::uint32_t, std::uint32_t>;

// Whose serial an entry is: a controller or remote device, for one project replication.
struct SerialOwner
{
    std::uint32_t objectId;
    std::uint32_t replicationId;

    bool operator<(const SerialOwner &o) const
    {
        return std::tie(objectId, replicationId) < std::tie(o.objectId, o.replicationId);
    }
    bool operator==(const SerialOwner &o) const
    {
        return objectId == o.objectId && replicationId == o.replicationId;
    }
};

// A serial number of one kind of hardware; ordered by the type, then the text.
struct HardwareSerial
{
    HardwareType type;
    QString serial;

    bool operator<(const HardwareSerial &o) const
    {
        return type != o.type ? type < o.type : serial < o.serial;
    }
    bool operator==(const HardwareSerial &o) const { return type == o.type && serial == o.serial; }
};

// Owner (left) <-> serial (right): no owner has two serials, no serial two owners.
using SerialLookup = TwoWayLookup<SerialOwner, HardwareSerial>;

// Universe id (left) <-> the KiNET output (power supply and port) it is patched to (right).
using KinetUniverseLookup = TwoWayLookup<std::uint32_t, Universe::Output>;

// The universe of one output of a controller. Ordered by controller, then by driver type
// (signed), then by what tells outputs of that driver apart: the device id for QEN DMX,
// the power supply and port for KiNET, the 16-bit universe index for the others.
struct ControllerOutputKey
{
    std::uint32_t controllerId;
    Universe::Output output;

    bool operator<(const ControllerOutputKey &o) const;
    // Equal when neither orders before the other: the same output of the same controller.
    bool operator==(const ControllerOutputKey &o) const { return !(*this < o) && !(o < *this); }
};

// The DALI output that a DALI interface has taken: its owner's array (19 controller, 20
// remote device) and id. An interface without one reads as (none, none).
struct DaliOutKey
{
    std::uint32_t ownerArrayId = 0xFFFFFFFFu;
    std::uint32_t ownerId = 0xFFFFFFFFu;

    bool operator==(const DaliOutKey &o) const
    {
        return ownerArrayId == o.ownerArrayId && ownerId == o.ownerId;
    }
    bool operator!=(const DaliOutKey &o) const { return !(*this == o); }
};
