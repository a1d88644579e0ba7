/*
 * Implements the stream pieces shared by all formats. Counts read from a file are checked against
 * the bytes left, values are kept out of band by index, and bit sets and DateTime are read and
 * written between start and end tags. A bit set is stored as its bit count followed by just enough
 * bytes, the low bits of each 32-bit block first; reader and writer must keep the same field
 * order.
 */
#include "frelm_core/stream.h"

#include "frelm_core/datetime.h"
#include "frelm_core/tag_registry.h"

#include <boost/dynamic_bitset.hpp>

#include <vector>

version_exception::version_exception(std::uint16_t supportedVersion, std::uint16_t foundVersion)
    : std::runtime_error("File version too new"),
      supported(supportedVersion),
      found(foundVersion)
{}

InStream::InStream() = default;

InStream::~InStream() = default;

std::uint32_t InStream::readCount(std::uint32_t minBytesPerElement)
{
    unsigned int count = 0;
    *this >> count;
    // Rejects a count that could not fit in the data left before any memory is reserved for it.
    checkCount(count, minBytesPerElement);
    return count;
}

void InStream::checkCount(std::uint64_t count, std::uint32_t minBytesPerElement) const
{
    const qint64 left = bytesLeft();
    // A negative value means the format cannot tell how much data is left, so no count is checked.
    if (left < 0)
        return; // the format cannot tell; its readers stop at the end of the data
    // For example, 1000 elements of at least 4 bytes with 3000 bytes left throws.
    if (count * minBytesPerElement > static_cast<std::uint64_t>(left))
        throw std::runtime_error("Error reading from file");
}

void InStream::setOOBData(int index, const QVariant &value)
{
    // Negative indexes are ignored; a higher index fills the gap with invalid QVariants.
    if (index < 0)
        return;
    if (static_cast<std::size_t>(index) >= m_oobData.size())
        m_oobData.resize(static_cast<std::size_t>(index) + 1);
    m_oobData[static_cast<std::size_t>(index)] = value;
}

QVariant InStream::getOOBData(int index) const
{
    // An index that was never set gives an invalid QVariant.
    if (index < 0 || static_cast<std::size_t>(index) >= m_oobData.size())
        return QVariant();
    return m_oobData[static_cast<std::size_t>(index)];
}

InStream &InStream::operator>>(StreamBitSet &value)
{
    readStartTag(TAG_bitvector);
    unsigned int bitCount = 0;
    *this >> bitCount;
    // Rounded up: 13 bits take 2 bytes and one 32-bit block.
    const std::uint32_t byteCount = static_cast<std::uint32_t>((std::uint64_t(bitCount) + 7) / 8);
    checkCount(byteCount);

    std::vector<unsigned char> bytes(byteCount, 0);
    if (byteCount != 0)
        readRawData(reinterpret_cast<char *>(bytes.data()), byteCount);

    std::vector<std::uint32_t> blocks((std::uint64_t(bitCount) + 31) / 32, 0);
    // Byte k goes into block k/4 at bit 8*(k%4), so byte 5 fills bits 8-15 of block 1.
    for (std::uint32_t k = 0; k < byteCount; ++k)
        blocks[k / 4] |= std::uint32_t(bytes[k]) << (8 * (k % 4));
    value.clear();
    value.append(blocks.begin(), blocks.end());
    value.resize(bitCount); // drops whatever a damaged file put above the last bit
    readEndTag(TAG_bitvector);
    return *this;
}

InStream &InStream::operator>>(DateTime &value)
{
    readStartTag(TAG_DateTime);
    // The weekday travels as one byte, the low byte the writer keeps, and is cast back to the
    // enum.
    unsigned char weekday = 0;
    *this >> value.seconds >> value.minutes >> value.hours >> weekday >> value.day >> value.month
        >> value.year;
    value.weekday = static_cast<DateTime::Day>(weekday);
    readEndTag(TAG_DateTime);
    return *this;
}

OutStream::OutStream() = default;

OutStream::~OutStream() = default;

OutStream &OutStream::operator<<(const StreamBitSet &value)
{
    writeStartTag(TAG_bitvector, true);
    const unsigned int bitCount = static_cast<unsigned int>(value.size());
    *this << bitCount;

    std::vector<std::uint32_t> blocks(value.num_blocks(), 0);
    boost::to_block_range(value, blocks.begin());
    // Only the bytes that cover bitCount are written, so for 13 bits the two upper bytes of the
    // block are left out.
    const std::uint32_t byteCount = (bitCount + 7) / 8;
    std::vector<char> bytes(byteCount, 0);
    for (std::uint32_t k = 0; k < byteCount; ++k)
        bytes[k] = static_cast<char>((blocks[k / 4] >> (8 * (k % 4))) & 0xFF);
    if (byteCount != 0)
        writeRawData(bytes.data(), byteCount);
    writeEndTag(TAG_bitvector);
    return *this;
}

OutStream &OutStream::operator<<(const DateTime &value)
{
    writeStartTag(TAG_DateTime, true);
    // Only the low byte of the weekday is written, to match the one-byte read.
    const unsigned char weekday = static_cast<unsigned char>(value.weekday & 0xFF);
    *this << value.seconds << value.minutes << value.hours << weekday << value.day << value.month
          << value.year;
    writeEndTag(TAG_DateTime);
    return *this;
}
