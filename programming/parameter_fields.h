#pragma once

// The field lists of the effect parameter records.
//
// Every parameter record of a timeline element loads, saves, compares, merges and applies
// itself field by field with the same rules, so each record describes its fields once, in
// stream order, as a tuple of field descriptors, and its operations walk that list:
//
//     const auto strobeFields = std::make_tuple(
//         ParameterFields::value(&StrobeParameters::period, MixedTime),
//         ParameterFields::value(&StrobeParameters::duration, MixedTime),
//         ParameterFields::value(&StrobeParameters::transparent, MixedFlag));
//     DEFINE_PARAMETER_RECORD(StrobeParameters, strobeFields)
//
// Multi-selection editing: merge is called on a record standing for the selection so far
// with the record of one more selected element; a field whose values differ takes its mixed
// value. apply copies every field of the edited merge that does not hold its mixed value.
//
// A descriptor is any object with load, save, equal, merge and apply over one record; the
// kinds here cover plain values, the period pair, gradients and nested values with their own
// merge, plus wrappers for fields stored only from some archive version on and for fixed-up
// stored values. A record with a rule of its own writes that operation by hand.

#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "programming/colour_gradient.h"
#include "programming/parameter_record.h"
#include "programming/rgb_data.h"

namespace ParameterFields {

// Mixed values that many fields share.
constexpr std::uint8_t MixedFlag = 2;      // 0/1 flags streamed as one byte
constexpr std::uint8_t MixedDirection = 3; // forwards, backwards, bounce
constexpr std::uint16_t MixedShape = 7;    // EffectShape
constexpr std::int32_t MixedTime = 2147483647;
constexpr std::uint32_t MixedPeriod = 0xFFFFFFFFu;
constexpr float MixedFloat = std::numeric_limits<float>::max();

// A value streamed with the primitive of its type (or a colour in its six bytes).
template <class R, class T>
struct Value
{
    using Record = R;
    using Type = T;

    T R::*member;
    T mixed;

    void load(R &record, InStream &in) const { in >> (record.*member); }
    void save(const R &record, OutStream &out) const { out << (record.*member); }
    bool equal(const R &a, const R &b) const { return a.*member == b.*member; }
    void merge(R &record, const R &other) const
    {
        if (!(record.*member == other.*member))
            record.*member = mixed;
    }
    void apply(R &record, const R &edited) const
    {
        if (!(edited.*member == mixed))
            record.*member = edited.*member;
    }
};

template <class R, class T, class M>
Value<R, T> value(T R::*member, M mixed)
{
    return Value<R, T>{member, static_cast<T>(mixed)};
}

// usePeriod with period: with usePeriod set the period is in milliseconds, otherwise a
// number of cycles over the element. The two are merged and applied as one unit.
template <class R>
struct PeriodPair
{
    bool R::*usePeriod;
    std::uint32_t R::*period;

    void load(R &record, InStream &in) const { in >> (record.*usePeriod) >> (record.*period); }
    void save(const R &record, OutStream &out) const
    {
        out << (record.*usePeriod) << (record.*period);
    }
    bool equal(const R &a, const R &b) const
    {
        return a.*usePeriod == b.*usePeriod && a.*period == b.*period;
    }
    void merge(R &record, const R &other) const
    {
        if (!equal(record, other))
            record.*period = MixedPeriod;
    }
    void apply(R &record, const R &edited) const
    {
        if (edited.*period != MixedPeriod) {
            record.*usePeriod = edited.*usePeriod;
            record.*period = edited.*period;
        }
    }
};

template <class R>
PeriodPair<R> periodPair(bool R::*usePeriod, std::uint32_t R::*period)
{
    return PeriodPair<R>{usePeriod, period};
}

// A colour gradient framed by its class tag; a merge clears it (an empty gradient is the
// mixed one) and apply copies a valid one.
template <class R>
struct Gradient
{
    ColourGradient R::*member;

    void load(R &record, InStream &in) const { readObject(in, record.*member); }
    void save(const R &record, OutStream &out) const { writeObject(out, record.*member); }
    bool equal(const R &a, const R &b) const { return a.*member == b.*member; }
    void merge(R &record, const R &) const { (record.*member).clear(); }
    void apply(R &record, const R &edited) const
    {
        if ((edited.*member).isValid())
            record.*member = edited.*member;
    }
};

template <class R>
Gradient<R> gradient(ColourGradient R::*member)
{
    return Gradient<R>{member};
}

// A nested value (contour parameters, text properties) framed by its class tag, merged and
// applied by its own merge and apply.
template <class R, class T>
struct Nested
{
    T R::*member;

    void load(R &record, InStream &in) const { readObject(in, record.*member); }
    void save(const R &record, OutStream &out) const { writeObject(out, record.*member); }
    bool equal(const R &a, const R &b) const { return a.*member == b.*member; }
    void merge(R &record, const R &other) const { (record.*member).merge(other.*member); }
    void apply(R &record, const R &edited) const { (record.*member).apply(edited.*member); }
};

template <class R, class T>
Nested<R, T> nested(T R::*member)
{
    return Nested<R, T>{member};
}

// A value stored only in archives for which isStored(version) holds; older archives give
// the record `absent`.
template <class Inner>
struct StoredWhen : Inner
{
    bool (*isStored)(std::uint16_t version);
    typename Inner::Type absent;

    void load(typename Inner::Record &record, InStream &in) const
    {
        if (isStored(in.version))
            Inner::load(record, in);
        else
            record.*(this->member) = absent;
    }
};

template <class Inner, class A>
StoredWhen<Inner> storedWhen(bool (*isStored)(std::uint16_t), Inner field, A absent)
{
    return StoredWhen<Inner>{field, isStored, static_cast<typename Inner::Type>(absent)};
}

// A value of which a stored 0 means `replacement` (a field whose 0 was once "not set").
template <class Inner>
struct ZeroReadsAs : Inner
{
    typename Inner::Type replacement;

    void load(typename Inner::Record &record, InStream &in) const
    {
        Inner::load(record, in);
        if (record.*(this->member) == 0)
            record.*(this->member) = replacement;
    }
};

template <class Inner, class A>
ZeroReadsAs<Inner> zeroReadsAs(Inner field, A replacement)
{
    return ZeroReadsAs<Inner>{field, static_cast<typename Inner::Type>(replacement)};
}

// The operations over a whole field list.

template <class R, class Fields>
void loadAll(R &record, InStream &in, const Fields &fields)
{
    std::apply([&](const auto &...field) { (field.load(record, in), ...); }, fields);
}

template <class R, class Fields>
void saveAll(const R &record, OutStream &out, const Fields &fields)
{
    std::apply([&](const auto &...field) { (field.save(record, out), ...); }, fields);
}

template <class R, class Fields>
bool equalAll(const R &a, const R &b, const Fields &fields)
{
    return std::apply([&](const auto &...field) { return (field.equal(a, b) && ...); }, fields);
}

template <class R, class Fields>
void mergeAll(R &record, const R &other, const Fields &fields)
{
    std::apply([&](const auto &...field) { (field.merge(record, other), ...); }, fields);
}

template <class R, class Fields>
void applyAll(R &record, const R &edited, const Fields &fields)
{
    std::apply([&](const auto &...field) { (field.apply(record, edited), ...); }, fields);
}

} // namespace ParameterFields

// Definitions of load, save, operator== and merge from a field list (in a .cpp file).
#define DEFINE_PARAMETER_RECORD_OPERATIONS(Record, fields)                                         \
    void Record::load(InStream &in)                                                                \
    {                                                                                              \
        ParameterFields::loadAll(*this, in, fields);                                               \
    }                                                                                              \
    void Record::save(OutStream &out) const                                                        \
    {                                                                                              \
        ParameterFields::saveAll(*this, out, fields);                                              \
    }                                                                                              \
    bool Record::operator==(const Record &other) const                                             \
    {                                                                                              \
        return ParameterFields::equalAll(*this, other, fields);                                    \
    }                                                                                              \
    void Record::merge(const Record &other)                                                        \
    {                                                                                              \
        ParameterFields::mergeAll(*this, other, fields);                                           \
    }

// The same with the plain `void apply` of the field list.
#define DEFINE_PARAMETER_RECORD(Record, fields)                                                    \
    DEFINE_PARAMETER_RECORD_OPERATIONS(Record, fields)                                             \
    void Record::apply(const Record &edited)                                                       \
    {                                                                                              \
        ParameterFields::applyAll(*this, edited, fields);                                          \
    }
