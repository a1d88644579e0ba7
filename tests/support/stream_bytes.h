#pragma once

// Binary stream bodies (no file header) in memory, for tests of what a record writes and
// reads.
//
//     const QByteArray bytes = TestSupport::binaryBytes([&](OutStream &out) { record.save(out); });
//     TestSupport::BinaryBytesIn in(bytes);
//     copy.load(in.stream);

#include "frelm_core/binary_stream.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <functional>

namespace TestSupport {

// The stream version of the version-2 model.
constexpr std::uint16_t currentStreamVersion = 146;

// The bytes the body writes through a binary stream of the version.
inline QByteArray binaryBytes(const std::function<void(OutStream &)> &body,
                              std::uint16_t version = currentStreamVersion)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BinaryOutStream out;
    out.version = version;
    out.setBuffer(buffer);
    body(out);
    out.close();
    return bytes;
}

// A binary stream of the version reading the bytes.
class BinaryBytesIn
{
public:
    explicit BinaryBytesIn(const QByteArray &bytes, std::uint16_t version = currentStreamVersion)
        : m_bytes(bytes),
          m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::ReadOnly);
        stream.setBuffer(m_buffer);
        stream.version = version;
    }
    BinaryBytesIn(const BinaryBytesIn &) = delete;
    BinaryBytesIn &operator=(const BinaryBytesIn &) = delete;

    BinaryInStream stream;

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
};

} // namespace TestSupport
