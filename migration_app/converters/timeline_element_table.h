#pragma once

// The version-1 element types that have a version-2 counterpart, as data: per type the
// version-2 type, how each field of its parameter record is filled (from a version-1 value
// through its converter, or with a constant), and which rule written as code follows the
// fields. The element converter (timeline_elements.cpp) applies a row after it has set the
// keys, colours and common settings of the element.

#include "legacy_show/timeline/timeline_element.h"
#include "programming/timeline_el_parameters.h"

#include <cstdint>
#include <functional>
#include <type_traits>

class ConversionContext;

namespace Converters {
namespace ElementTable {

// What follows the fields of a row.
enum class Rule {
    None,
    Bounce,            // a bouncing chase runs its colours there and back in one period
    White,             // one white colour at the level and colour temperature
    BackgroundAndText, // the background colour, then the text of a version-1 text preset
    Text,              // the text and a font of its own on the element's pixel matrix
};

struct Row
{
    std::uint32_t zithType;
    TimelineElType quorvelType;
    Rule rule;
    // Fills the fields of the record that setType(quorvelType) gave the parameters.
    std::function<void(const Zith::TimelineEl &, TimelineElParameters &, ConversionContext &)>
        fillFields;
};

// The row of a version-1 type; null for a type without counterpart.
const Row *findRow(std::uint32_t zithType);

// ---- The parts a row is written from ----

using ZithParameters = Zith::TimelineEl::Parameters;

// One field of the version-1 parameter block: the record of the element's type, then the
// field in it.
template <class Block, class T>
struct BlockField
{
    Block ZithParameters::*block;
    T Block::*field;

    T operator()(const Zith::TimelineEl &element) const
    {
        return (element.parameters.*block).*field;
    }
};
template <class Block, class T>
BlockField<Block, T> zith(Block ZithParameters::*block, T Block::*field)
{
    return BlockField<Block, T>{block, field};
}

// The whole record of the element's type, for a converter that reads several of its fields.
template <class Block>
struct BlockRecord
{
    Block ZithParameters::*block;

    const Block &operator()(const Zith::TimelineEl &element) const
    {
        return element.parameters.*block;
    }
};
template <class Block>
BlockRecord<Block> zithRecord(Block ZithParameters::*block)
{
    return BlockRecord<Block>{block};
}

// A value that the element keeps beside its parameter block (its gradient, its property
// values).
template <class T>
struct ElementField
{
    T Zith::TimelineEl::*member;

    const T &operator()(const Zith::TimelineEl &element) const { return element.*member; }
};
template <class T>
ElementField<T> zithElement(T Zith::TimelineEl::*member)
{
    return ElementField<T>{member};
}

struct Copied
{
    template <class V>
    V operator()(const V &value) const
    {
        return value;
    }
};

// A record field set from a version-1 value through a converter: a function of the value,
// or of the conversion's context and the value (for the identifier maps).
template <class Record, class T, class Source, class Convert>
struct FromZith
{
    T Record::*member;
    Source source;
    Convert convert;

    void operator()(const Zith::TimelineEl &element, Record &record,
                    ConversionContext &context) const
    {
        using Value = decltype(source(element));
        if constexpr (std::is_invocable_v<const Convert &, ConversionContext &, Value>)
            record.*member = static_cast<T>(convert(context, source(element)));
        else
            record.*member = static_cast<T>(convert(source(element)));
    }
};
template <class Record, class T, class Source, class Convert = Copied>
FromZith<Record, T, Source, Convert> from(T Record::*member, Source source,
                                          Convert convert = Convert())
{
    return FromZith<Record, T, Source, Convert>{member, source, convert};
}

// A record field set to a constant.
template <class Record, class T>
struct Constant
{
    T Record::*member;
    T value;

    void operator()(const Zith::TimelineEl &, Record &record, ConversionContext &) const
    {
        record.*member = value;
    }
};
template <class Record, class T, class V>
Constant<Record, T> set(T Record::*member, V value)
{
    return Constant<Record, T>{member, static_cast<T>(value)};
}

// A row whose version-2 type holds a Record.
template <class Record, class... Fields>
Row row(std::uint32_t zithType, TimelineElType quorvelType, Rule rule, Fields... fields)
{
    return Row{zithType, quorvelType, rule,
               [fields...](const Zith::TimelineEl &element, TimelineElParameters &parameters,
                           ConversionContext &context) {
                   Record &record = parameters.get<Record>();
                   (fields(element, record, context), ...);
               }};
}

} // namespace ElementTable
} // namespace Converters
