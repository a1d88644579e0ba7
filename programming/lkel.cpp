/*
 * Reads and writes the fields of a look element packed in m_words, whose layout depends on its
 * type. The wide-size types spread the effect size over the fields other types use for the shot
 * count and the exponent, so they report no shot count or offset and their period is unscaled.
 * Other types keep period, offset and active time as mantissas sharing one decimal exponent chosen
 * by setFxPeriod. save and load stream each layout in the same order, and load converts layouts
 * written by older versions.
 */
#include "programming/lkel.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "frelm_core/logging.h"
#include "frelm_core/stream.h"

namespace {

const char *const SourceName = "programming/lkel";

// A mantissa times 10 to the exponent; a damaged exponent cannot overflow the result.
std::int32_t scaled(std::uint32_t mantissa, std::uint32_t exponent)
{
    // Multiplies in 64 bits and caps at the int32 maximum: mantissa 4095 with exponent 3 gives
    // 4095000; with exponent 6 it would be 4095000000 and becomes 2147483647.
    std::int64_t value = mantissa;
    for (std::uint32_t i = 0; i < exponent; ++i)
        value *= 10;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

std::uint32_t clampedMantissa(std::int32_t value)
{
    // Negative values become 0 and values above MaxMantissa become MaxMantissa.
    return static_cast<std::uint32_t>(std::clamp<std::int32_t>(value, 0, Lkel::MaxMantissa));
}

} // namespace

bool Lkel::operator==(const Lkel &other) const
{
    return std::memcmp(m_words, other.m_words, sizeof m_words) == 0
           && m_reserved == other.m_reserved && m_fade == other.m_fade && m_delay == other.m_delay;
}

bool Lkel::hasWideSize() const
{
    const std::uint32_t type = getType();
    return type == WideSizeType || type == WideSizeType2;
}

bool Lkel::hasNoOffset() const
{
    return getType() == FourByteType || hasWideSize();
}

std::uint32_t Lkel::getValue() const
{
    const std::uint32_t type = getType();
    // These four types hold an id, not a value, and are read through their own accessors; asking
    // for a value traps.
    if (type == LKEL_REFERENCE || type == LKEL_FRAME_REF || type == LKEL_SEQUENCE_REF
        || type == LKEL_FLICKER_COLOUR) {
        _gFatalError("Trap: 'getType() == LKEL_REFERENCE || getType() == LKEL_FRAME_REF || "
                     "getType() == LKEL_SEQUENCE_REF || getType() == LKEL_FLICKER_COLOUR' is TRUE",
                     19, SourceName);
    }
    return getRawValue();
}

std::uint32_t Lkel::getReference() const
{
    if (getType() != LKEL_REFERENCE)
        _gFatalError("Assert: 'getType() == LKEL_REFERENCE' is FALSE", 27, SourceName);
    return getRawValue();
}

std::uint32_t Lkel::getFrameRef() const
{
    if (getType() != LKEL_FRAME_REF)
        _gFatalError("Assert: 'getType() == LKEL_FRAME_REF' is FALSE", 35, SourceName);
    return getRawValue();
}

std::uint32_t Lkel::getSequenceRef() const
{
    if (getType() != LKEL_SEQUENCE_REF && getType() != LKEL_FLICKER_COLOUR) {
        _gFatalError(
            "Assert: 'getType() == LKEL_SEQUENCE_REF || getType() == LKEL_FLICKER_COLOUR' is FALSE",
            43, SourceName);
    }
    return getRawValue();
}

std::uint32_t Lkel::getFxSize() const
{
    if (hasWideSize())
        return bits(2, 16, 4) | (bits(2, 5, 3) << 4) | (bits(2, 13, 3) << 7);
    return bits(3, 0, 8);
}

std::int32_t Lkel::getFxPeriod() const
{
    const std::uint32_t mantissa = bits(2, 20, 12);
    // For wide sizes the exponent field holds size bit 7, so the period is the bare mantissa.
    return hasWideSize() ? std::int32_t(mantissa) : scaled(mantissa, getExponent());
}

std::int32_t Lkel::getFxOffset() const
{
    return hasNoOffset() ? 0 : scaled(bits(3, 8, 12), getExponent());
}

std::int32_t Lkel::getFxActive() const
{
    const std::uint32_t type = getType();
    // FourByteType reads its active time from the period field; sequences keep it unscaled; other
    // types scale it.
    if (type == FourByteType)
        return scaled(bits(2, 20, 12), getExponent());
    if (hasWideSize())
        return std::int32_t(bits(2, 20, 12));
    if (type == LKEL_SEQUENCE_REF)
        return std::int32_t(bits(3, 20, 12));
    return scaled(bits(3, 20, 12), getExponent());
}

std::uint32_t Lkel::getFxNshots() const
{
    return hasNoOffset() ? 0 : bits(2, 5, 3);
}

std::uint32_t Lkel::getFxStyle() const
{
    return hasNoOffset() ? 0 : bits(1, 12, 4);
}

std::uint32_t Lkel::getFxTable() const
{
    return hasWideSize() ? 0 : bits(2, 8, 5);
}

void Lkel::setFxSize(std::uint8_t size)
{
    if (hasWideSize()) {
        setBits(2, 16, 4, size & 0x0F);
        setBits(2, 5, 3, (size >> 4) & 0x07);
        // Size is 8 bits, so only its bit 7 goes into the exponent field.
        setBits(2, 13, 3, (size >> 7) & 0x01);
    } else {
        setBits(3, 0, 8, size);
    }
}

void Lkel::setFxPeriod(std::int32_t period, std::int32_t offset, std::int32_t active)
{
    // Times below zero come from callers that subtract a fade from a step; they mean "none".
    period = std::max(period, 0);
    offset = std::max(offset, 0);
    active = std::max(active, 0);

    const std::uint32_t type = getType();
    if (hasWideSize()) {
        // The exponent bits hold part of the size here, so the period cannot be scaled.
        setBits(2, 20, 12, clampedMantissa(period));
        return;
    }

    std::uint32_t exponent = 0;
    // These types keep only the period; each division drops a last digit that scaling does not
    // restore: 12345 divided once is stored as 1234 and reads back as 12340.
    if (type == FourByteType || type == ReleaseType) {
        while (period > std::int32_t(MaxMantissa)) {
            period /= 10;
            ++exponent;
        }
        setBits(2, 13, 3, exponent);
        setBits(2, 20, 12, std::uint32_t(period));
        return;
    }

    // A sequence's active time is a raw 12-bit value that does not share the exponent.
    const bool activeScales = type != LKEL_SEQUENCE_REF;
    std::int32_t largest = std::max(period, offset);
    if (activeScales)
        largest = std::max(largest, active);
    // largest is divided with the others, so the loop stops when every scaled time fits; offset
    // and active lose digits too, offset 1234 reading back as 1230 after one division.
    while (largest > std::int32_t(MaxMantissa)) {
        largest /= 10;
        period /= 10;
        offset /= 10;
        if (activeScales)
            active /= 10;
        ++exponent;
    }
    setBits(2, 13, 3, exponent);
    setBits(2, 20, 12, std::uint32_t(period));
    setBits(3, 8, 12, std::uint32_t(offset));
    // A sequence's active time is never divided, so it is clamped instead.
    setBits(3, 20, 12, clampedMantissa(active));
}

void Lkel::save(OutStream &out) const
{
    const std::uint32_t type = getType();
    // A fixed head of id, function, release id, type, raw value, crossfade path, flags and table
    // field, then one of three layouts chosen by type; load reads the same order.
    out << std::uint16_t(getFixElId()) << std::uint8_t(getFunction())
        << std::uint16_t(getReleaseId()) << std::uint8_t(type) << std::uint16_t(getRawValue())
        << std::uint8_t(getCrossfadePath()) << std::uint8_t(getFlags())
        << std::uint8_t(bits(2, 8, 5));
    if (type == VideoType || hasWideSize()) {
        out << std::uint16_t(bits(2, 20, 12)) << std::uint16_t(getWord3Half(0))
            << std::uint16_t(getWord3Half(1));
    } else if (type == FourByteType) {
        out << std::uint16_t(bits(2, 20, 12));
        for (unsigned i = 0; i < 4; ++i)
            out << std::uint8_t(getWord3Byte(i));
    } else {
        out << std::uint8_t(bits(3, 0, 8)) << std::uint16_t(bits(2, 20, 12))
            << std::uint16_t(bits(3, 8, 12)) << std::uint16_t(bits(3, 20, 12));
    }
    // Raw fields are written, not the getters, so the size bits that wide types keep in the shot
    // and exponent fields survive.
    out << std::uint8_t(getExponent()) << std::uint8_t(bits(2, 5, 3))
        << std::uint8_t(bits(1, 12, 4)) << std::uint8_t(getExtraNibble()) << m_fade << m_delay;
}

void Lkel::load(InStream &in)
{
    std::uint16_t fixElId = 0, releaseId = 0, value = 0, period = 0;
    std::uint8_t function = 0, type = 0, crossfadePath = 0, flags = 0, table = 0;
    in >> fixElId >> function >> releaseId >> type >> value >> crossfadePath >> flags >> table;
    setFixElId(fixElId);
    setFunction(function);
    setReleaseId(releaseId);
    // The type is set before the layout branch because hasWideSize reads it from the words.
    setType(type);
    setValue(value);
    setCrossfadePath(crossfadePath);
    setFlags(flags);
    setFxTable(table);

    // From here type is the value the element holds, the same one save tested.
    type = std::uint8_t(getType());
    std::uint8_t size = 0;
    if (type == VideoType || hasWideSize()) {
        std::uint16_t low = 0, high = 0;
        in >> period >> low >> high;
        setWord3Half(0, low);
        setWord3Half(1, high);
    } else if (type == FourByteType) {
        in >> period;
        for (unsigned i = 0; i < 4; ++i) {
            std::uint8_t byte = 0;
            in >> byte;
            setWord3Byte(i, byte);
        }
    } else {
        std::uint16_t offset = 0, active = 0;
        in >> size >> period >> offset >> active;
        setBits(3, 8, 12, offset);
        setBits(3, 20, 12, active);
    }
    setBits(2, 20, 12, period);

    std::uint8_t exponent = 0, shots = 0, style = 0, extra = 0;
    in >> exponent >> shots >> style;
    setBits(2, 13, 3, exponent);
    setFxNshots(shots);
    setFxStyle(style);
    // The extra nibble has been stored since version 57 (version 62 wrote the old layout).
    if (in.version >= 57 && in.version != 62) {
        in >> extra;
        setExtraNibble(extra);
    } else if (type == FourByteType) {
        // Type 6 once kept its effect fields in the value.
        setFxStyle(value & 0x0F);
        setFxNshots((value >> 4) & 0x07);
        setFxTable((value >> 7) & 0x1F);
        setExtraNibble((value >> 12) & 0x0F);
        setValue(255);
    } else {
        setExtraNibble(0);
    }
    in >> m_fade >> m_delay;

    // Up to version 145 a release element stored its size and delay in each other's place.
    if (in.version <= 145 && type == ReleaseType) {
        // A stored delay of 300 and size of 20 become delay 20 and size 255, the size byte capping
        // the old delay.
        const std::uint16_t storedDelay = m_delay;
        m_delay = size;
        size = std::uint8_t(std::min<std::uint16_t>(storedDelay, 255));
    }
    // Only the third layout has a size byte; the others keep the word-3 data read above.
    if (!(type == VideoType || hasWideSize() || type == FourByteType))
        setBits(3, 0, 8, size);
}
