#pragma once

#include <map>

#include <boost/dynamic_bitset.hpp>

#include "programming/timeline_el_type.h"

class FixOrGroupKey;

namespace Quorvel {

// Which element types may be placed on which kind of timeline row. The table of the built-in
// types is entered when the registry is first reached; it is only read afterwards.
class TimelineElSupport
{
public:
    using Bits = boost::dynamic_bitset<>;

    static TimelineElSupport &get();

    // Sets the type's bit in the row's set and the row's bit in the type's set; negative
    // numbers have no bit and are ignored.
    void registerSupportedRow(TimelineElType type, TimelineRowType row);
    bool isSupported(TimelineElType type, TimelineRowType row) const;
    // The rows (bit r for row r) of a type; an empty set for a type that has none.
    const Bits &supportedRows(TimelineElType type) const;

private:
    TimelineElSupport();

    std::map<TimelineRowType, Bits> m_typesByRow; // bit t: type t may be placed on the row
    std::map<TimelineElType, Bits> m_rowsByType;  // bit r: the type may be placed on row r
};

void registerSupportedRowForTimelineElType(TimelineElType type, TimelineRowType row);
bool isTimelineElTypeSupportedOnTimelineRow(TimelineElType type, TimelineRowType row);
const TimelineElSupport::Bits &getSupportedRowsForTimelineElType(TimelineElType type);

// Whether an element of the type may be linked to the target: the key's type decides the
// row (nothing may go on the system group of unpatched DALI fixtures).
bool isTimelineElAllowedOnKey(const FixOrGroupKey &key, TimelineElType type);

} // namespace Quorvel
