#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "frelm_core/object_base.h"

namespace Archive {

// A plain value of the store (a number directory, the address of an object) as a registry
// object. Such values are read in place by their owners and are not store objects, yet the
// registry knows their tags with a factory: it makes one of these, holding the value its
// stream factory made, which loads, saves and answers the value's tag like the value itself.
template <class T>
class ValueRecordBox : public ObjectBase
{
public:
    explicit ValueRecordBox(std::unique_ptr<T> made) : value(std::move(*made)) {}

    static std::uint32_t _getClassTag() { return T::_getClassTag(); }
    std::uint32_t getInstanceTag() const override { return T::_getClassTag(); }
    void load(InStream &in) override { value.load(in); }
    void save(OutStream &out) const override { value.save(out); }
    ObjectBase *clone() const override { return new ValueRecordBox(*this); }

    T value;
};

} // namespace Archive
