/*
 * Tests the DaliMonitoring records. It checks the status and failure texts built from the bit
 * fields of plain and emergency ballast records, their defaults and registry tags, and the
 * InterfaceData snapshot with its 64 ballast slots, address sets, test settings and time stamps. A
 * sample snapshot is saved and loaded in binary and text form, then compared slot by slot and byte
 * for byte. The default binary layout is fixed, loading must replace every field, and malformed
 * ballast entries must fail with a std::runtime_error that carries an exact message.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "frelm_core/stream_containers.h"
#include "frelm_core/tag_registry.h"
#include "model/dali/dali_monitoring.h"
#include "model/object_base_box.h"

#include "../frelm_core/byte_compare.h"
#include "model_test_support.h"

using namespace ModelTest;
using namespace DaliMonitoring;

namespace {

// One table row: which record kind to build, the fields to set on it, and the text getStatusString
// must return.
struct StatusCase
{
    // Chooses EmergencyBallastData over BallastData; testState and emergencyMode are only applied
    // when this is true.
    bool emergency;
    bool communicationError;
    std::uint8_t status;
    std::uint8_t testState;
    std::uint8_t emergencyMode;
    const char *expected;
};

TEST(DaliMonitoring, StatusTexts)
{
    // Status bits name their texts in bit order. For example, 0x03 sets bits 0 and 1 and gives
    // "Control Gear Fault, Lamp Failure", and 0x90 gives "Fade Running, Awaiting Arc Power
    // Command". Bit 0x20 alone still reads "OK". For a plain record, communicationError replaces
    // all status bits, even 0xFF. For an emergency record, test-state texts are still appended
    // after "Communication Error".
    const StatusCase cases[] = {
        {false, false, 0x00, 0, 0, "OK"},
        {false, true, 0x00, 0, 0, "Communication Error"},
        {false, true, 0xFF, 0, 0, "Communication Error"},
        {false, false, 0x01, 0, 0, "Control Gear Fault"},
        {false, false, 0x03, 0, 0, "Control Gear Fault, Lamp Failure"},
        {false, false, 0x20, 0, 0, "OK"},
        {false, false, 0xFF, 0, 0,
         "Control Gear Fault, Lamp Failure, Arc Power On, Arc Power Outside Limits, Fade "
         "Running, Missing Short Address, Awaiting Arc Power Command"},
        {false, false, 0x0C, 0, 0, "Arc Power On, Arc Power Outside Limits"},
        {false, false, 0x90, 0, 0, "Fade Running, Awaiting Arc Power Command"},
        {false, false, 0x40, 0, 0, "Missing Short Address"},
        {true, false, 0x00, 0x03, 0, "Function Test Running"},
        {true, false, 0x00, 0x02, 0, "Duration Test Running"},
        {true, false, 0x00, 0x0C, 0, "Function Test Pending, Duration Test Pending"},
        {true, false, 0x02, 0x05, 0, "Lamp Failure, Function Test Running, Function Test Pending"},
        {true, false, 0x00, 0x0F, 0x04,
         "Function Test Running, Function Test Pending, Duration Test Pending"},
        {true, false, 0x00, 0x00, 0x04, "Emergency"},
        {true, false, 0x01, 0x00, 0x04, "Control Gear Fault, Emergency"},
        {true, false, 0x00, 0x00, 0x03, "OK"},
        {true, false, 0x00, 0x00, 0x00, "OK"},
        {true, false, 0x02, 0x00, 0x00, "Lamp Failure"},
        {true, false, 0x00, 0x10, 0x04, ""},
        {true, true, 0x02, 0x00, 0x00, "Communication Error"},
        {true, true, 0x00, 0x02, 0x00, "Communication Error, Duration Test Running"},
        {true, false, 0x20, 0x00, 0x00, "OK"},
    };
    // The record is held through the base pointer, so each row checks the text through the base
    // interface while the concrete kind decides the result.
    for (const StatusCase &c : cases) {
        std::unique_ptr<AbstractBallastData> record;
        if (c.emergency) {
            auto emergency = std::make_unique<EmergencyBallastData>();
            emergency->testState = c.testState;
            emergency->emergencyMode = c.emergencyMode;
            record = std::move(emergency);
        } else {
            record = std::make_unique<BallastData>();
        }
        record->communicationError = c.communicationError;
        record->status = c.status;
        // The streamed note names the failing row, since all rows share one test.
        EXPECT_EQ(QString::fromLatin1(c.expected), record->getStatusString())
            << (c.emergency ? "emergency" : "normal") << " status " << int(c.status)
            << " test state " << int(c.testState);
    }
}

// Checks that the base text has no "OK" fallback, so the "OK" seen for status 0x20 in the table
// above comes from BallastData itself.
TEST(DaliMonitoring, BaseStatusTextIsEmptyWithoutBits)
{
    BallastData record;
    record.status = 0x20;
    // The qualified call skips the BallastData override and runs only the base text builder. With
    // no named bit set, it gives a null QString.
    EXPECT_EQ(QString(), record.AbstractBallastData::getStatusString());
}

TEST(DaliMonitoring, FailureTexts)
{
    struct Case
    {
        std::uint8_t failures;
        const char *failed;
        const char *errors;
    };
    // The low two bits pick the failed text: 0 Unknown, 1 Function, 2 Duration, 3 both. Bits 0x04
    // to 0x40 name errors, in order: Circuit, Battery Duration, Battery, Lamp, Unit. For example,
    // 0x29 is 0x01 + 0x08 + 0x20, giving "Function" and "Battery Duration, Lamp". Bit 0x80 names
    // nothing.
    const Case cases[] = {
        {0x00, "Unknown", ""},
        {0x01, "Function", ""},
        {0x02, "Duration", ""},
        {0x03, "Function/Duration", ""},
        {0x7C, "Unknown", "Circuit, Battery Duration, Battery, Lamp, Unit"},
        {0x84, "Unknown", "Circuit"},
        {0x29, "Function", "Battery Duration, Lamp"},
        {0x80, "Unknown", ""},
    };
    for (const Case &c : cases) {
        EmergencyBallastData record;
        record.failures = c.failures;
        EXPECT_EQ(QString::fromLatin1(c.failed), record.getFailedString()) << int(c.failures);
        EXPECT_EQ(QString::fromLatin1(c.errors), record.getErrorString()) << int(c.failures);
    }
}

// Fixes the instance tags 213, 215 and 216, the byte defaults, and the size of a fresh snapshot.
TEST(DaliMonitoring, DefaultsAndTypes)
{
    BallastData normal;
    EXPECT_EQ(AbstractBallastData::Ballast, normal.getType());
    EXPECT_EQ(215u, normal.getInstanceTag());
    EXPECT_EQ(0xFFFFFFFFu, normal.id);
    EXPECT_EQ(255, normal.byte1);
    EXPECT_FALSE(normal.time.isValid());
    EmergencyBallastData emergency;
    EXPECT_EQ(AbstractBallastData::EmergencyBallast, emergency.getType());
    EXPECT_EQ(216u, emergency.getInstanceTag());
    EXPECT_EQ(255, emergency.byte4);

    InterfaceData snapshot;
    EXPECT_EQ(213u, snapshot.getInstanceTag());
    // A fresh snapshot already has all 64 slots, each empty, so both address queries below return
    // empty sets.
    EXPECT_EQ(64u, snapshot.ballasts.size());
    EXPECT_EQ(64, snapshot.addressA);
    EXPECT_EQ(0xFFFFFFFFu, snapshot.idE);
    EXPECT_TRUE(snapshot.getBallastAddresses(AbstractBallastData::Ballast).empty());
    EXPECT_TRUE(snapshot.getBallastAddresses(AbstractBallastData::EmergencyBallast).empty());
}

// Builds a DateTime from raw field values that differ only in the minute. reset runs first, so the
// fields not set here keep their reset values.
DateTime sampleTime(int minute)
{
    DateTime time;
    time.reset();
    time.year = 26;
    time.month = 2;
    time.day = 14;
    time.hours = 12;
    time.minutes = static_cast<std::uint8_t>(minute);
    time.seconds = 0;
    time.weekday = DateTime::Sunday;
    return time;
}

// Fills slot 5 with an emergency record, slot 7 with a default plain record and slot 63 with a
// plain record in communication error. The address queries therefore split into {5} and {7, 63}.
// Every other field gets a non-default value, so a load that left any field untouched would be
// seen when this snapshot is loaded over.
InterfaceData sampleSnapshot()
{
    InterfaceData snapshot;
    auto emergency = std::make_unique<EmergencyBallastData>();
    emergency->communicationError = true;
    emergency->time2 = sampleTime(1);
    emergency->failures = 0x29;
    emergency->testState = 0x04;
    emergency->flag1 = true;
    emergency->byte2 = 2;
    emergency->word1 = 0x1234;
    emergency->byte3 = 3;
    emergency->word2 = 0xFEDC;
    emergency->byte4 = 4;
    snapshot.ballasts[5] = std::move(emergency);
    snapshot.ballasts[7] = std::make_unique<BallastData>();
    auto failing = std::make_unique<BallastData>();
    failing->communicationError = true;
    snapshot.ballasts[63] = std::move(failing);
    snapshot.addressSet1 = {1, 5};
    snapshot.addressSet2 = {63};
    snapshot.testSettings.flag2 = true;
    snapshot.testSettings.schedule1.setDaily(DailyRecurPattern{2});
    snapshot.stamp2 = sampleTime(2);
    snapshot.byteA = 1;
    snapshot.byteC = 3;
    snapshot.flagA = true;
    snapshot.byteD = 4;
    snapshot.stamp5 = sampleTime(5);
    snapshot.stampList = {sampleTime(10), sampleTime(11), sampleTime(10)};
    return snapshot;
}

// Compares two snapshots field by field, then compares their whole saved bytes.
void expectSameSnapshot(const InterfaceData &expected, const InterfaceData &actual)
{
    ASSERT_EQ(expected.ballasts.size(), actual.ballasts.size());
    for (std::size_t i = 0; i < expected.ballasts.size(); ++i) {
        // ASSERT stops the test before a null slot is dereferenced below.
        ASSERT_EQ(expected.ballasts[i] == nullptr, actual.ballasts[i] == nullptr) << i;
        if (expected.ballasts[i]) {
            EXPECT_EQ(expected.ballasts[i]->getInstanceTag(), actual.ballasts[i]->getInstanceTag())
                << i;
            // Records are compared by their saved bytes, because the status bits are not stored
            // and cannot be compared after a load.
            EXPECT_EQ(savedBytes(*expected.ballasts[i]), savedBytes(*actual.ballasts[i])) << i;
        }
    }
    EXPECT_EQ(expected.addressSet1, actual.addressSet1);
    EXPECT_EQ(expected.addressSet2, actual.addressSet2);
    EXPECT_EQ(expected.testSettings, actual.testSettings);
    EXPECT_EQ(expected.stampList, actual.stampList);
    Quorvel::ValueBox<InterfaceData> a, b;
    a.value = expected;
    b.value = actual;
    EXPECT_TRUE(sameBytes(savedBytes(a), savedBytes(b)));
}

// The snapshot and both ballast kinds share one registered name, which is all the text form
// writes: the ballast records still read back as the kind they were.
TEST(DaliMonitoring, SnapshotRoundTripsInBothForms)
{
    Quorvel::ValueBox<InterfaceData> original;
    original.value = sampleSnapshot();
    EXPECT_EQ((std::set<std::uint8_t>{5}),
              original.value.getBallastAddresses(AbstractBallastData::EmergencyBallast));
    EXPECT_EQ((std::set<std::uint8_t>{7, 63}),
              original.value.getBallastAddresses(AbstractBallastData::Ballast));

    Quorvel::ValueBox<InterfaceData> fromBinary;
    // CurrentVersion is the version passed to the binary load.
    loadBytes(fromBinary, savedBytes(original), CurrentVersion);
    expectSameSnapshot(original.value, fromBinary.value);

    Quorvel::ValueBox<InterfaceData> fromText;
    textRoundTrip(original, fromText);
    expectSameSnapshot(original.value, fromText.value);
    EXPECT_EQ((std::set<std::uint8_t>{5}),
              fromText.value.getBallastAddresses(AbstractBallastData::EmergencyBallast));
    EXPECT_EQ((std::set<std::uint8_t>{7, 63}),
              fromText.value.getBallastAddresses(AbstractBallastData::Ballast));

    // Only what is stored comes back: a loaded ballast knows no status bits.
    EXPECT_EQ(QStringLiteral("Communication Error, Function Test Pending"),
              fromText.value.ballasts[5]->getStatusString());
    EXPECT_EQ(QStringLiteral("OK"), fromText.value.ballasts[7]->getStatusString());

    // A copy owns copies of the records.
    InterfaceData copy = original.value;
    // Resetting the original's slot after the copy shows that the copy's record is separate
    // storage: it still reads word1 0x1234.
    original.value.ballasts[5].reset();
    ASSERT_TRUE(copy.ballasts[5]);
    EXPECT_EQ(0x1234, static_cast<EmergencyBallastData &>(*copy.ballasts[5]).word1);
}

// Fixes the binary form of a default snapshot: the 64-entry count and 64 empty entries, the two
// address sets, the settings with two default schedules, the unset stamps, and an empty stamp
// list.
TEST(DaliMonitoring, DefaultSnapshotLayout)
{
    std::string entries;
    for (int i = 0; i < 64; ++i)
        entries += "0012 ";
    const std::string schedule = "00 00 02 01 00 01 00";
    const std::string unset = "0023 FF FF FF 07 FF FF FF ";
    std::string expected = "0006 00000040 " + entries + "0009 00000000 0009 00000000 00 00 00BC "
                           + schedule + " 00BC " + schedule + " ";
    for (int i = 0; i < 4; ++i)
        expected += unset;
    expected += "00 00 00 00 00 " + unset + "0007 00000000";
    Quorvel::ValueBox<InterfaceData> snapshot;
    const QByteArray bytes = savedBytes(snapshot);
    EXPECT_TRUE(sameBytes(hexBytes(expected.c_str()), bytes));

    Quorvel::ValueBox<InterfaceData> loaded;
    loaded.value = sampleSnapshot();
    // Loading these default bytes over the filled sample must clear everything: 64 null slots and
    // empty sets and lists.
    loadBytes(loaded, bytes, CurrentVersion);
    EXPECT_EQ(64u, loaded.value.ballasts.size());
    for (const auto &record : loaded.value.ballasts)
        EXPECT_EQ(nullptr, record);
    EXPECT_TRUE(loaded.value.addressSet1.empty());
    EXPECT_TRUE(loaded.value.stampList.empty());
}

// Loading replaces everything, also when the stream has fewer entries.
TEST(DaliMonitoring, LoadReplacesTheSnapshot)
{
    // A stream with a count of two. Its first entry carries tag 00D7 (215, a plain record), its
    // second entry is empty, the first address set holds 3 twice, and the stamp list has one
    // stamp.
    const QByteArray twoEntries = hexBytes("0006 00000002 00D7 01 0012"
                                           " 0009 00000002 03 03 0009 00000000"
                                           " 00 00 00BC 00 00 00 0001 00BC 00 00 00 0001"
                                           " 0023 00 00 00 00 00 00 00"
                                           " 0023 00 00 00 00 00 00 00"
                                           " 0023 00 00 00 00 00 00 00"
                                           " 0023 00 00 00 00 00 00 00"
                                           " 00 00 00 00 00 0023 00 00 00 00 00 00 00"
                                           " 0007 00000001 0023 01 02 03 04 05 06 07");
    Quorvel::ValueBox<InterfaceData> loaded;
    loaded.value = sampleSnapshot();
    loadBytes(loaded, twoEntries, CurrentVersion);
    // The slot vector takes the stream's size of 2, not the 64 it had.
    ASSERT_EQ(2u, loaded.value.ballasts.size());
    ASSERT_TRUE(loaded.value.ballasts[0]);
    EXPECT_EQ(AbstractBallastData::Ballast, loaded.value.ballasts[0]->getType());
    EXPECT_TRUE(loaded.value.ballasts[0]->communicationError);
    EXPECT_EQ(nullptr, loaded.value.ballasts[1]);
    EXPECT_EQ((std::set<std::uint8_t>{3}), loaded.value.addressSet1); // repeated values collapse
    EXPECT_TRUE(loaded.value.addressSet2.empty());
    EXPECT_FALSE(loaded.value.testSettings.flag2);
    ASSERT_EQ(1u, loaded.value.stampList.size());
    EXPECT_EQ(7, loaded.value.stampList.front().year);
}

// Each bad entry must throw a std::runtime_error with the exact message. A load that returns
// normally is reported as a failure. The tags 00D6 and 00D9 are the ids 214 and 217 shown in the
// messages.
TEST(DaliMonitoring, BadBallastEntriesFailTheLoad)
{
    struct Case
    {
        const char *name;
        const char *hex;
        const char *message;
    };
    const Case cases[] = {
        {"abstract tag", "0006 00000001 00D6 00", "Trying to make an abstract object, id 214"},
        {"unknown tag", "0006 00000001 00D9 00", "Bad registry lookup, id 217"},
        {"not a ballast", "0006 00000001 0085 00000000 0008 00000000",
         "Unexpected object class DaliScene"},
        {"count beyond the data", "0006 7FFFFFFF 0012 0012", "Error reading from file"},
    };
    for (const Case &c : cases) {
        Quorvel::ValueBox<InterfaceData> snapshot;
        try {
            loadBytes(snapshot, hexBytes(c.hex), CurrentVersion);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(c.message), e.what()) << c.name;
        }
    }
}

// The registry knows the four records under one name, and makes the concrete ones.
TEST(DaliMonitoring, Registrations)
{
    EXPECT_EQ(213u, TagRegistry::getNum(QStringLiteral("DaliMonitoring")));
    for (std::uint32_t tag : {213u, 214u, 215u, 216u})
        EXPECT_EQ(QStringLiteral("DaliMonitoring"), TagRegistry::getString(tag)) << tag;
    std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(216));
    EXPECT_NE(nullptr, dynamic_cast<EmergencyBallastData *>(made.get()));
    try {
        // The delete only runs if makeObject returns, in which case the test fails anyway.
        delete TagRegistry::makeObject(214);
        ADD_FAILURE() << "made an abstract record";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string("Trying to make an abstract object, id 214"), e.what());
    }
}

} // namespace
