#include "model/dali/dali_monitoring.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

namespace DaliMonitoring {

namespace {

struct BitText
{
    std::uint8_t bit;
    const char *text;
};

// The DALI status bits in the order their texts are listed; 0x20 has none.
constexpr BitText statusTexts[] = {
    {0x01, "Control Gear Fault"},         {0x02, "Lamp Failure"}, {0x04, "Arc Power On"},
    {0x08, "Arc Power Outside Limits"},   {0x10, "Fade Running"}, {0x40, "Missing Short Address"},
    {0x80, "Awaiting Arc Power Command"},
};

// The emergency failure kinds; 0x01 and 0x02 say which test failed and 0x80 has no text.
constexpr BitText failureTexts[] = {
    {0x04, "Circuit"}, {0x08, "Battery Duration"}, {0x10, "Battery"}, {0x20, "Lamp"},
    {0x40, "Unit"},
};

template <std::size_t N>
QStringList textsOfBits(std::uint8_t bits, const BitText (&table)[N])
{
    QStringList texts;
    for (const BitText &entry : table) {
        if (bits & entry.bit)
            texts << QString::fromLatin1(entry.text);
    }
    return texts;
}

const QString separator = QStringLiteral(", ");

// Whether the next element is a start tag of `tag`. The text form names an end tag with a
// name no tag has, which the peek reports as an error: that is simply "no".
bool nextIsStartTag(InStream &in, std::uint32_t tag)
{
    try {
        return in.peekTag() == tag;
    } catch (const std::runtime_error &) {
        return false;
    }
}

// A ballast entry whose tag reads back as the snapshot's own. The text form names elements
// by registered name, and the snapshot and both ballast kinds share "DaliMonitoring", which
// reads back as the snapshot's tag. A snapshot never holds a snapshot, so the entry is a
// ballast record: an emergency record goes on with a time after the flag, a normal one ends.
std::unique_ptr<AbstractBallastData> readBallastOfSharedName(InStream &in, std::uint32_t tag)
{
    in.readStartTag(tag);
    bool communicationError = false;
    in >> communicationError;
    std::unique_ptr<AbstractBallastData> record;
    if (nextIsStartTag(in, TAG_DateTime)) {
        auto emergency = std::make_unique<EmergencyBallastData>();
        emergency->loadOwnFields(in);
        record = std::move(emergency);
    } else {
        record = std::make_unique<BallastData>();
    }
    record->communicationError = communicationError;
    in.readEndTag(tag);
    return record;
}

std::unique_ptr<AbstractBallastData> readBallast(InStream &in)
{
    const std::uint32_t tag = in.peekTag();
    if (tag == TAG_NULL) {
        in.readStartTag(TAG_NULL);
        in.readEndTag(TAG_NULL);
        return nullptr;
    }
    if (tag == InterfaceData::_getClassTag())
        return readBallastOfSharedName(in, tag);
    // Fails for an unknown tag, the abstract tag and a class that is not a ballast record.
    std::unique_ptr<AbstractBallastData> record(StreamLayout::makeMember<AbstractBallastData>(tag));
    in.readStartTag(tag);
    record->load(in);
    in.readEndTag(tag);
    return record;
}

} // namespace

void AbstractBallastData::load(InStream &in)
{
    in >> communicationError;
}

void AbstractBallastData::save(OutStream &out) const
{
    out << communicationError;
}

QString AbstractBallastData::getStatusString() const
{
    if (communicationError)
        return QStringLiteral("Communication Error");
    return textsOfBits(status, statusTexts).join(separator);
}

void BallastData::load(InStream &in)
{
    AbstractBallastData::load(in);
}

void BallastData::save(OutStream &out) const
{
    AbstractBallastData::save(out);
}

BallastData *BallastData::clone() const
{
    return new BallastData(*this);
}

QString BallastData::getStatusString() const
{
    const QString text = AbstractBallastData::getStatusString();
    return text.isEmpty() ? QStringLiteral("OK") : text;
}

void EmergencyBallastData::load(InStream &in)
{
    AbstractBallastData::load(in);
    loadOwnFields(in);
}

void EmergencyBallastData::loadOwnFields(InStream &in)
{
    in >> time2 >> time3 >> failures >> testState >> flag1 >> byte2 >> word1 >> byte3 >> word2
        >> byte4;
}

void EmergencyBallastData::save(OutStream &out) const
{
    AbstractBallastData::save(out);
    out << time2 << time3 << failures << testState << flag1 << byte2 << word1 << byte3 << word2
        << byte4;
}

EmergencyBallastData *EmergencyBallastData::clone() const
{
    return new EmergencyBallastData(*this);
}

QString EmergencyBallastData::getStatusString() const
{
    QStringList texts;
    const QString base = AbstractBallastData::getStatusString();
    if (!base.isEmpty())
        texts << base;
    if (testState != 0) {
        // A running function test hides a running duration test.
        if (testState & FunctionTestRunning)
            texts << QStringLiteral("Function Test Running");
        else if (testState & DurationTestRunning)
            texts << QStringLiteral("Duration Test Running");
        if (testState & FunctionTestPending)
            texts << QStringLiteral("Function Test Pending");
        if (testState & DurationTestPending)
            texts << QStringLiteral("Duration Test Pending");
    } else if (emergencyMode & EmergencyOperation) {
        texts << QStringLiteral("Emergency");
    } else if (base.isEmpty()) {
        texts << QStringLiteral("OK");
    }
    return texts.join(separator);
}

QString EmergencyBallastData::getFailedString() const
{
    const bool function = failures & FunctionTestFailed;
    const bool duration = failures & DurationTestFailed;
    if (function && duration)
        return QStringLiteral("Function/Duration");
    if (function)
        return QStringLiteral("Function");
    if (duration)
        return QStringLiteral("Duration");
    return QStringLiteral("Unknown");
}

QString EmergencyBallastData::getErrorString() const
{
    return textsOfBits(failures, failureTexts).join(separator);
}

InterfaceData::InterfaceData() : ballasts(AddressCount) {}

InterfaceData::InterfaceData(const InterfaceData &other)
    : addressSet1(other.addressSet1),
      addressSet2(other.addressSet2),
      testSettings(other.testSettings),
      stamp1(other.stamp1),
      stamp2(other.stamp2),
      stamp3(other.stamp3),
      stamp4(other.stamp4),
      byteA(other.byteA),
      byteB(other.byteB),
      byteC(other.byteC),
      flagA(other.flagA),
      byteD(other.byteD),
      stamp5(other.stamp5),
      stampList(other.stampList),
      idA(other.idA),
      idB(other.idB),
      idC(other.idC),
      addressA(other.addressA),
      idD(other.idD),
      idE(other.idE),
      addressB(other.addressB)
{
    ballasts.reserve(other.ballasts.size());
    for (const auto &record : other.ballasts)
        ballasts.emplace_back(record ? record->clone() : nullptr);
}

InterfaceData &InterfaceData::operator=(const InterfaceData &other)
{
    if (this != &other) {
        InterfaceData copy(other);
        *this = std::move(copy);
    }
    return *this;
}

InterfaceData::~InterfaceData() = default;

void InterfaceData::load(InStream &in)
{
    ballasts.clear();
    addressSet1.clear();
    addressSet2.clear();
    stampList.clear();

    in.readStartTag(TAG_vector);
    const std::uint32_t count = in.readCount(2); // an entry is at least a start tag
    ballasts.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        ballasts.emplace_back();
        ballasts.back() = readBallast(in);
    }
    in.readEndTag(TAG_vector);

    in >> addressSet1 >> addressSet2;
    testSettings.load(in);
    in >> stamp1 >> stamp2 >> stamp3 >> stamp4 >> byteA >> byteB >> byteC >> flagA >> byteD
        >> stamp5 >> stampList;
}

void InterfaceData::save(OutStream &out) const
{
    out.writeStartTag(TAG_vector, true);
    out << static_cast<unsigned int>(ballasts.size());
    for (const auto &record : ballasts)
        writePolymorphicMember(out, record.get());
    out.writeEndTag(TAG_vector);

    out << addressSet1 << addressSet2;
    testSettings.save(out);
    out << stamp1 << stamp2 << stamp3 << stamp4 << byteA << byteB << byteC << flagA << byteD
        << stamp5 << stampList;
}

std::set<std::uint8_t> InterfaceData::getBallastAddresses(AbstractBallastData::Type type) const
{
    std::set<std::uint8_t> addresses;
    // A stored snapshot may hold more entries than a byte can number; those have no address.
    const std::size_t count = std::min<std::size_t>(ballasts.size(), 256);
    for (std::size_t address = 0; address < count; ++address) {
        if (ballasts[address] && ballasts[address]->getType() == type)
            addresses.insert(static_cast<std::uint8_t>(address));
    }
    return addresses;
}

} // namespace DaliMonitoring
