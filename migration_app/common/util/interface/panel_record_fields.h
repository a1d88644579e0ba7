#pragma once

// The values of one record of version-1 touch-panel data, held by field of its layout, and
// the walk that reads or writes a record through a Streamer: start tag, each field the
// record's version holds, end tag. Fields of type Nested are handed to the caller's code at
// their place.

#include "interface/gradient.h"
#include "migration_app/common/util/interface/panel_record_layouts.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class Streamer;

namespace PanelLayout {

class RecordFields
{
public:
    // One value per field type: Int8 and Int16 as their unsigned value, Int32 signed.
    using Value = std::variant<std::monostate, std::uint32_t, std::int32_t, bool, double, QString,
                               QByteArray, QColor, QRect, QImage, QVariant, Gradient,
                               std::vector<std::uint32_t>, std::vector<std::uint8_t>>;

    // No field holds a value yet.
    RecordFields(const Layout &layout, int version);

    const Layout &layout() const { return *m_layout; }
    int version() const { return m_version; }

    // Whether the record's version holds the field.
    bool isPresent(const char *name) const { return m_layout->presentIn(name, m_version); }
    // Whether the field holds a value (it was read, or set for writing).
    bool has(const char *name) const;

    // The value of the field as the alternative V of Value (Int8 and Int16 fields give
    // std::uint32_t, Int32 fields std::int32_t), or V's empty value when it holds none.
    template <class V>
    V get(const char *name) const
    {
        const Value &stored = valueAt(name);
        if (const V *v = std::get_if<V>(&stored))
            return *v;
        return V();
    }

    // Stores the field's value into target when the field holds one; numbers are converted
    // to the target's type as C++ converts them.
    template <class Target>
    void assignTo(const char *name, Target &target) const
    {
        const Value &stored = valueAt(name);
        std::visit(
            [&target](const auto &v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                } else if constexpr (std::is_arithmetic_v<V> && std::is_enum_v<Target>) {
                    target = static_cast<Target>(v);
                } else if constexpr (std::is_arithmetic_v<V> && std::is_arithmetic_v<Target>) {
                    target = static_cast<Target>(v);
                } else if constexpr (!std::is_arithmetic_v<
                                         V> && std::is_assignable_v<Target &, const V &>) {
                    target = v;
                }
            },
            stored);
    }
    // The gradient's name and stops when the field holds them, as a gradient read from the
    // data leaves a target it has nothing for.
    void mergeGradientInto(const char *name, Gradient &target) const;

    // Sets the field's value for writing, converted to what its type stores.
    void setNumber(const char *name, std::int64_t value);
    void setBool(const char *name, bool value);
    void setReal(const char *name, double value);
    void set(const char *name, const Value &value);
    // Any of the above by the value's type: numbers and enumerations through setNumber or
    // setReal, everything else as it is.
    template <class Source>
    void setFrom(const char *name, const Source &value)
    {
        if constexpr (std::is_integral_v<Source> || std::is_enum_v<Source>)
            setNumber(name, static_cast<std::int64_t>(value));
        else if constexpr (std::is_floating_point_v<Source>)
            setReal(name, value);
        else
            set(name, Value(value));
    }

    // The value of a field by position (for the walks).
    const Value &at(std::size_t index) const { return m_values[index]; }
    void setAt(std::size_t index, Value value) { m_values[index] = std::move(value); }

private:
    const Value &valueAt(const char *name) const;

    const Layout *m_layout;
    int m_version;
    std::vector<Value> m_values;
};

// What the walk does at a field of type Nested: reads or writes that part of the record.
// The values read or set so far are at hand.
using NestedPart = std::function<void(const Field &field, RecordFields &values)>;

// A NestedPart that hands each nested field to the handler of its name; a nested field
// without a handler is a broken build.
using NamedParts = std::vector<std::pair<const char *, std::function<void(RecordFields &)>>>;
NestedPart byName(NamedParts parts);

// Reads one record of the layout at the streamer's version: its start tag, each field the
// version holds, its end tag. A Nested field calls nested (which must be given when the
// layout has one present).
RecordFields readRecord(Streamer &streamer, const Layout &layout,
                        const NestedPart &nested = NestedPart());
// Writes one record at the version of values (the exporter writes the newest), taking each
// field's value from values; a field without a value is written as its type's empty value.
void writeRecord(Streamer &streamer, RecordFields &values, const NestedPart &nested = NestedPart());

// Reads a variant as the data stream encodes it, unless its encoding announces more values
// than the data can still hold, a picture larger than a panel's, or is of a kind whose
// encoding the reader cannot measure (brushes, palettes, regions, cursors); then the data
// counts as ended (the next tag check fails) instead of the toolkit reserving room for them.
QVariant readCheckedVariant(Streamer &streamer);

} // namespace PanelLayout
