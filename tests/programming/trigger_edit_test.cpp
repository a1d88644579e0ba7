/*
 * Tests the TriggerEdit functions that change the kind of trigger, condition and action data,
 * checking what each change keeps, resets or fills with defaults. Each case builds data from a
 * default object with its before lambda, changes to the target kind and then runs its checks, and
 * SCOPED_TRACE names the failing case. A ScopedProject holds the scenes, DALI interfaces and
 * timelines the edit code looks up, so the cases where exactly one exists can expect it to be
 * picked. Further tests cover the class-wide last-used serial format and temperature unit, the
 * defaults when values come from trigger variables, the packed DALI command changes and the table
 * of ports each hardware type offers.
 */
#include <gtest/gtest.h>

#include <functional>

#include "programming/trigger_edit.h"
#include "trigger_test_support.h"

using namespace TriggerTest;

namespace {

// 32-bit value the edits leave in a field they clear.
constexpr std::uint32_t None32 = 0xFFFFFFFFu;
constexpr std::uint32_t NoVar = 0xFFFF;

// Array ids of the project, used with project.add to create the scenes, DALI interfaces and
// timelines that the edits look up.
constexpr std::uint32_t SceneArray = 6;
constexpr std::uint32_t DaliArray = 12;
constexpr std::uint32_t TimelineArray = 14;

// Restores the class-wide values that the tests change.
class TriggerEditTest : public ::testing::Test
{
protected:
    // Runs after each TEST_F, so a test that changes the last-used format or unit cannot change
    // the defaults seen by later tests.
    ~TriggerEditTest() override
    {
        TriggerEdit::lastUsedSerialStringFormat = SerialFormat_Text;
        TriggerEdit::lastUsedTemperatureUnit = 0;
    }

    ScopedProject project;
};

// One kind change: its trace label, how to prepare the data, the target kind number and the checks
// on the result.
template <class Data>
struct EditCase
{
    const char *what;
    std::function<void(Data &)> before;
    std::uint32_t to;
    std::function<void(const Data &)> check;
};

// Builds a kind's data through the edit itself, so a case starts from that kind's defaults rather
// than a bare setType.
TriggerData triggerOf(TriggerType type)
{
    TriggerData data;
    TriggerEdit::setTriggerDataType(data, type);
    return data;
}

// What a change of a trigger's kind keeps and what it resets.
TEST_F(TriggerEditTest, TriggerKindChanges)
{
    // A single DALI interface, 5, so the DALI cases can expect it to be named.
    project.add(DaliArray, {5});
    using T = TriggerType;
    const std::vector<EditCase<TriggerData>> cases = {
        {"serial input to network input keeps the serial string and its format",
         [](TriggerData &d) {
             d = triggerOf(T::SerialInput);
             d.setValue(0, 2);
             d.serialString = serialFixture();
             d.text = QStringLiteral("x");
         },
         12,
         [](const TriggerData &d) {
             EXPECT_EQ(serialFixture(), d.serialString);
             EXPECT_EQ(2u, d.value(0));
             EXPECT_EQ(0xFFFFu, d.value(1));
             EXPECT_TRUE(d.text.isNull());
             // The network input kind sets controller -4 whatever the source kind had.
             EXPECT_EQ(-4, d.controllerId);
         }},
        {"serial input to astronomical loses the serial string",
         [](TriggerData &d) {
             d = triggerOf(T::SerialInput);
             d.serialString = serialFixture();
             d.setValue(1, 9);
         },
         7,
         [](const TriggerData &d) {
             // The serial string is reset to a default SerialString, and values 0 and 1 are reset
             // to 0.
             EXPECT_EQ(SerialString(), d.serialString);
             EXPECT_EQ(0u, d.value(0));
             EXPECT_EQ(0u, d.value(1));
             EXPECT_EQ(-4, d.controllerId);
         }},
        {"an unrelated kind's values do not linger",
         [](TriggerData &d) {
             d = triggerOf(T::Paradigm);
             d.setValue(1, 5);
         },
         2,
         [](const TriggerData &d) {
             EXPECT_EQ(None32, d.value(0));
             EXPECT_EQ(0u, d.value(1));
             EXPECT_EQ(-2, d.controllerId); // leaving a primary kind
         }},
        {"the I/O-module kind to a timeline kind keeps its controller",
         [](TriggerData &d) { d = triggerOf(T::IoModule); }, 2,
         [](const TriggerData &d) {
             EXPECT_EQ(-7, d.controllerId);
             // Leaving the I/O-module kind drops its payload pointer.
             EXPECT_EQ(nullptr, d.ioModuleData());
         }},
        {"the I/O-module kind to astronomical", [](TriggerData &d) { d = triggerOf(T::IoModule); },
         7, [](const TriggerData &d) { EXPECT_EQ(-4, d.controllerId); }},
        {"the I/O-module kind again gets a fresh payload",
         [](TriggerData &d) {
             d = triggerOf(T::IoModule);
             d.ioModuleData()->instanceId = 4;
         },
         33,
         [](const TriggerData &d) {
             ASSERT_NE(nullptr, d.ioModuleData());
             // A fresh default payload replaces the old one, so the instance id of 4 is not kept.
             EXPECT_EQ(IoMTriggerData(), *d.ioModuleData());
         }},
        {"timeline kinds keep the timeline and value",
         [](TriggerData &d) {
             d.setType(T::Timeline2);
             d.setValue(0, 6);
             d.setValue(1, 8);
         },
         3,
         [](const TriggerData &d) {
             EXPECT_EQ(6u, d.value(0));
             EXPECT_EQ(8u, d.value(1));
         }},
        {"timeline kind 4 always resets the value",
         [](TriggerData &d) {
             d.setType(T::Timeline5);
             d.setValue(0, 6);
             d.setValue(1, 8);
         },
         4,
         [](const TriggerData &d) {
             EXPECT_EQ(6u, d.value(0));
             EXPECT_EQ(None32, d.value(1));
         }},
        {"event 0 to a timeline kind", [](TriggerData &) {}, 2,
         [](const TriggerData &d) { EXPECT_EQ(None32, d.value(0)); }},
        {"schedule: every full hour of every day", [](TriggerData &) {}, 6,
         [](const TriggerData &d) {
             EXPECT_EQ(QStringLiteral("(* - * - * - * - * - 0 - 0)"), d.dateTimeMask.toString());
             EXPECT_EQ(-4, d.controllerId);
         }},
        {"digital input from an output-only device takes the local controller",
         [](TriggerData &d) { d.rdKey = RDKey(103, 2); }, 9,
         [](const TriggerData &d) {
             // Both the type and the device number are replaced, and value 0 is set to 255.
             EXPECT_EQ(RDKey(100, 0), d.rdKey);
             EXPECT_EQ(255u, d.value(0));
             EXPECT_EQ(-2, d.controllerId); // local: not remote
         }},
        {"digital input keeps an input device", [](TriggerData &d) { d.rdKey = RDKey(101, 2); }, 9,
         [](const TriggerData &d) {
             EXPECT_EQ(RDKey(101, 2), d.rdKey);
             EXPECT_EQ(-3, d.controllerId);
         }},
        {"leaving a remote kind", [](TriggerData &d) { d = triggerOf(T::RemoteDevice19); }, 0,
         [](const TriggerData &d) { EXPECT_EQ(-2, d.controllerId); }},
        {"MIDI input to audio input loses the messages",
         [](TriggerData &d) {
             d = triggerOf(T::MidiInput);
             d.midiMessages = {midiFixture()};
         },
         15,
         [](const TriggerData &d) {
             EXPECT_TRUE(d.midiMessages.empty());
             // The key's device number is reset to 0 and its type set to 105.
             EXPECT_EQ(RDKey(105, 0), d.rdKey);
             EXPECT_EQ(2u, d.value(1));
         }},
        {"MIDI input keeps an audio unit's type", [](TriggerData &d) { d.rdKey = RDKey(105, 3); },
         14,
         [](const TriggerData &d) {
             EXPECT_EQ(RDKey(105, 0), d.rdKey);
             EXPECT_EQ(-3, d.controllerId);
         }},
        {"MIDI input from another device", [](TriggerData &d) { d.rdKey = RDKey(102, 3); }, 14,
         [](const TriggerData &d) { EXPECT_EQ(RDKey(100, 0), d.rdKey); }},
        {"DALI command names the only DALI interface", [](TriggerData &) {}, 16,
         [](const TriggerData &d) {
             EXPECT_EQ(5u, d.value(0));
             EXPECT_EQ(0u, d.value(1));
             // The DALI command kind takes interface 5 from the project as value 0, with 0xC0 and
             // 0xFE as values 2 and 4.
             EXPECT_EQ(0xC0u, d.value(2));
             EXPECT_EQ(0xFEu, d.value(4));
             EXPECT_EQ(-5, d.controllerId);
         }},
        {"DALI monitoring target", [](TriggerData &) {}, 18,
         [](const TriggerData &d) {
             // The low byte 05 of the packed value is the project's one DALI interface.
             EXPECT_EQ(0xFFFFFFFFFFC0FF05ull, d.value64(0));
             EXPECT_EQ(1u, d.value(2));
         }},
        {"remote button keeps a button panel", [](TriggerData &d) { d.rdKey = RDKey(107, 2); }, 21,
         [](const TriggerData &d) { EXPECT_EQ(RDKey(107, 2), d.rdKey); }},
        {"remote button from another device", [](TriggerData &d) { d.rdKey = RDKey(101, 2); }, 21,
         [](const TriggerData &d) { EXPECT_EQ(RDKey(104, 0), d.rdKey); }},
        {"interface text to another interface kind keeps the serial string, not the text",
         [](TriggerData &d) {
             d = triggerOf(T::InterfaceText);
             d.serialString = serialFixture();
             d.text = QStringLiteral("x");
         },
         23,
         [](const TriggerData &d) {
             EXPECT_EQ(serialFixture(), d.serialString);
             EXPECT_TRUE(d.text.isNull());
         }},
        {"an unmatched serial string is cleared",
         [](TriggerData &d) {
             d = triggerOf(T::InterfaceButtonEvent);
             d.serialString = serialFixture();
         },
         25,
         [](const TriggerData &d) {
             EXPECT_EQ(SerialString(), d.serialString);
             // The cleared string also resets value 0 to 1.
             EXPECT_EQ(1u, d.value(0));
         }},
        {"the same kind keeps its text",
         [](TriggerData &d) {
             d = triggerOf(T::InterfaceText);
             d.text = QStringLiteral("x");
         },
         26, [](const TriggerData &d) { EXPECT_EQ(QStringLiteral("x"), d.text); }},
        {"scene kinds keep the scene",
         [](TriggerData &d) {
             d = triggerOf(T::Scene31);
             d.setValue(0, 3);
         },
         32, [](const TriggerData &d) { EXPECT_EQ(3u, d.value(0)); }},
        {"a scene kind from another kind", [](TriggerData &) {}, 31,
         [](const TriggerData &d) { EXPECT_EQ(None32, d.value(0)); }},
        {"Paradigm defaults", [](TriggerData &) {}, 30,
         [](const TriggerData &d) {
             // Value 0 defaults to 0x4000 and value 3 to 0.
             EXPECT_EQ(0x4000u, d.value(0));
             EXPECT_EQ(0u, d.value(3));
         }},
    };
    // Each case starts from default data, so a no-op before lambda tests the change from the
    // default kind.
    for (const EditCase<TriggerData> &c : cases) {
        SCOPED_TRACE(c.what);
        TriggerData data;
        c.before(data);
        TriggerEdit::setTriggerDataType(data, static_cast<TriggerType>(c.to));
        // Checks the kind was stored before the case's own checks run.
        EXPECT_EQ(c.to, static_cast<std::uint32_t>(data.type()));
        c.check(data);
    }
}

// Defaults from the class-wide values of the last serial format and temperature unit.
TEST_F(TriggerEditTest, LastUsedFormatAndUnit)
{
    // A new serial input takes the last-used format as value 0, which is 2 here.
    TriggerEdit::lastUsedSerialStringFormat = SerialFormat_Decimal;
    TriggerData serial = triggerOf(TriggerType::SerialInput);
    EXPECT_EQ(2u, serial.value(0));
    serial.setValue(0, 1);
    TriggerEdit::setTriggerDataType(serial, TriggerType::EthernetInput);
    // A value the user set (1) survives the change to another serial kind instead of the last-used
    // format.
    EXPECT_EQ(1u, serial.value(0));
    TriggerEdit::setTriggerDataType(serial, TriggerType::EthernetInput);
    // Repeating the change to the same kind keeps the value too.
    EXPECT_EQ(1u, serial.value(0));

    TriggerData celsius = triggerOf(TriggerType::Temperature);
    EXPECT_EQ(0u, celsius.value(0));
    EXPECT_EQ(0u, celsius.value(1));
    EXPECT_EQ(100u, celsius.value(2));
    EXPECT_EQ(1u, celsius.value(3));
    // With unit 1 the default bounds become 32 and 212 in place of 0 and 100.
    TriggerEdit::lastUsedTemperatureUnit = 1;
    TriggerData fahrenheit = triggerOf(TriggerType::Temperature);
    EXPECT_EQ(1u, fahrenheit.value(0));
    EXPECT_EQ(32u, fahrenheit.value(1));
    EXPECT_EQ(212u, fahrenheit.value(2));
}

TEST_F(TriggerEditTest, ConditionKindChanges)
{
    // One timeline (9), one DALI interface (5) and one scene (3), so each single-object default
    // can be found.
    project.add(TimelineArray, {9});
    project.add(DaliArray, {5});
    project.add(SceneArray, {3});
    using C = ConditionType;
    const std::vector<EditCase<TriggerConditionData>> cases = {
        {"timeline kinds keep the timeline",
         [](TriggerConditionData &d) {
             d.setType(C::Timeline0);
             d.setValue(0, 6);
         },
         1, [](const TriggerConditionData &d) { EXPECT_EQ(6u, d.value(0)); }},
        {"a timeline kind from another kind names the only timeline",
         [](TriggerConditionData &d) { d.setType(C::Schedule); }, 0,
         [](const TriggerConditionData &d) { EXPECT_EQ(9u, d.value(0)); }},
        {"schedule: noon of every day", [](TriggerConditionData &) {}, 2,
         [](const TriggerConditionData &d) {
             EXPECT_EQ(QStringLiteral("(* - * - * - * - 12 - 0 - 0)"), d.dateTimeMask.toString());
             EXPECT_EQ(1u, d.value(0));
         }},
        {"astronomical range", [](TriggerConditionData &) {}, 3,
         [](const TriggerConditionData &d) {
             EXPECT_EQ(0u, d.value(0));
             EXPECT_EQ(1u, d.value(1));
             EXPECT_EQ(0u, d.value(2));
         }},
        {"digital input from an output-only device",
         [](TriggerConditionData &d) { d.rdKey = RDKey(103, 4); }, 6,
         [](const TriggerConditionData &d) {
             EXPECT_EQ(RDKey(100, 1), d.rdKey);
             EXPECT_EQ(255u, d.value(0));
         }},
        {"analog input keeps an input device",
         [](TriggerConditionData &d) { d.rdKey = RDKey(101, 4); }, 8,
         [](const TriggerConditionData &d) {
             EXPECT_EQ(RDKey(101, 4), d.rdKey);
             EXPECT_EQ(100u, d.value(2));
         }},
        {"DMX input takes device number 0",
         [](TriggerConditionData &d) { d.rdKey = RDKey(101, 4); }, 9,
         [](const TriggerConditionData &d) {
             EXPECT_EQ(RDKey(101, 0), d.rdKey);
             EXPECT_EQ(255u, d.value(2));
         }},
        {"remote button", [](TriggerConditionData &d) { d.rdKey = RDKey(101, 4); }, 11,
         [](const TriggerConditionData &d) { EXPECT_EQ(RDKey(104, 0), d.rdKey); }},
        {"DALI power state", [](TriggerConditionData &) {}, 13,
         [](const TriggerConditionData &d) {
             EXPECT_EQ(5u, d.value(0));
             EXPECT_EQ(2u, d.value(1));
         }},
        {"DALI monitoring", [](TriggerConditionData &) {}, 14,
         [](const TriggerConditionData &d) {
             EXPECT_EQ(0xFFFFFFFFFFC0FF05ull, d.value64(0));
             EXPECT_EQ(0xFFFFu, d.value(1));
             EXPECT_EQ(1u, d.value(3));
         }},
        {"scene", [](TriggerConditionData &) {}, 15,
         [](const TriggerConditionData &d) { EXPECT_EQ(3u, d.value(0)); }},
        {"I/O module", [](TriggerConditionData &) {}, 16,
         [](const TriggerConditionData &d) { EXPECT_NE(nullptr, d.ioModuleData()); }},
    };
    // Unlike the trigger loop, this one does not check the stored kind.
    for (const EditCase<TriggerConditionData> &c : cases) {
        SCOPED_TRACE(c.what);
        TriggerConditionData data;
        c.before(data);
        TriggerEdit::setConditionDataType(data, static_cast<ConditionType>(c.to));
        c.check(data);
    }

    // With several timelines there is no only one.
    project.add(TimelineArray, {10});
    TriggerConditionData data;
    TriggerEdit::setConditionDataType(data, ConditionType::Timeline0);
    EXPECT_EQ(None32, data.value(0));
}

// The flag chooses between stored values and values taken from trigger variables.
TriggerActionData actionOf(ActionType type, bool useVariables = false)
{
    TriggerActionData data;
    TriggerEdit::setActionDataType(data, type, useVariables);
    return data;
}

TEST_F(TriggerEditTest, ActionKindChanges)
{
    // One timeline (9) and one scene (3) for the defaults of timeline and scene actions.
    project.add(TimelineArray, {9});
    project.add(SceneArray, {3});
    using A = ActionType;
    const std::vector<EditCase<TriggerActionData>> cases = {
        {"a timeline action names the only timeline", [](TriggerActionData &) {}, 1,
         [](const TriggerActionData &d) {
             EXPECT_EQ(9u, d.value(0));
             EXPECT_EQ(NoVar, d.value(1));
             // A new timeline action takes 200 as value 2 and the default controller -2.
             EXPECT_EQ(200u, d.value(2));
             EXPECT_EQ(-2, d.controllerId);
         }},
        {"kind 2 to 1 keeps the value",
         [](TriggerActionData &d) {
             d = actionOf(A::Timeline2);
             d.setValue(0, 4);
             d.setValue(2, 50);
         },
         1,
         [](const TriggerActionData &d) {
             EXPECT_EQ(4u, d.value(0));
             EXPECT_EQ(50u, d.value(2));
         }},
        {"kind 1 to 1 resets the value",
         [](TriggerActionData &d) {
             d = actionOf(A::Timeline1);
             d.setValue(2, 50);
         },
         1, [](const TriggerActionData &d) { EXPECT_EQ(200u, d.value(2)); }},
        {"kind 8 always resets its value",
         [](TriggerActionData &d) {
             d = actionOf(A::Timeline1);
             d.setValue(0, 4);
         },
         8,
         [](const TriggerActionData &d) {
             EXPECT_EQ(4u, d.value(0));
             // Kind 8 keeps the timeline in value 0 but always sets value 2 to 0x10000 and its var
             // to NoVar.
             EXPECT_EQ(0x10000u, d.value(2));
             EXPECT_EQ(NoVar, d.value(3));
         }},
        {"action 3", [](TriggerActionData &) {}, 3,
         [](const TriggerActionData &d) {
             EXPECT_EQ(200u, d.value(0));
             EXPECT_EQ(3u, d.value(1));
             EXPECT_EQ(None32, d.value(2));
         }},
        {"target kinds keep the level between them",
         [](TriggerActionData &d) { d = actionOf(A::Target13); }, 14,
         [](const TriggerActionData &d) {
             EXPECT_EQ(3u, d.value(0));
             EXPECT_EQ(100u, d.value(3));
         }},
        {"target kind 14 from another kind", [](TriggerActionData &) {}, 14,
         [](const TriggerActionData &d) { EXPECT_EQ(10u, d.value(3)); }},
        {"kind 17 from 16 keeps the colours and resets their vars",
         [](TriggerActionData &d) {
             d = actionOf(A::Target16, true);
             d.setValue(6, 9);
         },
         17,
         [](const TriggerActionData &d) {
             // The colour in value 6 is kept while the var fields at 9 and 11, filled with
             // variables in kind 16, go back to NoVar.
             EXPECT_EQ(9u, d.value(6));
             EXPECT_EQ(NoVar, d.value(9));
             EXPECT_EQ(NoVar, d.value(11));
             EXPECT_EQ(255u, d.value(12));
             EXPECT_EQ(0x0Fu, d.value(16));
         }},
        {"send serial to send ethernet keeps the serial string",
         [](TriggerActionData &d) {
             d = actionOf(A::SendSerial);
             d.serialString = serialFixture();
             d.setValue(0, 1);
         },
         21,
         [](const TriggerActionData &d) {
             EXPECT_EQ(serialFixture(), d.serialString);
             EXPECT_EQ(1u, d.value(0));
             EXPECT_EQ(255u, d.value(6));
             EXPECT_EQ(-4, d.controllerId);
         }},
        {"send ethernet to a timeline action clears serial string and text",
         [](TriggerActionData &d) {
             d = actionOf(A::SendEthernet);
             d.serialString = serialFixture();
             d.text = QStringLiteral("x");
         },
         0,
         [](const TriggerActionData &d) {
             EXPECT_EQ(SerialString(), d.serialString);
             EXPECT_TRUE(d.text.isNull());
             EXPECT_EQ(-2, d.controllerId);
         }},
        {"send serial from a device without serial ports",
         [](TriggerActionData &d) { d.rdKey = RDKey(105, 1); }, 20,
         [](const TriggerActionData &d) {
             EXPECT_EQ(RDKey(100, 0), d.rdKey);
             EXPECT_EQ(-2, d.controllerId); // the local controller is not remote
         }},
        {"send MIDI keeps an audio unit's type",
         [](TriggerActionData &d) { d.rdKey = RDKey(105, 7); }, 22,
         [](const TriggerActionData &d) {
             EXPECT_EQ(RDKey(105, 1), d.rdKey);
             EXPECT_EQ(-3, d.controllerId);
         }},
        {"send MIDI to something else loses the messages",
         [](TriggerActionData &d) {
             d = actionOf(A::SendMidi);
             d.midiMessages = {midiFixture()};
         },
         29,
         [](const TriggerActionData &d) {
             EXPECT_TRUE(d.midiMessages.empty());
             EXPECT_EQ(105, d.rdKey.type);
             EXPECT_EQ(-3, d.controllerId);
         }},
        {"digital output needs an output device",
         [](TriggerActionData &d) { d.rdKey = RDKey(101, 1); }, 23,
         [](const TriggerActionData &d) {
             // A device that offers no output is replaced by the key (255, 0), and value 0 is set
             // to 255.
             EXPECT_EQ(RDKey(255, 0), d.rdKey);
             EXPECT_EQ(255u, d.value(0));
         }},
        {"button LED", [](TriggerActionData &) {}, 30,
         [](const TriggerActionData &d) {
             // Without variables the button LED takes key (104, 1); with them it takes (104, 0),
             // as the variables test below checks.
             EXPECT_EQ(RDKey(104, 1), d.rdKey);
             EXPECT_EQ(NoVar, d.value(0));
             EXPECT_EQ(1u, d.value(1));
         }},
        {"a scene action names the only scene", [](TriggerActionData &) {}, 42,
         [](const TriggerActionData &d) {
             EXPECT_EQ(3u, d.value(0));
             EXPECT_EQ(200u, d.value(2));
         }},
        {"scene 43 to 42 keeps the value",
         [](TriggerActionData &d) {
             d = actionOf(A::Scene43);
             d.setValue(2, 7);
         },
         42, [](const TriggerActionData &d) { EXPECT_EQ(7u, d.value(2)); }},
        {"content target 45 to 44 keeps the target and resets the rest",
         [](TriggerActionData &d) {
             d = actionOf(A::ContentTarget45);
             d.setValue(0, 2);
             d.setValue(3, 9);
         },
         44,
         [](const TriggerActionData &d) {
             EXPECT_EQ(2u, d.value(0));
             // The target in value 0 is kept while value 3 returns to 0 and value 6 to 1.
             EXPECT_EQ(0u, d.value(3));
             EXPECT_EQ(1u, d.value(6));
             EXPECT_EQ(NoVar, d.value(7));
         }},
        {"I/O module", [](TriggerActionData &) {}, 46,
         [](const TriggerActionData &d) {
             EXPECT_NE(nullptr, d.ioModuleData());
             EXPECT_EQ(-7, d.controllerId);
         }},
        {"a global kind takes the default controller and resets its target",
         [](TriggerActionData &d) { d.setControllerId(5); }, 13,
         [](const TriggerActionData &d) {
             EXPECT_EQ(-2, d.controllerId);
             // Moving to a global kind restores the default controller and resets value 0 to 3 and
             // value 1 to None32.
             EXPECT_EQ(3u, d.value(0));
             EXPECT_EQ(None32, d.value(1));
         }},
        {"a kind that is not global keeps its controller",
         [](TriggerActionData &d) { d.setControllerId(5); }, 10,
         [](const TriggerActionData &d) { EXPECT_EQ(5, d.controllerId); }},
    };
    for (const EditCase<TriggerActionData> &c : cases) {
        SCOPED_TRACE(c.what);
        TriggerActionData data;
        c.before(data);
        // Every case here uses stored values; the variables test below covers the other setting.
        TriggerEdit::setActionDataType(data, static_cast<ActionType>(c.to), false);
        EXPECT_EQ(c.to, static_cast<std::uint32_t>(data.type()));
        c.check(data);
    }
}

// With useVariables the values that can come from trigger variables do.
TEST_F(TriggerEditTest, ActionsUsingVariables)
{
    // The expected leading values of a kind's defaults without and with variables.
    struct Row
    {
        ActionType type;
        std::vector<std::uint64_t> stored;    // the values without variables
        std::vector<std::uint64_t> variables; // the values with them
    };
    // With variables, each var field takes the next variable index in order: ParadigmCommand's
    // four fields get 0, 1, 2 and 3, and Target16's fields at 9 to 11 get 0, 1 and 2. Some plain
    // values change as well: Target13's value 3 goes from 100 to 255, and Interface31's value 2
    // becomes 0x7FFFFFFF.
    const std::vector<Row> rows = {
        {ActionType::ParadigmCommand,
         {0x8000, 0, NoVar, 0, NoVar, 0, NoVar, 0, NoVar},
         {0x8000, 0, 0, 0, 1, 0, 2, 0, 3}},
        {ActionType::Action10, {1, NoVar, 0}, {NoVar, 0, 0}},
        {ActionType::Target13,
         {3, None32, NoVar, 100, NoVar, 0, NoVar, 0, NoVar},
         {3, None32, NoVar, 255, 0, 0, NoVar, 0, NoVar}},
        {ActionType::Target16,
         {3, None32, NoVar, 0, NoVar, 0, 0, 0, 0, NoVar, NoVar, NoVar, 255, NoVar, 128, NoVar,
          0x0F},
         {3, None32, NoVar, 0, NoVar, 0, 0, 0, 0, 0, 1, 2, 255, NoVar, 128, NoVar, 0x0F}},
        {ActionType::Text18, {NoVar, NoVar}, {0, NoVar}},
        {ActionType::SendEthernet, {0, 0, 0, NoVar, NoVar, 0, 255}, {0, 0, 0, 0, 1, 0, 255}},
        {ActionType::ButtonLed,
         {NoVar, 1, NoVar, 255, NoVar, 1, 255, 0},
         {0, 0, 1, 255, NoVar, 1, 255, 0}},
        {ActionType::Interface31, {0, NoVar, 0, NoVar, 0}, {0, NoVar, 0x7FFFFFFF, 0, 0}},
        {ActionType::SetPage, {0, NoVar}, {0, 0}},
        {ActionType::Interface36, {100, NoVar}, {255, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        for (bool useVariables : {false, true}) {
            const TriggerActionData data = actionOf(row.type, useVariables);
            const std::vector<std::uint64_t> &expected = useVariables ? row.variables : row.stored;
            // Only as many leading values as the row lists are compared; any later values are not
            // checked, and values() must hold at least that many.
            std::vector<std::uint64_t> actual(data.values().begin(),
                                              data.values().begin() + expected.size());
            EXPECT_EQ(expected, actual) << "useVariables " << useVariables;
        }
    }
    EXPECT_EQ(RDKey(104, 0), actionOf(ActionType::ButtonLed, true).rdKey);
}

// The packed DALI commands: entering the group and moving within it.
TEST_F(TriggerEditTest, DaliCommandActions)
{
    project.add(DaliArray, {5});
    const TriggerActionData entered = actionOf(ActionType::DaliCommand24, true);
    // Entering kind 24 with interface 5 packs 05 in the low byte, command code 00 in the next, and
    // 0x000000FE in the high word.
    EXPECT_EQ(0x000000FEFFC00005ull, entered.value64(0));
    EXPECT_EQ(NoVar, entered.value(1));
    EXPECT_EQ(0u, entered.value(2));
    EXPECT_EQ(-5, entered.controllerId);

    // The source kind and packed value, the target kind, and the expected packed value and value 1
    // after the change.
    struct Row
    {
        ActionType from;
        std::uint64_t packed;
        ActionType to;
        std::uint64_t expected;
        std::uint32_t firstVar;
    };
    // Bits 8 to 10 hold a code per kind: 24 gives 0, 25 gives 1, 26 gives 2, 27 gives 5, 28 gives
    // 6 and 40 gives 7. Entering kind 24 sets the high word to 0x000000FE; entering 25, 26 or 27
    // clears it. From 24, kind 25 keeps bits 11 to 15, so 0xF8 becomes 0xF9, while from 27, 0xFD
    // becomes 0x01. Moving from 24 to 27 turns 0x85 in bits 16 to 23 into 0xC0 and resets value 1
    // to NoVar; moving from 24 to 40 keeps 0xC5, the high word and value 1.
    const std::vector<Row> rows = {
        {ActionType::Timeline0, 0, ActionType::DaliCommand25, 0x00000000FFC00105ull, NoVar},
        {ActionType::Timeline0, 0, ActionType::DaliCommand40, 0xFFFFFFFFFFC00705ull, NoVar},
        {ActionType::Timeline0, 0, ActionType::DaliCommand28, 0xFFFFFFFFFFC00605ull, NoVar},
        // Within the group the low word stays, with the new command code.
        {ActionType::DaliCommand24, 0x000000FE12340007ull, ActionType::DaliCommand28,
         0x000000FE12340607ull, 1},
        {ActionType::DaliCommand28, 0x1111111112340607ull, ActionType::DaliCommand24,
         0x000000FE12340007ull, 1},
        {ActionType::DaliCommand24, 0x1111111112340007ull, ActionType::DaliCommand26,
         0x0000000012340207ull, 1},
        // Entering 24 or 25 from 26, 27, 28 or 40 clears bits 11-15.
        {ActionType::DaliCommand27, 0x000000001234FD07ull, ActionType::DaliCommand25,
         0x0000000012340107ull, 1},
        {ActionType::DaliCommand24, 0x000000FE1234F807ull, ActionType::DaliCommand25,
         0x000000001234F907ull, 1},
        // A group address form becomes broadcast for 27, 28 and 40.
        {ActionType::DaliCommand24, 0x000000FE12850007ull, ActionType::DaliCommand27,
         0x0000000012C00507ull, NoVar},
        {ActionType::DaliCommand24, 0x000000FE12C50007ull, ActionType::DaliCommand40,
         0x000000FE12C50707ull, 1},
    };
    for (const Row &row : rows) {
        // The trace combines the two kinds, so 24 to 28 shows as 2428.
        SCOPED_TRACE(static_cast<int>(row.from) * 100 + static_cast<int>(row.to));
        TriggerActionData data;
        data.setType(row.from);
        data.setValue(0, row.packed);
        // Values 1 and 2 start at 1 so the test can see whether each is kept or reset; value 2 is
        // NoVar after every change.
        data.setValue(1, 1);
        data.setValue(2, 1);
        TriggerEdit::setActionDataType(data, row.to, false);
        EXPECT_EQ(row.expected, data.value64(0));
        EXPECT_EQ(row.firstVar, data.value(1));
        EXPECT_EQ(NoVar, data.value(2));
    }
}

TEST(TriggerEdit, DeviceSupportsPort)
{
    struct Row
    {
        HardwareType type;
        std::uint32_t mask;
    };
    // Bit i of each mask says whether the type offers the port 1 << i; QEN08's 0x0A, for example,
    // sets bits 1 and 3.
    const std::vector<Row> rows = {
        {HardwareType_Local, 0x1D}, {HardwareType_QEN80, 0x0D}, {HardwareType_QEN44, 0x0F},
        {HardwareType_QEN08, 0x0A}, {HardwareType_JKW, 0},      {HardwareType_QENA, 0x30},
        {HardwareType_QEND, 0x40},  {HardwareType_OXP, 0},      {HardwareType_GRD, 0},
    };
    for (const Row &row : rows) {
        // Asks about each of the seven single-bit ports in turn.
        for (std::uint32_t bit = 0; bit < 7; ++bit) {
            EXPECT_EQ((row.mask >> bit) & 1u,
                      deviceSupportsPort(row.type, static_cast<Port>(1u << bit)) ? 1u : 0u)
                << static_cast<int>(row.type) << " bit " << bit;
        }
    }
    // Several bits ask whether any is offered.
    EXPECT_TRUE(deviceSupportsPort(HardwareType_QEN08, static_cast<Port>(Port_Midi | Port_Serial)));
    // The Midi and Dali bits are both outside QEN08's mask, while Serial is inside it, which makes
    // the line above true.
    EXPECT_FALSE(deviceSupportsPort(HardwareType_QEN08, static_cast<Port>(Port_Midi | Port_Dali)));
}

} // namespace
