/*
 * Implements the typed property values of script presets, their named sets, and the preset
 * record's stream form. A PropertyValue copies only the payload of its type and keeps its gradient
 * pointer set exactly for gradient values. A Properties map is rebuilt from a script's
 * declarations by setTemplate, and a multi-selection edit runs merge over every selected element's
 * set, then apply back into each. Values, sets and presets each stream their body framed by the
 * class tag of the level below.
 */
#include "programming/custom_preset.h"

#include <utility>

#include "frelm_core/record_names.h"
#include "frelm_core/stream.h"
#include "programming/colour_gradient.h"

using PropertyValue = CustomPreset::PropertyValue;
using Properties = CustomPreset::Properties;

// ---------------------------------------------------------------------------------------
// PropertyValue

PropertyValue::PropertyValue() = default;

PropertyValue::PropertyValue(const PropertyValue &other)
    : index(other.index),
      type(other.type),
      valid(other.valid)
{
    // Copies only the payload of the type; for a gradient this makes a new gradient, so the two
    // values never share one.
    copyPayload(other);
}

PropertyValue &PropertyValue::operator=(const PropertyValue &other)
{
    if (this != &other) {
        // Dropping the old gradient first keeps the pointer null when the new type is not
        // GRADIENT, since copyPayload only ever sets it.
        gradient.reset();
        index = other.index;
        type = other.type;
        valid = other.valid;
        copyPayload(other);
    }
    return *this;
}

PropertyValue::~PropertyValue() = default;

void PropertyValue::copyPayload(const PropertyValue &other)
{
    switch (other.type) {
    case BOOLEAN: boolValue = other.boolValue; break;
    case INTEGER:
        intValue = other.intValue;
        intMinimum = other.intMinimum;
        intMaximum = other.intMaximum;
        intStep = other.intStep;
        break;
    case FLOAT:
        floatValue = other.floatValue;
        floatMinimum = other.floatMinimum;
        floatMaximum = other.floatMaximum;
        floatResolution = other.floatResolution;
        break;
    case COLOUR:
        red = other.red;
        green = other.green;
        blue = other.blue;
        break;
    case GRADIENT:
        gradient =
            std::make_unique<ColourGradient>(other.gradient ? *other.gradient : ColourGradient());
        break;
    default: break;
    }
}

PropertyValue PropertyValue::makeBoolean(bool value)
{
    PropertyValue made;
    made.type = BOOLEAN;
    made.boolValue = value;
    return made;
}

PropertyValue PropertyValue::makeInteger(std::int32_t value, std::int32_t minimum,
                                         std::int32_t maximum, std::int32_t step)
{
    PropertyValue made;
    made.type = INTEGER;
    made.intValue = value;
    made.intMinimum = minimum;
    made.intMaximum = maximum;
    made.intStep = step;
    return made;
}

PropertyValue PropertyValue::makeFloat(double value, double minimum, double maximum,
                                       std::uint8_t resolution)
{
    PropertyValue made;
    made.type = FLOAT;
    made.floatValue = value;
    made.floatMinimum = minimum;
    made.floatMaximum = maximum;
    made.floatResolution = resolution;
    return made;
}

PropertyValue PropertyValue::makeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    PropertyValue made;
    made.type = COLOUR;
    made.red = red;
    made.green = green;
    made.blue = blue;
    return made;
}

PropertyValue PropertyValue::makeGradient(const ColourGradient &gradient)
{
    PropertyValue made;
    made.type = GRADIENT;
    made.gradient = std::make_unique<ColourGradient>(gradient);
    return made;
}

bool PropertyValue::operator==(const PropertyValue &other) const
{
    if (index != other.index || type != other.type)
        return false;
    switch (type) {
    case BOOLEAN: return boolValue == other.boolValue;
    case INTEGER:
        return intValue == other.intValue && intMinimum == other.intMinimum
               && intMaximum == other.intMaximum && intStep == other.intStep;
    case FLOAT:
        return floatValue == other.floatValue && floatMinimum == other.floatMinimum
               && floatMaximum == other.floatMaximum && floatResolution == other.floatResolution;
    case COLOUR: return red == other.red && green == other.green && blue == other.blue;
    case GRADIENT: {
        const ColourGradient empty;
        // A missing gradient compares as an empty one, matching how copyPayload and save treat it.
        return (gradient ? *gradient : empty) == (other.gradient ? *other.gradient : empty);
    }
    default: return true;
    }
}

void PropertyValue::load(InStream &in)
{
    // A value reloaded in place, such as a repeated name in Properties::load, must not keep a
    // gradient from its earlier type.
    gradient.reset();
    in >> index >> type;
    switch (type) {
    case BOOLEAN: in >> boolValue; break;
    case INTEGER: in >> intValue >> intMinimum >> intMaximum >> intStep; break;
    case FLOAT: in >> floatValue >> floatMinimum >> floatMaximum >> floatResolution; break;
    case COLOUR: in >> red >> green >> blue; break;
    case GRADIENT:
        gradient = std::make_unique<ColourGradient>();
        in.readStartTag(ColourGradient::_getClassTag());
        gradient->load(in);
        in.readEndTag(ColourGradient::_getClassTag());
        break;
    default: break; // a type this program does not know has no payload it could read
    }
}

void PropertyValue::save(OutStream &out) const
{
    out << index << type;
    switch (type) {
    case BOOLEAN: out << boolValue; break;
    case INTEGER: out << intValue << intMinimum << intMaximum << intStep; break;
    case FLOAT: out << floatValue << floatMinimum << floatMaximum << floatResolution; break;
    case COLOUR: out << red << green << blue; break;
    case GRADIENT:
        out.writeStartTag(ColourGradient::_getClassTag(), true);
        (gradient ? *gradient : ColourGradient()).save(out);
        out.writeEndTag(ColourGradient::_getClassTag());
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------
// Properties

bool Properties::operator!=(const Properties &other) const
{
    if (values.size() != other.values.size())
        return true;
    // Both maps are ordered by name and of equal size, so walking them side by side pairs entries
    // by position; a difference in name or value is enough.
    for (auto mine = values.begin(), theirs = other.values.begin(); mine != values.end();
         ++mine, ++theirs) {
        if (mine->first != theirs->first || mine->second != theirs->second)
            return true;
    }
    return false;
}

void Properties::setTemplate(const Properties &templateSet)
{
    Map old;
    old.swap(values);
    // The new set holds only the declared names: a property the script no longer declares is
    // dropped, one that is new or changed type takes the declared default.
    for (const auto &[name, declared] : templateSet.values) {
        const auto kept = old.find(name);
        if (kept == old.end() || kept->second.type != declared.type) {
            values.emplace(name, declared);
            continue;
        }
        // Example: an integer kept at 500 whose declaration now has maximum 100 keeps 500 with the
        // new limits, index and step.
        PropertyValue &value = values.emplace(name, kept->second).first->second;
        value.index = declared.index;
        if (declared.type == CustomPreset::INTEGER) {
            value.intMinimum = declared.intMinimum;
            value.intMaximum = declared.intMaximum;
            value.intStep = declared.intStep;
        } else if (declared.type == CustomPreset::FLOAT) {
            value.floatMinimum = declared.floatMinimum;
            value.floatMaximum = declared.floatMaximum;
            value.floatResolution = declared.floatResolution;
        }
    }
}

void Properties::merge(const Properties &other)
{
    // Only this set's entries are marked; a name only the other set holds is not added. An entry
    // already invalid stays so, and the valid mark itself does not count as a difference.
    for (auto &[name, value] : values) {
        const auto theirs = other.values.find(name);
        if (theirs == other.values.end() || value != theirs->second)
            value.valid = false;
    }
}

void Properties::apply(const Properties &edited)
{
    Map old;
    old.swap(values);
    // The result holds only names of the edited set: a valid entry is copied, an invalid one keeps
    // this set's old value, and is dropped if this set never had the name. Names only this set had
    // are dropped as well.
    for (const auto &[name, value] : edited.values) {
        if (value.valid) {
            values.emplace(name, value);
            continue;
        }
        const auto kept = old.find(name);
        if (kept != old.end())
            values.emplace(name, std::move(kept->second));
    }
}

void Properties::load(InStream &in)
{
    values.clear();
    in.readStartTag(TAG_map);
    // name (at least its length), the value's frame and its index and type
    const std::uint32_t count = in.readCount(4 + 2 + 4 + 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        QString name;
        in >> name;
        PropertyValue &value = values[name]; // a repeated name: the later value holds
        in.readStartTag(PropertyValue::_getClassTag());
        value.load(in);
        in.readEndTag(PropertyValue::_getClassTag());
    }
    in.readEndTag(TAG_map);
}

void Properties::save(OutStream &out) const
{
    out.writeStartTag(TAG_map, true);
    // Entries are written in the map's name order, so equal sets give equal streams.
    out << static_cast<std::uint32_t>(values.size());
    for (const auto &[name, value] : values) {
        out << name;
        out.writeStartTag(PropertyValue::_getClassTag(), true);
        value.save(out);
        out.writeEndTag(PropertyValue::_getClassTag());
    }
    out.writeEndTag(TAG_map);
}

// ---------------------------------------------------------------------------------------
// CustomPreset

void CustomPreset::load(InStream &in)
{
    in >> name >> source;
    if (in.version <= 69) {
        QByteArray dropped; // compiled chunks were stored until version 70
        in >> dropped;
    }
    in.readStartTag(Properties::_getClassTag());
    properties.load(in);
    in.readEndTag(Properties::_getClassTag());
}

void CustomPreset::save(OutStream &out) const
{
    out << name << source;
    // The compiled chunk is never written, so an archive saved here always has the version 70
    // layout.
    out.writeStartTag(Properties::_getClassTag(), true);
    properties.save(out);
    out.writeEndTag(Properties::_getClassTag());
}

void CustomPreset::setName(const QString &text)
{
    name = singleLineName(text);
}
