#pragma once

// Record families without a reader. Their blocks load only when empty: the first record fails
// the load as a read error naming the family, so a file is never misread past a record whose
// layout is unknown.

#include "legacy_show/show/showthing.h"

#include <stdexcept>
#include <string>

namespace Zith {

class UnreadableRecordsError : public std::runtime_error
{
public:
    explicit UnreadableRecordsError(const std::string &family)
        : std::runtime_error("Error reading/writing from file: " + family
                             + " records cannot be read")
    {}
};

class PendingRecord : public ShowThing
{
public:
    explicit PendingRecord(const char *family) : m_family(family) {}
    void load(ShowStreamer &, ProgressHandler *) override
    {
        throw UnreadableRecordsError(m_family);
    }

private:
    const char *m_family;
};

// A counted list of entries whose layout belongs to a family without a reader: only an empty
// list can be passed over.
inline void requireNoEntries(uint32_t count, const char *family)
{
    if (count != 0)
        throw UnreadableRecordsError(family);
}

} // namespace Zith
