/*
 * Implements the value types of showthing.h: comparison and text form of GlobalUniqueId,
 * construction, Latin-1 conversion and ordering of Utf8String, the packing of centisecond times
 * into 16 bits, and the id write of ShowThing. The time packing keeps short times exact and longer
 * ones coarser, in four ranges told apart by the top bits.
 */
#include "legacy_show/show/showthing.h"

#include "legacy_show/show/show_streamer.h"

#include <cstdio>
#include <cstring>

bool GlobalUniqueId::isNull() const
{
    return words[0] == 0 && words[1] == 0 && words[2] == 0 && words[3] == 0;
}

std::string GlobalUniqueId::toString() const
{
    char text[40];
    // Each word is printed as eight hex digits, so an id gives 35 characters plus the terminator,
    // which fits the 40-byte buffer.
    std::snprintf(text, sizeof text, "%08x-%08x-%08x-%08x", words[0], words[1], words[2], words[3]);
    return text;
}

bool GlobalUniqueId::operator==(const GlobalUniqueId &o) const
{
    return std::memcmp(words, o.words, sizeof words) == 0;
}

bool GlobalUniqueId::operator<(const GlobalUniqueId &o) const
{
    // Ids are ordered by raw bytes, which on a little-endian host differs from ordering by word
    // values.
    return std::memcmp(words, o.words, sizeof words) < 0;
}

namespace Zith {

Utf8String::Utf8String(const char *p, uint32_t length)
{
    // The all-ones default length means "measure with strlen"; a null pointer then gives an empty
    // string.
    if (length == 0xFFFFFFFFu)
        length = p ? static_cast<uint32_t>(std::strlen(p)) : 0;
    if (length)
        bytes.assign(p, length);
}

Utf8String Utf8String::fromLatin1(const char *latin1)
{
    Utf8String result;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(latin1); p && *p; ++p) {
        if (*p < 0x80) {
            result.push_back(static_cast<char>(*p));
        } else {
            // A byte from 0x80 up becomes two UTF-8 bytes; for example, 0xE9 gives 0xC3 0xA9.
            result.push_back(static_cast<char>(0xC0 | (*p >> 6)));
            result.push_back(static_cast<char>(0x80 | (*p & 0x3F)));
        }
    }
    return result;
}

void Utf8String::append(const char *s)
{
    if (s)
        bytes.append(s);
}

void Utf8String::assign(const char *s)
{
    clear();
    append(s);
}

bool Utf8String::operator<(const Utf8String &o) const
{
    // Signed bytes, the terminating zero byte included: a proper prefix orders before a
    // longer text that goes on with a byte of 1 to 127 but after one that goes on with a
    // byte of 128 to 255.
    const size_t n = std::min(bytes.size(), o.bytes.size());
    for (size_t i = 0; i <= n; ++i) {
        const signed char a = static_cast<signed char>(i < bytes.size() ? bytes[i] : '\0');
        const signed char b = static_cast<signed char>(i < o.bytes.size() ? o.bytes[i] : '\0');
        if (a != b)
            return a < b;
    }
    return bytes.size() < o.bytes.size();
}

uint16_t centisecsToTime16(int t)
{
    // Four ranges of falling resolution: 1, 10, 100 and 1000 centiseconds.
    if (t <= 8191)
        return static_cast<uint16_t>(t);
    // Example: 10000 lies past 8191, and 10000 - 8190 = 1810, which divided by 10 gives 181, so
    // the result is 0x2000 | 181 = 0x20B5. Decoding gives 181 * 10 + 8190 = 10000.
    if (t - 8190 <= 81919)
        return static_cast<uint16_t>(0x2000 | ((t - 8190) / 10));
    if (t - 90090 <= 1638399)
        return static_cast<uint16_t>(0x4000 | ((t - 90090) / 100));
    if (static_cast<int64_t>(t) - 1728090 <= 32767999)
        return static_cast<uint16_t>(0x8000 | ((t - 1728090) / 1000));
    return 0xFFFF;
}

int time16ToCentisecs(uint16_t v)
{
    // Decoding tests the bits from the top down, because a value in the 0x8000 range may also have
    // the 0x4000 and 0x2000 bits set.
    if (v & 0x8000)
        return (v & 0x7FFF) * 1000 + 1728090;
    if (v & 0x4000)
        return (v & 0x3FFF) * 100 + 90090;
    if (v & 0x2000)
        return (v & 0x1FFF) * 10 + 8190;
    return v & 0x1FFF;
}

void ShowThing::writeId(ShowStreamer &streamer) const
{
    streamer.writeU16(id);
    streamer.checkState();
}

} // namespace Zith
