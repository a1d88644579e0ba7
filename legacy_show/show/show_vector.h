#pragma once

// The record container of every version-1 component, with the block load of a show file.

#include "frelm_core/sortvector.h"
#include "legacy_show/show/show_streamer.h"
#include "legacy_show/show/showthing.h"

#include <memory>

class ProgressHandler;

namespace Zith {

// Progress of a record block, kept out of line so that this header stays light.
void blockProgressStart(ProgressHandler *progress, uint32_t count);
void blockProgressStep(ProgressHandler *progress, uint32_t index);
void blockProgressFinish(ProgressHandler *progress);

// How a block constructs the record it is about to read. A family whose block may hold records
// of several classes specialises this (for example on a type word it peeks at).
template <class T>
struct RecordFactory
{
    static T *create(ShowStreamer &) { return new T(); }
};

template <class T>
class ShowVector : public sortvector<T>
{
public:
    ShowVector(uint32_t initialSize, uint32_t maximumSize) : sortvector<T>(initialSize, maximumSize)
    {}

    // A 16-bit count (whatever the file version), then that many records, each inserted under
    // the id it read; a record whose id is taken or out of range is dropped. A record that
    // fails to read is deleted and the error is passed on; the records before it stay.
    void load(ShowStreamer &streamer, ProgressHandler *progress)
    {
        // Every record carries at least its 16-bit id.
        uint32_t count = streamer.readCheckedU16Count(2);
        if (progress && count)
            blockProgressStart(progress, count);
        try {
            for (uint32_t i = 0; i < count; ++i) {
                std::unique_ptr<T> record(RecordFactory<T>::create(streamer));
                record->load(streamer, progress);
                T *raw = record.release();
                if (this->insert(raw, raw->getId()) < 0)
                    delete raw;
                if (progress)
                    blockProgressStep(progress, i);
            }
        } catch (...) {
            // Leave the caller's progress level innermost again.
            if (progress && count)
                blockProgressFinish(progress);
            throw;
        }
        if (progress && count)
            blockProgressFinish(progress);
    }
};

} // namespace Zith
