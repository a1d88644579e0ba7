// User-number pools, counters and function ids of the usage tracker.

#include "appengine/usage_tracker.h"

#include <type_traits>

#include "appengine/usage_record_access.h"

namespace {

constexpr std::uint32_t PixtureKind = 98;
constexpr std::uint32_t IoModuleInstanceKind = 41;
// Per-parent pools of kind 41 get this size, and every other per-parent kind gets the default.
constexpr std::uint32_t IoModuleInstancePoolSize = 257;
constexpr std::uint32_t DefaultPoolSize = 65536;

// The record as a reader (Modify false) or a changer (Modify true) of the pools reaches it.
template <bool Modify, class Record>
auto reach()
{
    // The return types differ by branch, which if constexpr allows. Modify therefore decides
    // whether findPool sees a changeable or a const record.
    if constexpr (Modify)
        return modifyUsageRecord<Record>();
    else
        return readUsageRecord<Record>();
}

// The parent's pool of a per-parent kind: a changer creates it when missing, a reader gets
// null.
inline FreeUserNumbers *parentPool(UsageRecords::Pools &pools, std::uint32_t parent,
                                   std::uint32_t size)
{
    // try_emplace builds a pool of the given size only when the parent has none, so a later call
    // with another size keeps the existing pool.
    return &pools.try_emplace(parent, size).first->second;
}

inline const FreeUserNumbers *parentPool(const UsageRecords::Pools &pools, std::uint32_t parent,
                                         std::uint32_t)
{
    // The const overload is picked when the record was reached for reading. It ignores the size
    // and never creates a pool.
    const auto found = pools.find(parent);
    return found == pools.end() ? nullptr : &found->second;
}

template <bool Modify>
std::conditional_t<Modify, FreeUserNumbers *, const FreeUserNumbers *> findPool(
    std::uint32_t kind, std::uint32_t parent)
{
    // The size matters only for per-parent kinds. For the global pools the parent argument is
    // ignored.
    const std::uint32_t size =
        kind == IoModuleInstanceKind ? IoModuleInstancePoolSize : DefaultPoolSize;
    switch (kind) {
    case 2: return &reach<Modify, FixtureUsage>()->userNumbers;
    case 5: return &reach<Modify, GroupUsage>()->userNumbers;
    case 6: return &reach<Modify, SceneUsage>()->userNumbers;
    case 14: return &reach<Modify, TimelineUsage>()->userNumbers;
    case 16: return &reach<Modify, TriggerUsage>()->userNumbers;
    case 19: return &reach<Modify, ControllerUsage>()->userNumbers;
    case 21: return &reach<Modify, KinetPowerSupplyUsage>()->userNumbers;
    case 24:
        return parentPool(reach<Modify, InterfaceControlUsage>()->interfacePageNumbers, parent,
                          size);
    case 25:
        return parentPool(reach<Modify, InterfaceControlUsage>()->interfacePageSwitcherNumbers,
                          parent, size);
    case 36: return parentPool(reach<Modify, CompositionUsage>()->compositionNumbers, parent, size);
    case IoModuleInstanceKind:
        return parentPool(reach<Modify, IoMInstanceUsage>()->ioMInstanceNumbers, parent, size);
    case PixtureKind:
        return parentPool(reach<Modify, PixtureUsage>()->pixtureNumbers, parent, size);
    // Unknown kinds give null, and every caller below turns that into false, 0 or a no-op.
    default: return nullptr;
    }
}

template <class Record>
std::uint32_t takeCounter(std::uint32_t Record::*counter)
{
    // Post-increment hands out the stored value and advances it. A counter at 4 returns 4 and then
    // holds 5.
    return (modifyUsageRecord<Record>().get()->*counter)++;
}

} // namespace

const FreeUserNumbers *UsageTracker::constFreeUserNumbers(std::uint32_t kind, std::uint32_t parent)
{
    return findPool<false>(kind, parent);
}

FreeUserNumbers *UsageTracker::freeUserNumbers(std::uint32_t kind, std::uint32_t parent)
{
    return findPool<true>(kind, parent);
}

bool UsageTracker::isUserNumberFree(std::uint32_t kind, std::uint32_t number, std::uint32_t parent)
{
    const FreeUserNumbers *pool = constFreeUserNumbers(kind, parent);
    // False for an unknown kind or a parent whose pool does not exist yet.
    return pool && pool->isNumberFree(number);
}

std::uint32_t UsageTracker::getFreeUserNumber(std::uint32_t kind, std::uint32_t parent)
{
    const FreeUserNumbers *pool = constFreeUserNumbers(kind, parent);
    // Reading never creates a pool, so an absent pool yields 0.
    return pool ? pool->getNumber() : 0;
}

std::uint32_t UsageTracker::getNextFreeUserNumber(std::uint32_t kind, std::uint32_t number,
                                                  bool upwards, std::uint32_t parent)
{
    const FreeUserNumbers *pool = constFreeUserNumbers(kind, parent);
    return pool ? pool->getNextNumber(number, upwards) : 0;
}

std::uint32_t UsageTracker::takeFreeUserNumber(std::uint32_t kind, std::uint32_t parent)
{
    FreeUserNumbers *pool = freeUserNumbers(kind, parent);
    // Taking a number creates the parent's pool on demand for per-parent kinds.
    return pool ? pool->takeNextNumber() : 0;
}

void UsageTracker::takeUserNumber(std::uint32_t kind, std::uint32_t number, bool makeLast,
                                  std::uint32_t parent)
{
    // The pool itself refuses a number beyond its bits, so a number from a damaged project
    // neither writes outside the pool nor counts as used.
    if (FreeUserNumbers *pool = freeUserNumbers(kind, parent))
        pool->takeNumber(number, makeLast);
}

void UsageTracker::releaseUserNumber(std::uint32_t kind, std::uint32_t number, std::uint32_t parent)
{
    // Releasing also goes through the changing path, so it can create an empty per-parent pool.
    if (FreeUserNumbers *pool = freeUserNumbers(kind, parent))
        pool->releaseNumber(number);
}

std::uint32_t UsageTracker::takeFreeDaliInterfaceNumber()
{
    return takeCounter(&DaliInterfaceUsage::nextDaliInterfaceNumber);
}

std::uint32_t UsageTracker::takeFreeFontNumber()
{
    return takeCounter(&FontUsage::nextFontNumber);
}

std::uint32_t UsageTracker::takeFreeInterfaceConfigurationNumber()
{
    return takeCounter(&InterfaceControlUsage::nextInterfaceConfigurationNumber);
}

std::uint32_t UsageTracker::takeFreeInterfaceFontNumber()
{
    return takeCounter(&InterfaceControlUsage::nextInterfaceFontNumber);
}

std::uint32_t UsageTracker::takeFreeLayoutNumber()
{
    return takeCounter(&LayoutUsage::nextLayoutNumber);
}

std::uint32_t UsageTracker::takeFreeMediaClipNumber()
{
    return takeCounter(&MediaClipUsage::nextMediaClipNumber);
}

std::uint32_t UsageTracker::takeFreePixelMatrixNumber()
{
    return takeCounter(&PixelMatrixUsage::nextPixelMatrixNumber);
}

std::uint32_t UsageTracker::takeFreeScriptNumber()
{
    return takeCounter(&TriggerScriptUsage::nextScriptNumber);
}

std::uint32_t UsageTracker::takeFreeFunctionId()
{
    // Set bits mark free ids. The lowest one is handed out and cleared: if bits 0 and 1 are clear
    // and bit 2 is set, the result is 2.
    StreamBitSet &free = modifyUsageRecord<FunctionUsage>()->freeFunctionIds;
    const StreamBitSet::size_type lowest = free.find_first();
    // With no free ids left, none is returned and the set is not changed.
    if (lowest == StreamBitSet::npos)
        return none;
    free.reset(lowest);
    return static_cast<std::uint32_t>(lowest);
}

std::uint32_t UsageTracker::freeFunctionIdCount()
{
    // The count is the number of set bits, that is, ids still free.
    return static_cast<std::uint32_t>(readUsageRecord<FunctionUsage>()->freeFunctionIds.count());
}

void UsageTracker::storeFunctionIdLookup(std::uint32_t key, std::uint32_t value)
{
    // A repeated key overwrites its earlier value.
    modifyUsageRecord<FunctionUsage>()->functionIdLookup[key] = value;
}

const std::map<std::uint32_t, std::uint32_t> &UsageTracker::getFunctionIdLookup()
{
    return readUsageRecord<FunctionUsage>()->functionIdLookup;
}
