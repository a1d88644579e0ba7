/*
 * Declares small persisted classes, each bound to a tag from 900 to 905 by a STREAM_*_TAG macro
 * and registered in the matching .cpp. Each class reads its members in load in the same order that
 * save writes them. A derived class handles its base part first, so a file reads back exactly as
 * it was written. TestShow combines a property map, an owned vector of polymorphic items, a
 * DateTime and a bit set, so one object exercises the container streams.
 */
#pragma once

// Small persisted classes, registered under test tags, for the stream round trips.

#include "frelm_core/datetime.h"
#include "frelm_core/object_base.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

#include <QString>
#include <QVariant>

#include <boost/dynamic_bitset.hpp>

#include <map>
#include <memory>
#include <vector>

// These numbers sit well above the built-in tags, which the registry tests pin as ending at 35, so
// registering them cannot hit a duplicate.
constexpr std::uint32_t TAG_TestShow = 900;
constexpr std::uint32_t TAG_TestItem = 901;
constexpr std::uint32_t TAG_TestSpecialItem = 902;
constexpr std::uint32_t TAG_TestOther = 903;
constexpr std::uint32_t TAG_TestRecord = 904;
constexpr std::uint32_t TAG_TestFrame = 905;

// A value record: held by value, framed by its tag, never made through the registry.
struct TestRecord
{
    STREAM_VALUE_TAG(TAG_TestRecord)

    unsigned short number = 0;

    void load(InStream &in) { in >> number; }
    void save(OutStream &out) const { out << number; }
    bool operator==(const TestRecord &other) const { return number == other.number; }
};

class TestItem : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(TAG_TestItem)

    int value = 0;
    QString label;

    void load(InStream &in) override { in >> value >> label; }
    void save(OutStream &out) const override { out << value << label; }
    ObjectBase *clone() const override { return new TestItem(*this); }
};

class TestSpecialItem : public TestItem
{
    STREAM_CLASS_TAG(TAG_TestSpecialItem)

    double weight = 0;

    void load(InStream &in) override
    {
        // The base fields come first in both load and save. Changing the order in only one of the
        // two would misread every TestSpecialItem.
        TestItem::load(in);
        in >> weight;
    }
    void save(OutStream &out) const override
    {
        TestItem::save(out);
        out << weight;
    }
    ObjectBase *clone() const override { return new TestSpecialItem(*this); }
};

// Registered but not a TestItem: a member of TestItem type must refuse it.
class TestOther : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(TAG_TestOther)
    ObjectBase *clone() const override { return new TestOther(*this); }
};

class TestShow : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(TAG_TestShow)

    std::map<QString, QVariant> properties;
    // Items may be null. clone copies each non-null item through the item's own clone, which keeps
    // a TestSpecialItem a TestSpecialItem.
    std::vector<std::unique_ptr<TestItem>> items;
    DateTime when;
    StreamBitSet flags;

    void load(InStream &in) override { in >> properties >> items >> when >> flags; }
    void save(OutStream &out) const override { out << properties << items << when << flags; }
    ObjectBase *clone() const override;
};
