#pragma once

#include <cstdint>
#include <map>

class FreeUserNumbers;

// The run-time usage index over the project open in database 0: which objects use which,
// which user numbers are free, which number or serial belongs to which object. It has no
// state of its own: everything lives in the usage records (appengine/usage_records.h),
// store objects of array 37, so the tracker's changes take part in the store's edit
// transactions like any change of the project.
//
// Changing operations work in the calling thread's edit transaction on database 0 and throw
// the store's "Edit transaction not started" without one; reading operations see the
// records as that transaction sees them. Every store error reaches the caller, "Find error"
// included when the records were never created.
class UsageTracker
{
public:
    UsageTracker() = delete;

    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    // Creates each record that array 37 lacks, with its start values, in the order 0 to 11,
    // 14, 12, 13, 15 to 25: the first step of a rebuild, in the caller's transaction.
    static void ensureUsageRecords();

    // User-number pools, by kind (the array id of the numbered objects; 98 for pixtures):
    // one pool each for kinds 2, 5, 6, 14, 16, 19 and 21 (the parent is ignored), one per
    // parent for kinds 24 and 25 (interface configuration), 36 (controller), 41 (I/O
    // module) and 98 (pixture container). Any other kind has no pool. A pool never hands
    // out 0; 0 also answers "none free".

    // The pool as the caller's transaction sees it, or null; never creates one.
    static const FreeUserNumbers *constFreeUserNumbers(std::uint32_t kind,
                                                       std::uint32_t parent = none);
    // The pool in the caller's copy of its record, or null for a kind without pools. A
    // missing per-parent pool is created, of 257 numbers for kind 41 and 65536 otherwise.
    static FreeUserNumbers *freeUserNumbers(std::uint32_t kind, std::uint32_t parent = none);

    // False, 0 and 0 when there is no pool.
    static bool isUserNumberFree(std::uint32_t kind, std::uint32_t number,
                                 std::uint32_t parent = none);
    static std::uint32_t getFreeUserNumber(std::uint32_t kind, std::uint32_t parent = none);
    static std::uint32_t getNextFreeUserNumber(std::uint32_t kind, std::uint32_t number,
                                               bool upwards, std::uint32_t parent = none);
    // Takes the next free number above the last one taken (wrapping round); 0 when the pool
    // is full or there is none.
    static std::uint32_t takeFreeUserNumber(std::uint32_t kind, std::uint32_t parent = none);
    // Numbers come from loaded projects: one outside the pool changes and counts nothing.
    static void takeUserNumber(std::uint32_t kind, std::uint32_t number, bool makeLast,
                               std::uint32_t parent = none);
    static void releaseUserNumber(std::uint32_t kind, std::uint32_t number,
                                  std::uint32_t parent = none);

    // Counters: each returns its next number and counts on; a number is never given twice.
    static std::uint32_t takeFreeDaliInterfaceNumber();
    static std::uint32_t takeFreeFontNumber();
    static std::uint32_t takeFreeInterfaceConfigurationNumber();
    static std::uint32_t takeFreeInterfaceFontNumber();
    static std::uint32_t takeFreeLayoutNumber();
    static std::uint32_t takeFreeMediaClipNumber();
    static std::uint32_t takeFreePixelMatrixNumber();
    static std::uint32_t takeFreeScriptNumber();

    // Function ids 0 to 127: the lowest free one is taken; none when all are in use.
    static std::uint32_t takeFreeFunctionId();
    static std::uint32_t freeFunctionIdCount();
    // Sets (overwrites) the entry of the key.
    static void storeFunctionIdLookup(std::uint32_t key, std::uint32_t value);
    // Valid until the record changes.
    static const std::map<std::uint32_t, std::uint32_t> &getFunctionIdLookup();
};
