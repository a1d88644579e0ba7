/*
 * Declares the small value types shared by version-1 records and the abstract record base.
 * GlobalUniqueId holds 16 bytes as four words that ShowStreamer reads and writes raw through
 * getData. Utf8String wraps a std::string of UTF-8 bytes with its own ordering. The MAGIC values
 * frame records so loads can check them with checkReadMagic, and time16 holds centisecond times
 * packed into 16 bits. ShowThing derives from sortvector_el, built with the record's id, and adds
 * the virtual load and id write that ShowVector and the records use.
 */
#pragma once

// Small value types of the version-1 show model and the base of every version-1 record.

#include "frelm_core/sortvector.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ProgressHandler;

class GlobalUniqueId
{
public:
    GlobalUniqueId() = default;
    GlobalUniqueId(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : words{w0, w1, w2, w3} {}

    static GlobalUniqueId createId() { return GlobalUniqueId(); }

    bool isNull() const;
    // These are the 16 bytes in the memory order of the four host words, which readguid and
    // writeguid copy directly.
    const uint8_t *getData() const { return reinterpret_cast<const uint8_t *>(words); }
    uint8_t *getData() { return reinterpret_cast<uint8_t *>(words); }
    static constexpr uint32_t getDataSize() { return 16; }
    std::string toString() const;
    // There is no bounds check: i must be 0 to 3.
    uint32_t word(int i) const { return words[i]; }

    bool operator==(const GlobalUniqueId &o) const;
    bool operator!=(const GlobalUniqueId &o) const { return !(*this == o); }
    bool operator<(const GlobalUniqueId &o) const;

private:
    // Zero-initialised, so a default-constructed id is null by isNull.
    uint32_t words[4] = {0, 0, 0, 0};
};

namespace Zith {

class ShowStreamer;

// Record markers: before file version 17 the families framed their records with words of two
// equal bytes; from version 17 with the pairs N, N+1 from 258 on.
enum MAGIC : uint16_t {
    // Each old marker repeats one byte, so its value is the same in either byte order.
    FUNCTION_START_OLD = 0x0101,
    FUNCTION_END_OLD = 0x0202,
    PATCH_START_OLD = 0x0505,
    PATCH_END_OLD = 0x0606,
    PARAMETER_START_OLD = 0x0707,
    PARAMETER_END_OLD = 0x0808,
    PARAMRANGE_START_OLD = 0x0909,
    PARAMRANGE_END_OLD = 0x0A0A,
    FIXTURE_START_OLD = 0x0B0B,
    FIXTURE_END_OLD = 0x0C0C,
    LKEL_START_OLD = 0x0D0D,
    LKEL_END_OLD = 0x0E0E,
    LOOK_START_OLD = 0x0F0F,
    LOOK_END_OLD = 0x1010,
    PATCHPOINTDATA_START_OLD = 0x3030,
    PATCHPOINTDATA_END_OLD = 0x4040,
    SHAREDSHOWDATA_START_OLD = 0x5050,
    SHAREDSHOWDATA_END_OLD = 0x6060,
    FIXTUREGUIDATA_START_OLD = 0x7070,
    FIXTUREGUIDATA_END_OLD = 0x8080,
    FIXTUREELEMENT_START_OLD = 0xB0B0,
    FIXTUREELEMENT_END_OLD = 0xC0C0,
    REFERENCEGROUP_START_OLD = 0xD0D0,
    REFERENCEGROUP_END_OLD = 0xE0E0,
    PALETTE_START_OLD = 0xF0F0,
    PALETTE_END_OLD = 0x1111,
    PIXELMATRIX_START_OLD = 0x1212,
    PIXELMATRIX_END_OLD = 0x1313,
    TRIGGER_START_OLD = 0x1616,
    TRIGGER_END_OLD = 0x1717,
    MEDIACLIP_START_OLD = 0x1818,
    MEDIACLIP_END_OLD = 0x1919,

    // These values are compared with the 16-bit word checkReadMagic reads, so they must keep their
    // numbers for existing files to load.
    FUNCTION_START = 258,
    FUNCTION_END = 259,
    PATCHRECORD_START = 262,
    PATCHRECORD_END = 263,
    PARAMETER_START = 264,
    PARAMETER_END = 265,
    PARAMRANGE_START = 266,
    PARAMRANGE_END = 267,
    FIXTURE_START = 268,
    FIXTURE_END = 269,
    LKEL_START = 270,
    LKEL_END = 271,
    LOOK_START = 272,
    LOOK_END = 273,
    PATCHPOINTDATA_START = 274,
    PATCHPOINTDATA_END = 275,
    SHAREDSHOWDATA_START = 276,
    SHAREDSHOWDATA_END = 277,
    FIXTUREGUIDATA_START = 278,
    FIXTUREGUIDATA_END = 279,
    FIXTUREELEMENT_START = 282,
    FIXTUREELEMENT_END = 283,
    REFERENCEGROUP_START = 284,
    REFERENCEGROUP_END = 285,
    PALETTE_START = 286,
    PALETTE_END = 287,
    PIXELMATRIX_START = 288,
    PIXELMATRIX_END = 289,
    TRIGGER_START = 292,
    TRIGGER_END = 293,
    MEDIACLIP_START = 294,
    MEDIACLIP_END = 295,
    DALIINTERFACE_START = 296,
    DALIINTERFACE_END = 297,
    DALIFIXTURE_START = 298,
    DALIFIXTURE_END = 299,
    DALISCENE_START = 300,
    DALISCENE_END = 300,
    DALIGROUP_START = 302,
    DALIGROUP_END = 303,
    OUTPUTNODE_START = 306,
    OUTPUTNODE_END = 307,
    UNIVERSEPATCHRECORD_START = 308,
    UNIVERSEPATCHRECORD_END = 309,
    KINETPATCHRECORD_START = 310,
    KINETPATCHRECORD_END = 310,
    VIDEOCLIP_START = 312,
    VIDEOCLIP_END = 313,
    NDY_START = 314,
    NDY_END = 315,
    FONTDATA_START = 316,
    FONTDATA_END = 317,
    NDYCLIP_START = 318,
    NDYCLIP_END = 319,
    CUSTOMPRESET_START = 320,
    CUSTOMPRESET_END = 321,
    DYNAMICTEXTPRESET_START = 322,
    DYNAMICTEXTPRESET_END = 323,
    TEXTSLOT_START = 324,
    TEXTSLOT_END = 325,
    MEDIASLOT_START = 326,
    MEDIASLOT_END = 326,
    NDYRESOURCE_START = 328,
    NDYRESOURCE_END = 329,
    NDYVIDEORESOURCE_START = 330,
    NDYVIDEORESOURCE_END = 331,
    NDYAUDIORESOURCE_START = 332,
    NDYAUDIORESOURCE_END = 333,
    LUMALIVEPATCHRECORD_START = 334,
    LUMALIVEPATCHRECORD_END = 334,
    // WNBConfiguration::load checks these before the id and after the trailing value.
    WNBCONFIGURATION_START = 336,
    WNBCONFIGURATION_END = 337,
};

// UTF-8 text held as bytes that always end with one zero byte.
class Utf8String
{
public:
    // Most names are short: a string keeps them without a heap block of their own.
    Utf8String() = default;
    // Not explicit, so a const char * converts to Utf8String implicitly, as when a literal is
    // passed.
    Utf8String(const char *p, uint32_t length = 0xFFFFFFFFu);
    // The bytes are taken as given, without any check that they are UTF-8.
    explicit Utf8String(std::string s) : bytes(std::move(s)) {}

    // Stops at the first zero byte; a null pointer gives an empty string.
    static Utf8String fromLatin1(const char *latin1);

    void push_back(char c) { bytes.push_back(c); }
    void append(const char *s);
    void assign(const char *s);
    void clear() { bytes.clear(); }
    void reserve(size_t n) { bytes.reserve(n); }

    const char *c_str() const { return bytes.c_str(); }
    size_t size() const { return bytes.size(); }
    bool empty() const { return bytes.empty(); }
    // Returns a copy of the bytes.
    std::string toStdString() const { return bytes; }

    bool operator<(const Utf8String &o) const;
    bool operator==(const Utf8String &o) const { return bytes == o.bytes; }
    bool operator!=(const Utf8String &o) const { return bytes != o.bytes; }

private:
    std::string bytes; // without the terminating zero byte, which the string keeps itself
};

using time16 = uint16_t;
// Values past the last range give 0xFFFF.
uint16_t centisecsToTime16(int centiseconds);
// Exact only in the first range; for example, 10005 packs to 0x20B5, the same as 10000, and
// decodes to 10000.
int time16ToCentisecs(uint16_t value);

// Base of every version-1 record kept in a ShowVector; the id is the record's key there.
class ShowThing : public sortvector_el
{
public:
    ShowThing() = default;
    // The id goes to sortvector_el; ShowVector inserts each record under the value getId returns.
    explicit ShowThing(uint16_t id) : sortvector_el(id) {}

    // Reads the record, its id included; progress may be null.
    virtual void load(ShowStreamer &streamer, ProgressHandler *progress) = 0;
    // Writes only the 16-bit id, then checks the stream state.
    virtual void writeId(ShowStreamer &streamer) const;
};

} // namespace Zith
