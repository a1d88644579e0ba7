#pragma once

// Placeholders for the record classes of families whose readers come later. A family's reader
// replaces its line here by the real class (derived from ShowThing, with a default constructor
// and load) in a header of its own, included by the component that holds the records; the
// component's ShowVector, the block load and the show's load order stay as they are. A block
// whose records come in several classes specialises RecordFactory (show_vector.h). What the
// load does with a family's records after reading them goes into the matching fix-up function
// of ZithShow (legacy_show/timeline/zith_show_fixups.cpp).

#include "legacy_show/show/pending_record.h"

namespace Zith {

#define ZITH_PENDING_RECORD(Name, family)                                                          \
    class Name : public PendingRecord                                                              \
    {                                                                                              \
    public:                                                                                        \
        Name() : PendingRecord(family) {}                                                          \
    }

ZITH_PENDING_RECORD(FrameArray, "frame array");

#undef ZITH_PENDING_RECORD

} // namespace Zith
