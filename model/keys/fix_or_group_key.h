#pragma once

#include <array>
#include <cstdint>

class InStream;
class OutStream;

// The eight-byte key of a programming target (a fixture, a fixture element, a group, a pixel
// matrix, a pixture and so on). Groups, timeline elements, triggers, I/O modules, the name
// services and the usage bookkeeping all share it, so its byte layout is fixed:
//
//   byte 0    type
//   byte 1-2  primary id, high byte first
//   byte 3    secondary byte (element id high byte, DALI group, patch point, content
//             target, composition id, pixture number bits 16-23)
//   byte 4    element id low byte, content target instance, pixture number bits 8-15
//   byte 5    pixture number bits 0-7
//   byte 6    patch point of a pixture key
//   byte 7    zero
//
// The all-zero key means no target. Keys compare and order as the unsigned 64-bit value of
// their bytes read little-endian (byte 0 least significant), which is also their stream form.
class FixOrGroupKey
{
public:
    enum Type : std::uint8_t {
        None = 0,
        FixtureKey = 1,
        FixtureElementKey = 2,
        GroupKey = 3,
        PixelMatrixKey = 4,
        ScenesKey = 5,
        DaliInterfaceKey = 6,
        DaliFixtureKey = 7,
        DaliGroupKey = 8,
        FixturePatchPointKey = 9,
        ControllerKey = 10,
        PixtureKey = 11,
        CompositionKey = 12,
        ContentTargetKey = 13,
        ContentTargetInstanceKey = 14,
        MasksKey = 15,
        ContentMaskKey = 16,
        AllFixturesKey = 17,
        PixturePatchPointKey = 18,
    };

    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    static std::uint32_t _getClassTag() { return 127; }

    FixOrGroupKey() = default;
    explicit FixOrGroupKey(std::uint64_t value) { setValue(value); }

    // Keys of each type, with their fields in place.
    static FixOrGroupKey fixture(std::uint16_t fixtureId);
    static FixOrGroupKey fixtureElement(std::uint16_t fixtureId, std::uint16_t elementId);
    static FixOrGroupKey group(std::uint16_t groupId);
    static FixOrGroupKey pixelMatrix(std::uint16_t pixelMatrixId);
    static FixOrGroupKey scenes(std::uint16_t number);
    static FixOrGroupKey daliInterface(std::uint16_t interfaceId);
    static FixOrGroupKey daliFixture(std::uint16_t fixtureId);
    static FixOrGroupKey daliGroup(std::uint16_t interfaceId, std::uint8_t groupNumber);
    static FixOrGroupKey fixturePatchPoint(std::uint16_t fixtureId, std::uint8_t patchPoint);
    static FixOrGroupKey controller(std::uint16_t controllerId);
    static FixOrGroupKey pixture(std::uint16_t containerId, std::uint32_t pixtureNumber);
    static FixOrGroupKey composition(std::uint16_t compositionId);
    static FixOrGroupKey contentTarget(std::uint16_t controllerId, std::uint8_t target);
    static FixOrGroupKey contentTargetInstance(std::uint16_t controllerId,
                                               std::uint8_t compositionId, std::uint8_t instance);
    static FixOrGroupKey masks(std::uint16_t controllerId);
    static FixOrGroupKey contentMask(std::uint16_t contentMaskId);
    static FixOrGroupKey allFixtures();
    static FixOrGroupKey pixturePatchPoint(std::uint16_t containerId, std::uint32_t pixtureNumber,
                                           std::uint8_t patchPoint);

    std::uint8_t getType() const { return m_bytes[0]; }
    bool isNull() const { return m_bytes[0] == None; }
    // The 16-bit number of bytes 1-2, whatever the type.
    std::uint16_t getNumber() const
    {
        return static_cast<std::uint16_t>((m_bytes[1] << 8) | m_bytes[2]);
    }

    std::uint8_t byte(int index) const { return m_bytes[static_cast<std::size_t>(index)]; }
    void setByte(int index, std::uint8_t value)
    {
        m_bytes[static_cast<std::size_t>(index)] = value;
    }
    const std::array<std::uint8_t, 8> &bytes() const { return m_bytes; }

    std::uint64_t value() const;
    void setValue(std::uint64_t value);

    // Field reads: a field is read only from the types that carry it; any other type answers
    // 0xFFFFFFFF (or the stated default).
    std::uint32_t getFixtureId() const;          // types 1, 2, 9
    std::uint32_t getFixtureElementId() const;   // type 2
    std::uint32_t getGroupId() const;            // type 3
    std::uint32_t getPixelMatrixId() const;      // type 4
    std::uint32_t getSceneRow() const;           // type 5
    std::uint32_t getDaliInterfaceId() const;    // types 6, 8
    std::uint32_t getDaliFixtureId() const;      // type 7
    std::uint32_t getDaliGroupNumber() const;    // type 8
    std::uint32_t getControllerId() const;       // types 10, 13, 14, 15
    std::uint32_t getPixtureContainerId() const; // types 11, 18
    std::uint32_t getPixtureNumber() const;      // types 11, 18
    std::uint32_t getCompositionId() const;      // types 12 (bytes 1-2), 14 (byte 3)
    std::uint32_t getContentMaskId() const;      // type 16
    // 0 for a controller key, byte 3 of a content-target key, the high four bits of byte 4 of a
    // content-target-instance key, 4 for every other type.
    std::uint32_t getContentTarget() const;
    // Byte 4 of a content-target-instance key, 255 for every other type.
    std::uint32_t getContentTargetInstance() const;
    // Byte 3 of a fixture patch-point key, byte 6 of a pixture patch-point key, 256 otherwise.
    std::uint32_t getPatchPoint() const;

    // Archives of version 36 and older kept the fixture id of a DALI-fixture key in bytes 3-4;
    // moves it to bytes 1-2. Other types are left alone.
    void upgradeLegacyDaliFixtureKey();

    // The stream body: the key as one u64 (framing by tag 127 comes from the stream layout).
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const FixOrGroupKey &other) const { return m_bytes == other.m_bytes; }
    bool operator!=(const FixOrGroupKey &other) const { return m_bytes != other.m_bytes; }
    bool operator<(const FixOrGroupKey &other) const { return value() < other.value(); }

private:
    void setNumber(std::uint16_t number)
    {
        m_bytes[1] = static_cast<std::uint8_t>(number >> 8);
        m_bytes[2] = static_cast<std::uint8_t>(number);
    }
    static FixOrGroupKey ofType(std::uint8_t type, std::uint16_t number);
    std::uint32_t pixtureNumberBytes() const
    {
        return (std::uint32_t(m_bytes[3]) << 16) | (std::uint32_t(m_bytes[4]) << 8) | m_bytes[5];
    }

    std::array<std::uint8_t, 8> m_bytes{};
};
