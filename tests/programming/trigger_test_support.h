#pragma once

// Shared helpers of the trigger tests: the stream bytes of records and payloads, loading
// from bytes of a given archive version, and a project database for the defaults that
// name "the only" timeline, scene or DALI interface.

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frelm_core/byte_compare.h"
#include "frelm_core/object_base.h"
#include "model/model_test_support.h"
#include "project_store/archive/database.h"
#include "project_store/schema/project_schema.h"
#include "support/qt_print.h"

namespace TriggerTest {

using ModelTest::CurrentVersion;
using ModelTest::textRoundTrip;

// Bytes written by a body through a binary stream (no file header).
inline QByteArray bytesOf(const std::function<void(OutStream &)> &body)
{
    return ModelTest::binaryBytes(body);
}

template <class T>
QByteArray savedBytes(const T &record)
{
    return bytesOf([&](OutStream &out) { record.save(out); });
}

// Reads bytes of an archive version through a body, as the database would for the object
// objectId; fails the test when bytes are left over.
inline void readBytes(const QByteArray &bytes, std::uint16_t version,
                      const std::function<void(InStream &)> &body,
                      std::uint32_t objectId = 0xFFFFFFFFu)
{
    // Lets the store's loader of objects read payloads and other plain values.
    class Reader : public Archive::ObjectBase
    {
    public:
        explicit Reader(const std::function<void(InStream &)> &body) : m_body(body) {}
        void load(InStream &in) override { m_body(in); }

    private:
        const std::function<void(InStream &)> &m_body;
    };
    Reader reader(body);
    ModelTest::loadBytes(reader, bytes, version, 0xFFFFFFFFu, objectId);
}

template <class T>
T loadedFrom(const QByteArray &bytes, std::uint16_t version = CurrentVersion,
             std::uint32_t objectId = 0xFFFFFFFFu)
{
    T record;
    readBytes(
        bytes, version, [&](InStream &in) { record.load(in); }, objectId);
    return record;
}

// The same from bytes written in hex.
template <class T>
T loadedFromHex(const std::string &hex, std::uint16_t version, std::uint32_t objectId = 0xFFFFFFFFu)
{
    return loadedFrom<T>(hexBytes(hex.c_str()), version, objectId);
}

// A project database made current for the test's life.
class ScopedProject
{
public:
    ScopedProject()
        : id(Archive::initialiseDatabase(Quorvel::projectDatabaseInitialiser(), arrayInit))
    {
        Archive::setCurrentDatabase(id);
    }
    ~ScopedProject()
    {
        try {
            Archive::cleanupDatabase(id);
        } catch (...) {
        }
    }

    // Adds plain objects under these ids to an array.
    void add(std::uint32_t arrayId, std::initializer_list<std::uint32_t> ids)
    {
        Archive::EditContext context(id);
        for (std::uint32_t wanted : ids) {
            std::uint32_t objectId = wanted;
            Archive::addObject(arrayId, objectId,
                               Archive::ObjectPtr<Archive::ObjectBase>(new Plain), id);
        }
        context.commit();
    }

    std::uint32_t id;

private:
    class Plain : public Archive::ObjectBase
    {
    public:
        Archive::ObjectBase *clone() const override { return new Plain(*this); }
    };
};

// Hex of a 32-bit or 16-bit value as the binary stream writes it.
inline std::string hex32(std::uint32_t v)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

} // namespace TriggerTest

// ---------------------------------------------------------------------------------------
// One value of each payload member, with its stream bytes, for the tables of kinds.

#include <type_traits>

#include "frelm_core/midi.h"
#include "programming/date_time_mask.h"
#include "programming/serial_string.h"
#include "programming/trigger_payload.h"

namespace TriggerTest {

const std::string DEV = " 00A2 69 02 ";
const std::string SER = " 00A4 0006 00000002 41 00 0006 00000001 00A8 01 0001 0001 00000000 FFFF ";
// The same serial string in archives before version 87, whose wildcards have no parameter.
const std::string SER_BEFORE_87 = " 00A4 0006 00000002 41 00 0006 00000001 00A8 01 0001 0001 FFFF ";
const std::string MASK = " 00A1 01000000 00000000 00000040 00000000 001000 7F 00400000 0400"
                         " 00000001 00000000 00000000 00 ";
const std::string MIDI = " 0006 00000001 00A3 01 00 0006 00000002 3C 7F ";
const std::string TEXT = " 00000004 0048 0069 ";
const std::string IOM = " 0102 00000007 0008 00000000 ";

inline SerialString serialFixture()
{
    SerialString serial;
    serial.bytes = {0x41, 0x00};
    TriggerWildcard w;
    w.type = TriggerWildcard::DecimalDigits;
    w.position = 1;
    w.count = 1;
    w.variable = TriggerWildcard::NoVariable;
    serial.wildcards = {w};
    return serial;
}

inline DateTimeMask maskFixture()
{
    DateTimeMask mask;
    mask.setDate(2024, 3, 15);
    mask.setTime(12, 30, 0);
    mask.setDayOfWeek(DateTime::NoDay, true, false);
    return mask;
}

inline MidiMessage midiFixture()
{
    MidiMessage message;
    message.setType(MidiMessage::NoteOn);
    message.setChannel(0);
    message.setData({0x3C, 0x7F});
    return message;
}

template <class D, class = void>
struct HasSerial : std::false_type
{};
template <class D>
struct HasSerial<D, std::void_t<decltype(std::declval<D &>().serialString)>> : std::true_type
{};
template <class D, class = void>
struct HasMidi : std::false_type
{};
template <class D>
struct HasMidi<D, std::void_t<decltype(std::declval<D &>().midiMessages)>> : std::true_type
{};
template <class D, class = void>
struct HasMask : std::false_type
{};
template <class D>
struct HasMask<D, std::void_t<decltype(std::declval<D &>().dateTimeMask)>> : std::true_type
{};

// Gives every member that the fields stream its fixture value.
template <class Data>
void fillMembers(Data &data, const std::vector<TriggerPayload::Field> &fields)
{
    using TriggerPayload::Wire;
    for (const TriggerPayload::Field &field : fields) {
        switch (field.wire) {
        case Wire::Device:
        case Wire::AudioDevice: data.rdKey = RDKey(105, 2); break;
        case Wire::Serial:
            if constexpr (HasSerial<Data>::value)
                data.serialString = serialFixture();
            break;
        case Wire::Mask:
            if constexpr (HasMask<Data>::value)
                data.dateTimeMask = maskFixture();
            break;
        case Wire::Midi:
            if constexpr (HasMidi<Data>::value)
                data.midiMessages = {midiFixture()};
            break;
        case Wire::Text:
            if constexpr (HasSerial<Data>::value)
                data.text = QStringLiteral("Hi");
            break;
        case Wire::IoModule:
            data.ioModuleData()->type = 0x0102;
            data.ioModuleData()->instanceId = 7;
            break;
        default: break;
        }
    }
}

// A row of a table of kinds: the kind, its per-type values by slot and the bytes of the
// kind's fields.
struct KindRow
{
    std::uint32_t kind;
    std::vector<std::uint64_t> values;
    std::string hex;
};

// Builds the payload of a row, checks its bytes (after the header the payload class writes
// before the fields) and that it loads back equal.
template <class Data, class Type>
void checkKindRow(const KindRow &row, const std::function<void(Data &)> &prepare,
                  const std::function<std::string(const Data &)> &header)
{
    SCOPED_TRACE("kind " + std::to_string(row.kind));
    Data data;
    data.setType(static_cast<Type>(row.kind));
    for (std::size_t slot = 0; slot < row.values.size(); ++slot)
        data.setValue(slot, row.values[slot]);
    fillMembers(data, Data::fields(static_cast<Type>(row.kind)));
    prepare(data);
    const QByteArray expected = hexBytes((header(data) + row.hex).c_str());
    const QByteArray saved = savedBytes(data);
    EXPECT_TRUE(sameBytes(expected, saved));
    EXPECT_EQ(data, loadedFrom<Data>(saved));
}

inline std::string hex8(std::uint32_t v)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", v & 0xFF);
    return text;
}

} // namespace TriggerTest
