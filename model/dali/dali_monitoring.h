#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <vector>

#include <QString>

#include "frelm_core/datetime.h"
#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "model/dali/dali_test_schedule.h"
#include "project_store/schema/class_tags.h"

// A monitoring snapshot of one DALI interface: the state of the ballast at each short
// address, with the interface's emergency-test settings and time stamps. The four records
// share the registered name "DaliMonitoring". The status texts are fixed English texts.
namespace DaliMonitoring {

// The status record of one ballast. Made through the tag registry when a snapshot is read,
// so it is an Archive::ObjectBase like every class the registry makes.
class AbstractBallastData : public Archive::ObjectBase
{
public:
    enum Type : std::uint32_t { Ballast = 0, EmergencyBallast = 1 };

    static std::uint32_t _getClassTag() { return Quorvel::Tag::DaliMonitoring_AbstractBallastData; }

    // Read and write the communication error flag, the part every record writes first.
    void load(InStream &in) override = 0;
    void save(OutStream &out) const override = 0;
    std::uint32_t getInstanceTag() const override = 0;
    AbstractBallastData *clone() const override = 0;

    virtual Type getType() const = 0;
    // "Communication Error", or the texts of the set status bits joined by ", " (empty when
    // none is set).
    virtual QString getStatusString() const;

    bool communicationError = false;
    // Not stored:
    std::uint32_t id = 0xFFFFFFFFu;
    std::uint8_t status = 0; // the DALI status byte of the ballast
    DateTime time = DateTime().reset();
    std::uint8_t byte1 = 255;
};

class BallastData : public AbstractBallastData
{
    STREAM_CLASS_TAG(Quorvel::Tag::DaliMonitoring_BallastData)

public:
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    BallastData *clone() const override;

    Type getType() const override { return Ballast; }
    // The status text, "OK" when it is empty.
    QString getStatusString() const override;
};

class EmergencyBallastData : public AbstractBallastData
{
    STREAM_CLASS_TAG(Quorvel::Tag::DaliMonitoring_EmergencyBallastData)

public:
    // Bits of testState.
    static constexpr std::uint8_t FunctionTestRunning = 0x01;
    static constexpr std::uint8_t DurationTestRunning = 0x02;
    static constexpr std::uint8_t FunctionTestPending = 0x04;
    static constexpr std::uint8_t DurationTestPending = 0x08;
    // Bits of failures that say which test failed.
    static constexpr std::uint8_t FunctionTestFailed = 0x01;
    static constexpr std::uint8_t DurationTestFailed = 0x02;
    // Bit of emergencyMode during emergency operation.
    static constexpr std::uint8_t EmergencyOperation = 0x04;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    EmergencyBallastData *clone() const override;
    // The fields after the communication error flag.
    void loadOwnFields(InStream &in);

    Type getType() const override { return EmergencyBallast; }
    // The status text, then the tests running or pending, or "Emergency", or "OK".
    QString getStatusString() const override;
    // "Function/Duration", "Function", "Duration" or "Unknown".
    QString getFailedString() const;
    // The failure kinds, joined by ", ".
    QString getErrorString() const;

    DateTime time2 = DateTime().reset();
    DateTime time3 = DateTime().reset();
    std::uint8_t failures = 0;
    std::uint8_t testState = 0;
    bool flag1 = false;
    std::uint8_t byte2 = 0;
    std::uint16_t word1 = 0;
    std::uint8_t byte3 = 0;
    std::uint16_t word2 = 0;
    std::uint8_t byte4 = 255;
    // Not stored:
    std::uint8_t emergencyMode = 0;
    std::uint8_t byte5 = 0;
};

class InterfaceData
{
    STREAM_VALUE_TAG(Quorvel::Tag::DaliMonitoring_InterfaceData)

public:
    static constexpr std::size_t AddressCount = 64;

    InterfaceData();
    InterfaceData(const InterfaceData &other);
    InterfaceData &operator=(const InterfaceData &other);
    InterfaceData(InterfaceData &&) = default;
    InterfaceData &operator=(InterfaceData &&) = default;
    ~InterfaceData();

    // Replaces the whole contents; the records held before are destroyed.
    void load(InStream &in);
    void save(OutStream &out) const;

    // The short addresses whose entry holds a record of the type.
    std::set<std::uint8_t> getBallastAddresses(AbstractBallastData::Type type) const;

    std::vector<std::unique_ptr<AbstractBallastData>> ballasts; // per short address, or null
    std::set<std::uint8_t> addressSet1;
    std::set<std::uint8_t> addressSet2;
    DaliTestSettings testSettings;
    DateTime stamp1 = DateTime().reset();
    DateTime stamp2 = DateTime().reset();
    DateTime stamp3 = DateTime().reset();
    DateTime stamp4 = DateTime().reset();
    std::uint8_t byteA = 0;
    std::uint8_t byteB = 0;
    std::uint8_t byteC = 0;
    bool flagA = false;
    std::uint8_t byteD = 0;
    DateTime stamp5 = DateTime().reset();
    std::list<DateTime> stampList;
    // Not stored:
    std::uint32_t idA = 0xFFFFFFFFu;
    std::uint32_t idB = 0xFFFFFFFFu;
    std::uint32_t idC = 0xFFFFFFFFu;
    std::uint8_t addressA = 64;
    std::uint32_t idD = 0xFFFFFFFFu;
    std::uint32_t idE = 0xFFFFFFFFu;
    std::uint8_t addressB = 64;
};

} // namespace DaliMonitoring
