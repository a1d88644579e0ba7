#pragma once

// Writer of version-1 show files for tests. The product never writes version 1; this writer
// follows the file layout field by field so that the reader can be checked against it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace V1Test {

constexpr uint32_t genericMagic = 0x0068747Au; // "zth" and a zero byte
constexpr uint16_t headerMarker = 0xFF33;

// Little-endian byte builder that knows the file version, because counts and string lengths
// change width at version 98 and texts change form at version 10.
class ShowBytes
{
public:
    explicit ShowBytes(uint16_t version) : m_version(version) {}

    uint16_t version() const { return m_version; }
    const std::string &data() const { return m_data; }
    size_t size() const { return m_data.size(); }

    ShowBytes &u8(uint8_t v);
    ShowBytes &u16(uint16_t v);
    ShowBytes &u32(uint32_t v);
    ShowBytes &i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    ShowBytes &f32(float v);
    ShowBytes &boolean(bool v) { return u8(v ? 1 : 0); }
    ShowBytes &raw(const std::string &bytes);
    ShowBytes &zeros(size_t n) { return raw(std::string(n, '\0')); }
    // A count of a map, set, list or string: u16 up to version 97, u32 from 98.
    ShowBytes &count(uint32_t n);
    // Byte string: count and bytes.
    ShowBytes &str(const std::string &s);
    // Wide string: count and one 32-bit code per character.
    ShowBytes &wstr(const std::u32string &s);
    // UTF-8 text: a wide string up to version 9, a counted byte run from version 10.
    ShowBytes &utf8(const std::string &s);
    ShowBytes &guid(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3);
    ShowBytes &marker(uint16_t m) { return u16(m); }
    // The start or end marker of a family: the old word below version 17, the new one after.
    ShowBytes &marker(uint16_t before17, uint16_t from17)
    {
        return u16(m_version < 17 ? before17 : from17);
    }

private:
    uint16_t m_version;
    std::string m_data;
};

struct ShowHeader
{
    uint16_t firstMarker = headerMarker;
    uint32_t magic = genericMagic;
    uint16_t secondMarker = headerMarker;
    uint8_t creatorMajor = 4;
    uint8_t creatorMinor = 2;
    uint8_t creatorBuild = 7;
    std::string name = "test show";
};

struct LatLongValue
{
    uint8_t degrees = 0, minutes = 0, hemisphere = 0;
};

// Field values of the shared show data block; written in the layout of the file's version.
struct SharedShowDataValues
{
    std::string text1, text2, text3;
    LatLongValue latitude, longitude;
    uint16_t timeZoneField = 0; // as stored: quarter hours from 48, hours from 24 to 47
    float timeZoneFloat = 0;    // versions 15 to 23
    uint8_t daylightSaving[6] = {0, 1, 0, 0, 1, 0};
    uint32_t defaultControllerNumber = 0xFFFFFFFFu;
    std::string dataBytes;
    std::string imagePath;
    uint32_t layoutWidth = 800, layoutHeight = 600;
    uint8_t layoutColour[3] = {255, 255, 255};
    uint32_t auxSetting = 20; // written as one byte where the layout has a byte
    bool layoutFlag = false;
    uint16_t layoutValue = 24;
    bool secondFlag = false;
    uint8_t colourA[3] = {255, 0, 0};
    uint8_t colourB[3] = {0, 0, 255};
    std::vector<std::vector<uint8_t>> colours;
    std::string webAccessText;
    // per map: (key, first value, second value)
    std::vector<std::vector<std::vector<uint32_t>>> valueMaps;
    std::vector<uint32_t> values;
};

struct FunctionValues
{
    uint16_t id;
    std::string name;
    uint32_t kindMask;
};

// One block of a show file as written, for tests that cut a file at block boundaries.
struct Boundary
{
    std::string block;
    size_t offset; // end of the block
};

class V1ShowWriter
{
public:
    explicit V1ShowWriter(uint16_t version) : m_bytes(version) {}

    ShowBytes &bytes() { return m_bytes; }
    uint16_t version() const { return m_bytes.version(); }
    const std::string &data() const { return m_bytes.data(); }
    const std::vector<Boundary> &boundaries() const { return m_boundaries; }
    void mark(const std::string &block) { m_boundaries.push_back({block, m_bytes.size()}); }

    // Marker, magic, marker and the version word.
    void fileHeader(const ShowHeader &h = ShowHeader());
    // Creator, ignored bytes and name, by version.
    void showHeader(const ShowHeader &h = ShowHeader());
    void showBaseBlock();
    void functionBlock(const std::vector<FunctionValues> &functions = {});
    void functionRecord(const FunctionValues &f);
    void outputNodeComponent();
    void expansionModuleComponent();
    void fixtureElementComponent();
    void sharedShowData(const SharedShowDataValues &d = SharedShowDataValues());
    void emptyVectorBlock(const std::string &name);
    void groupFixelCacheBlock();
    void daliComponent();
    void customWebInterfaceComponent(const std::string &webText = std::string());
    void qenComponent();
    void dynamicTextComponent();
    void showIdentity(uint32_t w0 = 0, uint32_t w1 = 0, uint32_t w2 = 0, uint32_t w3 = 0);
    void ndyComponent();
    void usageTracker();
    void timelineShowProperties();
    void trailer(uint32_t value1 = 0, uint32_t value2 = 0);

    // Every block after the show header, each empty, in file order.
    void emptyShowBody(const SharedShowDataValues &shared = SharedShowDataValues());
    // A whole empty show: file header, show header and body.
    static V1ShowWriter emptyShow(uint16_t version, const ShowHeader &h = ShowHeader(),
                                  const SharedShowDataValues &shared = SharedShowDataValues());
    // The bytes of the empty show of the version with the named blocks (as boundaries() names
    // them) replaced by the given bytes.
    static std::string emptyShowWith(uint16_t version,
                                     const std::map<std::string, std::string> &blocks);

private:
    void emptyDaliSchedule();
    ShowBytes m_bytes;
    std::vector<Boundary> m_boundaries;
};

// Writes bytes to a file; false when it cannot be written.
bool writeFile(const std::string &path, const std::string &bytes);
// Hex text ("33 ff 7a 68") to bytes; blanks are ignored.
std::string fromHex(const std::string &hex);
// Empty when equal, else the first differing offset with both bytes.
std::string firstDifference(const std::string &expected, const std::string &actual);

} // namespace V1Test
