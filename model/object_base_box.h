#pragma once

#include <cstdint>

#include "frelm_core/object_base.h"
#include "frelm_core/stream.h"
#include "model/value_tags.h"

namespace Quorvel {

namespace detail {

template <class T, class = void>
struct HasMemberTag : std::false_type
{};
template <class T>
struct HasMemberTag<T, std::void_t<decltype(T::_getClassTag())>> : std::true_type
{};

template <class T, class = void>
struct HasMemberLoad : std::false_type
{};
template <class T>
struct HasMemberLoad<T, std::void_t<decltype(std::declval<T &>().load(std::declval<InStream &>()))>>
    : std::true_type
{};

} // namespace detail

// A value record as a registry object. Value records are read in place by their owners;
// the registry still knows their tags with a factory, which makes one of these: a default
// record that loads, saves and answers the record's tag like the record itself.
template <class T>
class ValueBox : public Archive::ObjectBase
{
public:
    static std::uint32_t _getClassTag()
    {
        if constexpr (detail::HasMemberTag<T>::value)
            return T::_getClassTag();
        else
            return ::_getClassTag<T>();
    }
    std::uint32_t getInstanceTag() const override { return _getClassTag(); }

    void load(InStream &in) override
    {
        if constexpr (detail::HasMemberLoad<T>::value)
            value.load(in);
        else
            in >> value;
    }
    void save(OutStream &out) const override
    {
        if constexpr (detail::HasMemberLoad<T>::value)
            value.save(out);
        else
            out << value;
    }
    Archive::ObjectBase *clone() const override { return new ValueBox(*this); }

    T value;
};

} // namespace Quorvel
