#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "frelm_core/object_base.h"
#include "project_store/archive/database.h"
#include "support/scratch_database.h"

namespace StoreTest {

// A small stored class for the tests.
class Item : public Archive::ObjectBase
{
public:
    explicit Item(int v = 0) : value(v) { ++liveCount(); }
    Item(const Item &other) : Archive::ObjectBase(other), value(other.value) { ++liveCount(); }
    ~Item() override { --liveCount(); }
    Archive::ObjectBase *clone() const override { return new Item(*this); }

    static std::atomic<int> &liveCount()
    {
        static std::atomic<int> count{0};
        return count;
    }

    int value;
};

// Another class, for the type tests of the handles.
class Other : public Archive::ObjectBase
{
public:
    Archive::ObjectBase *clone() const override { return new Other(*this); }
};

inline Archive::ObjectPtr<Archive::ObjectBase> newItem(int value)
{
    return Archive::ObjectPtr<Archive::ObjectBase>(new Item(value));
}

inline int valueOf(const Archive::PointerBase &handle)
{
    Archive::ConstObjectPtr<Item> item(handle);
    return item.hasObject() ? item->value : -1;
}

enum : std::uint32_t {
    ItemsArray = 1,   // tracked, capacity 1000
    ScratchArray = 2, // never saved: changes are not tracked
    BigArray = 3,     // capacity 1,000,000
    SmallArray = 4,   // capacity 3
};

// One registered database with the test arrays, made current; cleaned up at the end.
class ScopedDatabase : public TestSupport::ScratchDatabase
{
public:
    ScopedDatabase() : ScratchDatabase(rows, QStringLiteral("Test")) {}

private:
    static inline const Archive::ArrayInitialiser rows[] = {
        {ItemsArray, 0x80000000u, QStringLiteral("items"), 1000},
        {ScratchArray, 0x80000000u | 0x3FFFFFFFu, QStringLiteral("scratch"), 100},
        {BigArray, 0x80000000u, QStringLiteral("big"), 1000000},
        {SmallArray, 0x80000000u, QStringLiteral("small"), 3},
        {0xFFFFFFFFu, 0, QString(), 0},
    };
};

// Adds one object with the given value in its own transaction; returns its id.
inline std::uint32_t commitNewItem(int value, std::uint32_t arrayId = ItemsArray,
                                   std::uint32_t wanted = 0xFFFFFFFFu)
{
    Archive::EditContext ctx;
    std::uint32_t id = wanted;
    Archive::addObject(arrayId, id, newItem(value));
    ctx.commit();
    return id;
}

} // namespace StoreTest
