#pragma once

// Value records (no object base, no frame of their own) through the binary form in memory.

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>

#include "model_test_support.h"
#include "support/byte_compare.h"
#include "support/stream_bytes.h"

namespace ValueRecordTest {

template <class T>
QByteArray valueBytes(const T &value)
{
    return ModelTest::binaryBytes([&](OutStream &out) { value.save(out); });
}

// Loads the record from bytes of the archive version; the test fails when bytes are left.
template <class T>
void loadValue(T &value, const QByteArray &bytes, std::uint16_t version = ModelTest::CurrentVersion)
{
    TestSupport::BinaryBytesIn in(bytes, version);
    value.load(in.stream);
    EXPECT_EQ(0, in.stream.bytesLeft()) << "bytes left after the load";
}

// Written by the body at the current version, then read into a new record at the version.
template <class T, class Write>
T loadWritten(Write write, std::uint16_t version)
{
    T value;
    loadValue(value, ModelTest::binaryBytes(write), version);
    return value;
}

} // namespace ValueRecordTest
