/*
 * Builds, reads and streams an eight-byte key that names one of many sorts of target. Each factory
 * writes the sort into byte 0, passes its main id to setNumber, and packs any extra fields into
 * bytes 3 to 6. Each getter checks the sort byte and returns its field, or a fallback for keys of
 * other sorts. value and setValue treat the bytes as a 64-bit integer with byte 0 lowest, and that
 * integer is the key's streamed form.
 */
#include "model/keys/fix_or_group_key.h"

#include "frelm_core/stream.h"

FixOrGroupKey FixOrGroupKey::ofType(std::uint8_t type, std::uint16_t number)
{
    FixOrGroupKey key;
    // Byte 0 holds the sort; every getter branches on it.
    key.m_bytes[0] = type;
    key.setNumber(number);
    return key;
}

FixOrGroupKey FixOrGroupKey::fixture(std::uint16_t fixtureId)
{
    return ofType(FixtureKey, fixtureId);
}

FixOrGroupKey FixOrGroupKey::fixtureElement(std::uint16_t fixtureId, std::uint16_t elementId)
{
    FixOrGroupKey key = ofType(FixtureElementKey, fixtureId);
    // The element id goes into byte 3 (high) and byte 4 (low); for example, 0x0102 gives byte 3 =
    // 1 and byte 4 = 2, and getFixtureElementId joins them back.
    key.m_bytes[3] = static_cast<std::uint8_t>(elementId >> 8);
    key.m_bytes[4] = static_cast<std::uint8_t>(elementId);
    return key;
}

FixOrGroupKey FixOrGroupKey::group(std::uint16_t groupId)
{
    return ofType(GroupKey, groupId);
}

FixOrGroupKey FixOrGroupKey::pixelMatrix(std::uint16_t pixelMatrixId)
{
    return ofType(PixelMatrixKey, pixelMatrixId);
}

FixOrGroupKey FixOrGroupKey::scenes(std::uint16_t number)
{
    return ofType(ScenesKey, number);
}

FixOrGroupKey FixOrGroupKey::daliInterface(std::uint16_t interfaceId)
{
    return ofType(DaliInterfaceKey, interfaceId);
}

FixOrGroupKey FixOrGroupKey::daliFixture(std::uint16_t fixtureId)
{
    return ofType(DaliFixtureKey, fixtureId);
}

FixOrGroupKey FixOrGroupKey::daliGroup(std::uint16_t interfaceId, std::uint8_t groupNumber)
{
    FixOrGroupKey key = ofType(DaliGroupKey, interfaceId);
    key.m_bytes[3] = groupNumber;
    return key;
}

FixOrGroupKey FixOrGroupKey::fixturePatchPoint(std::uint16_t fixtureId, std::uint8_t patchPoint)
{
    FixOrGroupKey key = ofType(FixturePatchPointKey, fixtureId);
    key.m_bytes[3] = patchPoint;
    return key;
}

FixOrGroupKey FixOrGroupKey::controller(std::uint16_t controllerId)
{
    return ofType(ControllerKey, controllerId);
}

FixOrGroupKey FixOrGroupKey::pixture(std::uint16_t containerId, std::uint32_t pixtureNumber)
{
    FixOrGroupKey key = ofType(PixtureKey, containerId);
    // Only the low 24 bits are kept, high byte first; 0x012345 gives bytes 3, 4 and 5 = 0x01,
    // 0x23, 0x45, and any higher bits are dropped.
    key.m_bytes[3] = static_cast<std::uint8_t>(pixtureNumber >> 16);
    key.m_bytes[4] = static_cast<std::uint8_t>(pixtureNumber >> 8);
    key.m_bytes[5] = static_cast<std::uint8_t>(pixtureNumber);
    return key;
}

FixOrGroupKey FixOrGroupKey::composition(std::uint16_t compositionId)
{
    return ofType(CompositionKey, compositionId);
}

FixOrGroupKey FixOrGroupKey::contentTarget(std::uint16_t controllerId, std::uint8_t target)
{
    FixOrGroupKey key = ofType(ContentTargetKey, controllerId);
    key.m_bytes[3] = target;
    return key;
}

FixOrGroupKey FixOrGroupKey::contentTargetInstance(std::uint16_t controllerId,
                                                   std::uint8_t compositionId,
                                                   std::uint8_t instance)
{
    FixOrGroupKey key = ofType(ContentTargetInstanceKey, controllerId);
    key.m_bytes[3] = compositionId;
    key.m_bytes[4] = instance;
    return key;
}

FixOrGroupKey FixOrGroupKey::masks(std::uint16_t controllerId)
{
    return ofType(MasksKey, controllerId);
}

FixOrGroupKey FixOrGroupKey::contentMask(std::uint16_t contentMaskId)
{
    return ofType(ContentMaskKey, contentMaskId);
}

FixOrGroupKey FixOrGroupKey::allFixtures()
{
    return ofType(AllFixturesKey, 0);
}

FixOrGroupKey FixOrGroupKey::pixturePatchPoint(std::uint16_t containerId,
                                               std::uint32_t pixtureNumber, std::uint8_t patchPoint)
{
    FixOrGroupKey key = pixture(containerId, pixtureNumber);
    // The pixture layout is reused and only the sort byte is replaced, so the container and
    // pixture-number getters work for both sorts; the patch point goes in byte 6.
    key.m_bytes[0] = PixturePatchPointKey;
    key.m_bytes[6] = patchPoint;
    return key;
}

std::uint64_t FixOrGroupKey::value() const
{
    std::uint64_t value = 0;
    // Byte 7 is shifted in first, so it ends up highest and byte 0 lowest; bytes {0x05, 0x01, 0,
    // …} give 0x0105.
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | m_bytes[static_cast<std::size_t>(i)];
    return value;
}

void FixOrGroupKey::setValue(std::uint64_t value)
{
    // This is the inverse of value(): byte 0 takes the lowest 8 bits, then each further byte takes
    // the next 8.
    for (std::size_t i = 0; i < 8; ++i) {
        m_bytes[i] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

std::uint32_t FixOrGroupKey::getFixtureId() const
{
    switch (getType()) {
    case FixtureKey:
    case FixtureElementKey:
    case FixturePatchPointKey: return getNumber();
    default: return none;
    }
}

std::uint32_t FixOrGroupKey::getFixtureElementId() const
{
    if (getType() != FixtureElementKey)
        return none;
    return static_cast<std::uint32_t>((m_bytes[3] << 8) | m_bytes[4]);
}

std::uint32_t FixOrGroupKey::getGroupId() const
{
    return getType() == GroupKey ? getNumber() : none;
}

std::uint32_t FixOrGroupKey::getPixelMatrixId() const
{
    return getType() == PixelMatrixKey ? getNumber() : none;
}

std::uint32_t FixOrGroupKey::getSceneRow() const
{
    return getType() == ScenesKey ? getNumber() : none;
}

std::uint32_t FixOrGroupKey::getDaliInterfaceId() const
{
    return getType() == DaliInterfaceKey || getType() == DaliGroupKey ? getNumber() : none;
}

std::uint32_t FixOrGroupKey::getDaliFixtureId() const
{
    return getType() == DaliFixtureKey ? getNumber() : none;
}

std::uint32_t FixOrGroupKey::getDaliGroupNumber() const
{
    // The group number is a single byte, 0 to 255.
    return getType() == DaliGroupKey ? m_bytes[3] : none;
}

std::uint32_t FixOrGroupKey::getControllerId() const
{
    switch (getType()) {
    case ControllerKey:
    case ContentTargetKey:
    case ContentTargetInstanceKey:
    case MasksKey: return getNumber();
    default: return none;
    }
}

std::uint32_t FixOrGroupKey::getPixtureContainerId() const
{
    return getType() == PixtureKey || getType() == PixturePatchPointKey ? getNumber() : none;
}

std::uint32_t FixOrGroupKey::getPixtureNumber() const
{
    return getType() == PixtureKey || getType() == PixturePatchPointKey ? pixtureNumberBytes()
                                                                        : none;
}

std::uint32_t FixOrGroupKey::getCompositionId() const
{
    switch (getType()) {
    case CompositionKey: return getNumber();
    // For a content-target instance, the composition id is the single byte 3, so it is at most
    // 255.
    case ContentTargetInstanceKey: return m_bytes[3];
    default: return none;
    }
}

std::uint32_t FixOrGroupKey::getContentMaskId() const
{
    return getType() == ContentMaskKey ? getNumber() : none;
}

std::uint32_t FixOrGroupKey::getContentTarget() const
{
    switch (getType()) {
    // A plain controller key reports target 0; sorts other than the three listed here report 4.
    case ControllerKey: return 0;
    case ContentTargetKey: return m_bytes[3];
    // The target is the upper four bits of byte 4; for example, 0x25 gives 2.
    case ContentTargetInstanceKey: return m_bytes[4] >> 4;
    default: return 4;
    }
}

std::uint32_t FixOrGroupKey::getContentTargetInstance() const
{
    return getType() == ContentTargetInstanceKey ? m_bytes[4] : 255;
}

std::uint32_t FixOrGroupKey::getPatchPoint() const
{
    switch (getType()) {
    case FixturePatchPointKey: return m_bytes[3];
    case PixturePatchPointKey: return m_bytes[6];
    // 256 cannot come from a single byte, so it never matches a real patch point.
    default: return 256;
    }
}

void FixOrGroupKey::upgradeLegacyDaliFixtureKey()
{
    if (getType() != DaliFixtureKey)
        return;
    // The two bytes at 3 and 4 move to bytes 1 and 2, and 3 and 4 are cleared. A second call on an
    // already moved key copies those zeros into bytes 1 and 2, so it must run once per key.
    m_bytes[1] = m_bytes[3];
    m_bytes[2] = m_bytes[4];
    m_bytes[3] = 0;
    m_bytes[4] = 0;
}

void FixOrGroupKey::load(InStream &in)
{
    // The key is read as one 64-bit integer and unpacked with byte 0 taken from its lowest 8 bits.
    unsigned long long stored = 0;
    in >> stored;
    setValue(stored);
}

void FixOrGroupKey::save(OutStream &out) const
{
    // Writes the same packed integer that load unpacks.
    out << static_cast<unsigned long long>(value());
}
