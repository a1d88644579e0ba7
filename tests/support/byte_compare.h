#pragma once

// Byte strings in tests: written as hex, and compared so that a failure names the first
// offset at which they differ, with both byte strings in hex.
//
//     EXPECT_TRUE(sameBytes(hexBytes("5C 5C FF 33"), written));

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <string>

// Bytes written as hex text with optional blanks: "5C 5C FF 33".
inline QByteArray hexBytes(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

inline std::string hexText(const QByteArray &bytes)
{
    return bytes.toHex(' ').toUpper().toStdString();
}

// Equal bytes, or a failure naming the first offset at which they differ.
inline ::testing::AssertionResult sameBytes(const QByteArray &expected, const QByteArray &actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    int offset = 0;
    while (offset < expected.size() && offset < actual.size() && expected[offset] == actual[offset])
        ++offset;
    auto at = [](const QByteArray &b, int i) {
        return i < b.size() ? QByteArray(1, b[i]).toHex().toUpper().toStdString()
                            : std::string("end");
    };
    return ::testing::AssertionFailure()
           << "first difference at offset " << offset << ": expected " << at(expected, offset)
           << ", actual " << at(actual, offset) << "\n  expected: " << hexText(expected)
           << "\n  actual:   " << hexText(actual);
}

// The same for the byte strings of the version-1 writers.
inline ::testing::AssertionResult sameBytes(const std::string &expected, const std::string &actual)
{
    return sameBytes(QByteArray::fromStdString(expected), QByteArray::fromStdString(actual));
}
