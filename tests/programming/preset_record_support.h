#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "programming/timeline_el_parameters.h"
#include "value_streams.h"

// Helpers of the tests of the pixel-matrix preset records.
namespace PresetRecordTest {

inline std::string typeHex(TimelineElType type)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x ", static_cast<std::uint32_t>(type));
    return text;
}

inline TimelineElParameters ofType(TimelineElType type)
{
    TimelineElParameters parameters;
    parameters.setType(type);
    return parameters;
}

// The bytes of a holder's record, after its type and its (empty) colour list.
inline std::string savedRecord(const TimelineElParameters &parameters)
{
    EXPECT_TRUE(parameters.colours.empty());
    const std::string all = ValueStreams::write([&](OutStream &out) { parameters.save(out); });
    return all.substr(4 + 2 + 4);
}

const char *const emptyColoursHex = "0006 00000000 ";

// One record type of the holder: a new record saves defaultHex; filled, it saves filledHex
// and reads back equal from both stream forms.
struct RecordRow
{
    TimelineElType type;
    std::function<void(TimelineElParameters &)> fill;
    std::string filledHex;
    std::string defaultHex;
};

inline void checkRecordRows(const std::vector<RecordRow> &rows)
{
    for (const RecordRow &row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        TimelineElParameters parameters = ofType(row.type);
        ASSERT_TRUE(parameters.hasRecord());
        EXPECT_EQ("", ValueStreams::differenceFromHex(row.defaultHex, savedRecord(parameters)));
        row.fill(parameters);
        EXPECT_EQ("", ValueStreams::differenceFromHex(row.filledHex, savedRecord(parameters)));

        TimelineElParameters loaded;
        ValueStreams::read(typeHex(row.type) + emptyColoursHex + row.filledHex,
                           ValueStreams::CurrentVersion, [&](InStream &in) { loaded.load(in); });
        EXPECT_EQ(parameters, loaded);

        TimelineElParameters fromText;
        ValueStreams::textRoundTrip([&](OutStream &out) { parameters.save(out); },
                                    [&](InStream &in) { fromText.load(in); });
        EXPECT_EQ(parameters, fromText);
        EXPECT_NE(ofType(row.type), parameters);
    }
}

// Bytes as hex, for reading back what a test wrote.
inline std::string bytesToHex(const std::string &bytes)
{
    std::string hex;
    char buffer[4];
    for (unsigned char b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x", b);
        hex += buffer;
    }
    return hex;
}

// The bytes a record of class R saves now after loading the given bytes of an archive
// version.
template <class R>
std::string savedAfterLoading(const std::string &hex, std::uint16_t version)
{
    R record;
    ValueStreams::read(hex, version, [&](InStream &in) { record.load(in); });
    return ValueStreams::write([&](OutStream &out) { record.save(out); });
}

} // namespace PresetRecordTest
