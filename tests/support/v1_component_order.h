#pragma once

// Version-1 components in an order no show file gives: the reader keeps the records of a
// component in ascending id, so a converter that walks ids instead of the component's list
// would pass every test made from a file. Header-only: it needs the show model, which the
// support library does not link.
//
//     run.changeLoadedShow([](Zith::ZithShow &show) {
//         V1Test::reorderComponent(show.customPresets, {4, 9, 2}, &copyPreset);
//     });

#include "legacy_show/show/show_vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace V1Test {

// A record that the component lists after every record put in before it.
template <class Record>
class InsertionOrdered : public Record
{
public:
    bool isLessThan(const sortvector_el &) const override { return true; }
};

// Makes the component list the records of the ids in that order; copy (from, to) moves the
// fields the test needs into the new record. Records of other ids are dropped.
template <class Record, class Copy>
void reorderComponent(Zith::ShowVector<Record> &component, const std::vector<std::uint16_t> &ids,
                      Copy copy)
{
    std::vector<std::unique_ptr<InsertionOrdered<Record>>> records;
    for (std::uint16_t id : ids) {
        Record *loaded = component.find(id);
        if (!loaded) {
            ADD_FAILURE() << "no record " << id << " to reorder";
            return;
        }
        records.push_back(std::make_unique<InsertionOrdered<Record>>());
        copy(*loaded, *records.back());
    }
    component.clear();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (component.insert(records[i].get(), ids[i]) >= 0)
            records[i].release();
        else
            ADD_FAILURE() << "record " << ids[i] << " not inserted again";
    }
}

} // namespace V1Test
