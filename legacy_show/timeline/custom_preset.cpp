/*
 * Reads custom preset records and their property values. A record lies between a start and an end
 * magic check and holds, in this order, the id, the name, a length-checked data block, the script,
 * a property list from version 230, and a trailing value. Each PropertyValue is a type tag over a
 * union, and the payload of a gradient value is held apart in an owned pointer. Copying duplicates
 * the union bytes and deep-copies any gradient. Loading into an existing value frees its old
 * gradient first.
 */
#include "legacy_show/timeline/custom_preset.h"

#include "legacy_show/show/show_streamer.h"
#include "legacy_show/timeline/colour_gradient.h"

#include <cstring>

namespace Zith {

using PropertyValue = CustomPreset::PropertyValue;

PropertyValue::PropertyValue()
{
    // Zeroing real covers the whole union because real is its largest member (three doubles and a
    // byte), so whichever member is read first sees zeros.
    std::memset(static_cast<void *>(&real), 0, sizeof real);
}

PropertyValue::PropertyValue(const PropertyValue &o) : number(o.number), type(o.type)
{
    // Copies the union byte for byte whatever the active type; the gradient is cloned so that each
    // value owns its own.
    std::memcpy(static_cast<void *>(&real), static_cast<const void *>(&o.real), sizeof real);
    if (o.m_gradient)
        m_gradient = std::make_unique<ColourGradient>(*o.m_gradient);
}

PropertyValue &PropertyValue::operator=(const PropertyValue &o)
{
    if (this == &o)
        return *this;
    // Drops this value's gradient first, so copying a value that has no gradient leaves none
    // behind.
    clean();
    number = o.number;
    type = o.type;
    std::memcpy(static_cast<void *>(&real), static_cast<const void *>(&o.real), sizeof real);
    if (o.m_gradient)
        m_gradient = std::make_unique<ColourGradient>(*o.m_gradient);
    return *this;
}

PropertyValue::~PropertyValue() = default;

void PropertyValue::clean()
{
    m_gradient.reset();
}

void PropertyValue::setGradient(std::unique_ptr<ColourGradient> gradient)
{
    m_gradient = std::move(gradient);
    type = GRADIENT;
}

bool PropertyValue::payloadEqual(const PropertyValue &o) const
{
    // Only the members of the active type are compared; both values already share that type.
    switch (type) {
    case BOOL: return boolValue == o.boolValue;
    case INTEGER:
        return integer.value == o.integer.value && integer.minimum == o.integer.minimum
               && integer.maximum == o.integer.maximum && integer.fourth == o.integer.fourth;
    case REAL:
        // Compared as numbers: a NaN equals nothing.
        return real.value == o.real.value && real.minimum == o.real.minimum
               && real.maximum == o.real.maximum && real.byte == o.real.byte;
    case COLOUR:
        return colour.red == o.colour.red && colour.green == o.colour.green
               && colour.blue == o.colour.blue;
    case GRADIENT:
        // Two missing gradients compare equal; one missing and one present do not.
        if (!m_gradient || !o.m_gradient)
            return !m_gradient && !o.m_gradient;
        return *m_gradient == *o.m_gradient;
    default: return false;
    }
}

bool PropertyValue::operator==(const PropertyValue &o) const
{
    if (number != o.number || type != o.type)
        return false;
    return payloadEqual(o);
}

bool PropertyValue::operator!=(const PropertyValue &o) const
{
    if (number != o.number || type != o.type)
        return true;
    // NONE and unknown types land here, so two default-constructed values are neither == nor !=.
    if (type > GRADIENT)
        return false;
    return !payloadEqual(o);
}

void loadCustomPresetPropertyValue(ShowStreamer &s, PropertyValue &value)
{
    // Frees any old gradient before the tag and the union are overwritten.
    value.clean();
    value.number = s.readU32();
    // The type is stored as 16 bits but held in 32.
    value.type = s.readU16();
    switch (value.type) {
    case PropertyValue::BOOL: value.boolValue = s.readBool(); break;
    case PropertyValue::INTEGER:
        value.integer.value = s.readI32();
        value.integer.minimum = s.readI32();
        value.integer.maximum = s.readI32();
        value.integer.fourth = s.readI32();
        break;
    case PropertyValue::REAL: {
        // Each double is stored as two 32-bit words, low word first; the words are joined and
        // copied bit for bit into the double.
        double *fields[3] = {&value.real.value, &value.real.minimum, &value.real.maximum};
        for (double *field : fields) {
            uint64_t low = s.readU32();
            uint64_t high = s.readU32();
            uint64_t bits = low | (high << 32);
            std::memcpy(field, &bits, sizeof bits);
        }
        value.real.byte = s.readU8();
        break;
    }
    case PropertyValue::COLOUR:
        value.colour.red = s.readU8();
        value.colour.green = s.readU8();
        value.colour.blue = s.readU8();
        break;
    case PropertyValue::GRADIENT: {
        // A fresh gradient is used because ColourGradient::load keeps points already present, so
        // loading into an old gradient would merge the two.
        auto gradient = std::make_unique<ColourGradient>();
        gradient->load(s);
        value.setGradient(std::move(gradient));
        break;
    }
    default:
        // Unknown kinds carry no payload.
        break;
    }
}

void loadCustomPresetProperties(ShowStreamer &s, CustomPreset::Properties &properties)
{
    // Each property takes at least its name's length, its number and its type.
    const uint32_t count = s.readCheckedCount(2 + 4 + 2);
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        s.readstring(name);
        // properties[name] creates the entry or reuses an existing one, so a later read of the
        // same name overwrites the earlier value.
        loadCustomPresetPropertyValue(s, properties[name]);
    }
}

void CustomPreset::load(ShowStreamer &s, ProgressHandler *)
{
    const uint16_t v = s.getVersion();
    // The fields follow in file order between the two magic checks.
    s.checkReadMagic(CUSTOMPRESET_START);
    setId(s.readU16());
    s.readutf8string(name);
    // The length is checked against the stream at one byte per entry before the buffer is sized.
    const uint32_t dataSize = s.readCheckedCount(1);
    data.resize(dataSize);
    if (dataSize)
        s.readBytes(data.data(), dataSize);
    s.readstring(script);
    // Presets carry property values from version 230.
    if (v >= 230)
        loadCustomPresetProperties(s, properties);
    // Read in every version, after the properties when they are present.
    value = s.readU32();
    s.checkReadMagic(CUSTOMPRESET_END);
}

} // namespace Zith
