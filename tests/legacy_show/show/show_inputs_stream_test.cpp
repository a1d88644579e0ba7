/*
 * Checks the bytes written for DALI output keys, timecode buses and audio buses, then reads them
 * back. writtenBody writes a version-454 file with the real streamer, runs the given writer and
 * returns the file's bytes after the header and version. Each test compares those bytes with
 * expected hex and reopens them with a streamer over bytes at the same version. Reading back must
 * consume every byte and restore what was written.
 */
#include "legacy_show/show/expansion_module_component.h"
#include "support/byte_compare.h"
#include "support/file_bytes.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace {

constexpr uint16_t writtenVersion = 454;
// File header (two markers around the magic) and the version word.
constexpr int headerSize = 10;

// What the body writes after the header and version of a version-454 file.
QByteArray writtenBody(const std::function<void(Zith::ShowStreamer &)> &body)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/inputs.kop";
    {
        Zith::ShowStreamer out(0x8484);
        EXPECT_TRUE(out.open(path, Zith::ShowStreamer::BINARY_OUT));
        out.setVersion(writtenVersion);
        out.writeVersion();
        body(out);
        out.close();
    }
    // mid drops the ten bytes of header and version, leaving only what body wrote.
    return TestFiles::readFile(QString::fromStdString(path)).mid(headerSize);
}

std::string asString(const QByteArray &bytes)
{
    // The copy uses the explicit size so that zero bytes inside the data are kept.
    return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace

TEST(ShowInputsWriter, DaliOutputKeysByKind)
{
    struct Row
    {
        const char *what;
        Zith::DALIOutKey key;
        const char *hex;
    };
    Zith::DALIOutKey unknown;
    unknown.kind = 7;
    unknown.value1 = 1;
    unknown.value2 = 2;
    // Each key writes its kind byte first. Kind 1 follows it with the key's type and index, kind 2
    // with two one-byte numbers and kind 3 with one, while kind 0 or an unknown kind writes
    // nothing more.
    const Row rows[] = {
        {"remote device", Zith::DALIOutKey(Zith::RDKey(6, 2)), "01 06 02"},
        {"pair of numbers", Zith::DALIOutKey(4u, 9u), "02 04 09"},
        {"one number", Zith::DALIOutKey(5u), "03 05"},
        {"nothing", Zith::DALIOutKey(), "00"},
        {"unknown kind: its values are not written", unknown, "07"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const QByteArray bytes = writtenBody([&](Zith::ShowStreamer &s) { s << r.key; });
        EXPECT_TRUE(sameBytes(hexBytes(r.hex), bytes));

        V1Test::StreamerOverBytes in;
        auto s = in.open(writtenVersion, asString(bytes));
        // back starts as (1,1), so the checks show that reading sets the values a kind does not
        // store to 0 rather than leaving them.
        Zith::DALIOutKey back(1u, 1u);
        *s >> back;
        EXPECT_EQ(0u, s->bytesLeft());
        EXPECT_EQ(r.key.kind, back.kind);
        const bool hasFirst = r.key.kind >= 1 && r.key.kind <= 3;
        const bool hasSecond = r.key.kind == 1 || r.key.kind == 2;
        EXPECT_EQ(hasFirst ? r.key.value1 : 0, back.value1);
        EXPECT_EQ(hasSecond ? r.key.value2 : 0, back.value2);
    }
}

TEST(ShowInputsWriter, TimecodeBusesRoundTrip)
{
    Zith::TimecodeBuses buses;
    buses.takeBus(1);
    buses.settings[1].regenFrames = 0x0102;
    buses.settings[5].ignoreJumpFrames = 0x0A0B;
    const QByteArray bytes = writtenBody([&](Zith::ShowStreamer &s) { s << buses; });
    // Six buses, each a used byte and two 16-bit little-endian counts, regenFrames then
    // ignoreJumpFrames. Unset counts default to 5, so bus 1's 0x0102 appears as 0201 and bus 5's
    // 0x0A0B as 0B0A.
    EXPECT_TRUE(sameBytes(hexBytes("00 0500 0500"
                                   "01 0201 0500"
                                   "00 0500 0500"
                                   "00 0500 0500"
                                   "00 0500 0500"
                                   "00 0500 0B0A"),
                          bytes));

    V1Test::StreamerOverBytes in;
    auto s = in.open(writtenVersion, asString(bytes));
    Zith::TimecodeBuses back;
    *s >> back;
    EXPECT_EQ(0u, s->bytesLeft());
    for (unsigned bus = 0; bus < Zith::TimeSource_NUM_TCODE; ++bus) {
        SCOPED_TRACE(bus);
        EXPECT_EQ(buses.isUsed(bus), back.isUsed(bus));
        EXPECT_EQ(buses.settings[bus].regenFrames, back.settings[bus].regenFrames);
        EXPECT_EQ(buses.settings[bus].ignoreJumpFrames, back.settings[bus].ignoreJumpFrames);
    }
}

TEST(ShowInputsWriter, AudioBusesWriteAllFourWithBandCounts)
{
    Zith::AudioBuses buses;
    buses.takeBus(0);
    buses.setNumBands(0, 5);
    buses.takeBus(3);
    buses.setNumBands(3, 0x01020304u);
    EXPECT_EQ(5u, buses.getNumBands(0));
    EXPECT_EQ(0u, buses.getNumBands(1));
    EXPECT_EQ(0x01020304u, buses.getNumBands(3));

    const QByteArray bytes = writtenBody([&](Zith::ShowStreamer &s) { s << buses; });
    // All four buses are written, each as a used byte and a 32-bit little-endian band count;
    // unused buses store a count of 0.
    EXPECT_TRUE(sameBytes(hexBytes("01 05000000"
                                   "00 00000000"
                                   "00 00000000"
                                   "01 04030201"),
                          bytes));

    // Read back by a reader of the written version, which stores four buses with band counts.
    V1Test::StreamerOverBytes in;
    auto s = in.open(writtenVersion, asString(bytes));
    Zith::AudioBuses back;
    back.takeBus(2); // reading starts from the defaults
    *s >> back;
    EXPECT_EQ(0u, s->bytesLeft());
    for (unsigned bus = 0; bus < Zith::TimeSource_NUM_AUDIO; ++bus) {
        SCOPED_TRACE(bus);
        EXPECT_EQ(buses.isUsed(bus), back.isUsed(bus));
        EXPECT_EQ(buses.getNumBands(bus), back.getNumBands(bus));
    }
}
