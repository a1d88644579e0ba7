#pragma once

// The record class of the frame arrays, the one record family without a reader: no block of
// a show file holds frame arrays, so their list stays empty, and a record of the family would
// fail the load as a read error naming it. Every other family has its class and reader in a
// header of its own.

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
