#pragma once

class InStream;
class OutStream;

// The declarations every effect parameter record has: load, save, operator== and merge,
// defined from the record's field list (programming/parameter_fields.h). apply is declared
// by the record itself, since some report whether it changed something.
#define PARAMETER_RECORD_OPERATIONS(Record)                                                        \
    void load(InStream &in);                                                                       \
    void save(OutStream &out) const;                                                               \
    bool operator==(const Record &other) const;                                                    \
    bool operator!=(const Record &other) const                                                     \
    {                                                                                              \
        return !(*this == other);                                                                  \
    }                                                                                              \
    void merge(const Record &other);
