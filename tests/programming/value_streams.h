#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <string>

#include "frelm_core/binary_stream.h"
#include "frelm_core/stream_containers.h"
#include "frelm_core/text_stream.h"
#include "model/model_test_support.h"
#include "support/byte_compare.h"
#include "support/v1_show_writer.h"

// Binary and text streams over the values of the programming records, for tests.
namespace ValueStreams {

using ModelTest::CurrentVersion;

// The bytes a body writes through a binary stream (no file header).
inline std::string write(const std::function<void(OutStream &)> &body)
{
    return ModelTest::binaryBytes(body).toStdString();
}

// Reads bytes given in hex as data of an archive version; fails the test when the body
// leaves bytes unread.
inline void read(const std::string &hex, std::uint16_t version,
                 const std::function<void(InStream &)> &body)
{
    QByteArray bytes = QByteArray::fromStdString(V1Test::fromHex(hex));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BinaryInStream in;
    in.setBuffer(buffer);
    in.version = version;
    body(in);
    EXPECT_EQ(0, in.bytesLeft()) << "bytes left after the read";
}

// A stored object of class T loaded from bytes given in hex as data of an archive version;
// fails the test when bytes are left over.
template <class T>
T loadedFromHex(const std::string &hex, std::uint16_t version)
{
    T object;
    ModelTest::loadBytes(object, QByteArray::fromStdString(V1Test::fromHex(hex)), version);
    return object;
}

// Empty when the bytes are the hex given, else where they first differ.
inline std::string differenceFromHex(const std::string &expectedHex, const std::string &bytes)
{
    const ::testing::AssertionResult same = sameBytes(V1Test::fromHex(expectedHex), bytes);
    return same ? std::string() : std::string(same.message());
}

// Writes through the text format into a file and reads it back with the reader given.
inline void textRoundTrip(const std::function<void(OutStream &)> &write,
                          const std::function<void(InStream &)> &read)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.qorvt"));
    {
        TextOutStream out;
        out.version = CurrentVersion;
        out.open(path);
        write(out);
        out.close();
    }
    TextInStream in;
    in.open(path, CurrentVersion);
    read(in);
}

} // namespace ValueStreams
