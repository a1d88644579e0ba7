/*
 * Converts whole version-1 shows and checks the triggers that come out of them. The helpers build
 * version-1 records and their settings bytes field by field with ShowBytes, and showWith packs
 * them into a show with one group, G10, and one text slot, name. Each test runs a ConversionRun in
 * order: convert, then check the error and report lines, then saveAndReopen, and only then read
 * package objects from arrays 16 to 18 and 29 and from the trigger directory. Tests that need a
 * crowded project fill arrays through afterStep(20, ...), which runs before the trigger step.
 */
#include "frelm_core/hardware.h"
#include "migration_app/converters/fixture_shows.h"
#include "programming/trigger.h"
#include "programming/trigger_action.h"
#include "programming/trigger_condition.h"
#include "programming/trigger_script.h"
#include "project_store/archive/directory.h"
#include "project_store/schema/project_schema.h"
#include "support/byte_compare.h"
#include "support/qt_print.h"
#include "support/stream_bytes.h"
#include "support/v1_timeline_writer.h"
#include "support/v1_trigger_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Triggers end to end: their ids, numbers and switches, the trigger directory, conditions
// and actions in order, payloads, keys and controllers, scripts, and what cannot be carried
// over.

using namespace FixtureShows;

namespace {

// Archive array ids for triggers, conditions, actions and scripts.
constexpr std::uint32_t triggerArray = 16;
constexpr std::uint32_t conditionArray = 17;
constexpr std::uint32_t actionArray = 18;
constexpr std::uint32_t scriptArray = 29;
// Expected in slots that hold no value, and the id from which each filler addObject call starts.
constexpr std::uint32_t none = 0xFFFFFFFFu;

// The settings bytes of a record, written field by field.
std::string settings(const std::function<void(V1Test::ShowBytes &)> &write)
{
    // Written for the fixture version, as textSlots is.
    V1Test::ShowBytes b(version);
    write(b);
    return b.data();
}

V1Test::TriggerRecord trigger(uint16_t id, uint8_t type, uint32_t sortValue,
                              const std::string &settingsBytes = std::string())
{
    V1Test::TriggerRecord t;
    t.id = id;
    // The number equals the id, so each trigger keeps its id as its number; the directory order
    // comes from sortValue instead.
    t.number = id;
    t.type = type;
    t.sortValue = sortValue;
    t.settings = settingsBytes;
    return t;
}

V1Test::ConditionRecord condition(uint16_t id, uint8_t type, const std::string &settingsBytes)
{
    V1Test::ConditionRecord c;
    c.id = id;
    c.type = type;
    // sortValue is the id, so records listed in id order also sort in that order.
    c.sortValue = id;
    c.settings = settingsBytes;
    return c;
}

V1Test::ActionRecord action(uint16_t id, uint8_t type, const std::string &settingsBytes,
                            uint16_t controllerNumber = 0)
{
    V1Test::ActionRecord a;
    a.id = id;
    a.type = type;
    a.sortValue = id;
    a.settings = settingsBytes;
    a.controllerNumber = controllerNumber;
    return a;
}

// A Lua condition's settings: no extra bytes, then the script.
std::string luaCondition(const std::string &script)
{
    return settings([&](V1Test::ShowBytes &b) {
        V1Test::writeByteVector(b, std::string());
        b.str(script);
    });
}

// A group-master action (types 5-7): group, level byte, its high half, two times with their
// values.
std::string groupMaster(uint32_t group, uint8_t level, uint16_t levelHigh, uint32_t time1,
                        uint16_t value1, uint32_t time2, uint16_t value2)
{
    return settings([&](V1Test::ShowBytes &b) {
        // In the first end-to-end test, group 10, level 0x80, and times 150 and 20 with values 1
        // and 2 come out as G10's id, 0x80, 0x5DC and 0xC8, because times are multiplied by ten.
        b.u32(group).u8(level).u16(levelHigh).u32(time1).u16(value1).u32(time2).u16(value2);
    });
}

// The settings of action types 24 and 25 up to the fields both have: W1, W0, a time, low
// half of W3.
std::string targetAction(uint32_t w0, uint32_t w1)
{
    // W1 is written before W0. The time 30 becomes 300, and the 0xFFFF half reappears as value 2
    // of the converted action.
    return settings([&](V1Test::ShowBytes &b) { b.u32(w1).u32(w0).u32(30).u16(0xFFFF); });
}

// In the dimmer test these bytes give value 5 as 0, values 6 to 11 as 1 to 6, and value 16 as 5,
// which is the low three bits of 0xFFFFFFFD.
std::string type24Rest()
{
    // Bytes 2 and 3 of W3, byte 0 of W4, high half of W4, both halves of W5, the bits of W6.
    return settings(
        [](V1Test::ShowBytes &b) { b.u8(1).u8(2).u8(3).u16(4).u16(5).u16(6).u32(0xFFFFFFFDu); });
}

// The groups of the show: G10 only.
std::vector<V1Test::GroupValues> groupG10()
{
    // G10 is the only group, so any group 11 in these tests has no version-2 id and logs a line.
    V1Test::GroupValues g10;
    g10.id = 10;
    g10.groupNumber = 10;
    g10.name = "G10";
    return {g10};
}

std::string textSlots()
{
    V1Test::DynamicTextValues text;
    // Slot 1 is named name, so an action naming slot 1 gets those bytes as its serial string; slot
    // 9 does not exist.
    text.textSlots = {{1, "name", "Bob"}};
    V1Test::ShowBytes bytes(version);
    V1Test::writeDynamicText(bytes, text);
    return bytes.data();
}

std::string showWith(const std::vector<V1Test::TriggerRecord> &triggers,
                     const std::string &outputNodeBlock = std::string())
{
    ShowParts parts;
    parts.groups = groupG10();
    parts.outputNodes = outputNodeBlock;
    // Triggers and dynamic text travel as named blocks alongside the groups and output nodes.
    parts.otherBlocks["triggers"] = V1Test::triggersBlock(version, triggers);
    parts.otherBlocks["dynamic text"] = textSlots();
    return showBytes(parts);
}

Archive::ConstObjectPtr<Trigger> triggerOf(TestSupport::ConversionRun &run, std::uint32_t id)
{
    // Reads from run.package(), which every test calls only after saveAndReopen.
    return run.package().object<Trigger>(triggerArray, id);
}

// The actions of a trigger, in its order.
std::vector<Archive::ConstObjectPtr<TriggerAction>> actionsOf(TestSupport::ConversionRun &run,
                                                              std::uint32_t triggerId)
{
    std::vector<Archive::ConstObjectPtr<TriggerAction>> actions;
    // Follows the trigger's own list of action ids, so the result is in the trigger's order rather
    // than id order.
    for (std::uint32_t id : triggerOf(run, triggerId)->actions)
        actions.push_back(run.package().object<TriggerAction>(actionArray, id));
    return actions;
}

std::vector<std::uint32_t> kindsOf(const std::vector<Archive::ConstObjectPtr<TriggerAction>> &list)
{
    std::vector<std::uint32_t> kinds;
    for (const auto &item : list)
        kinds.push_back(static_cast<std::uint32_t>(item->data.type()));
    return kinds;
}

// Trigger 3 (a digital input of the controller itself) with a Lua condition, a digital-input
// condition of the controller itself and four actions (a Lua one, a Set NDY Master one, a
// group master on G10 and a Set Text Slot on "name"); trigger 4, a Paradigm command with
// three further words; trigger 5 of user number 0xFFFF.
std::vector<V1Test::TriggerRecord> threeTriggers()
{
    // The door's bytes 255, 2, 4, 1 come out as key 100, 2 with values 4 and 1.
    V1Test::TriggerRecord door =
        trigger(3, 3, 10, settings([](V1Test::ShowBytes &b) { b.u8(255).u8(2).u8(4).u16(1); }));
    door.name = "Door";
    door.conditions = {
        condition(0, 8, luaCondition("x = realtime")),
        condition(1, 0, settings([](V1Test::ShowBytes &b) { b.u8(255).u8(3).u8(2).u16(0); }))};
    V1Test::ActionRecord lua = action(0, 13, std::string());
    lua.script = "start_timeline(3)";
    V1Test::ActionRecord textSlot =
        action(3, 27, settings([](V1Test::ShowBytes &b) { b.u32(1).u16(7).u16(8).utf8(""); }));
    // Action ids 0 to 3 have types 13, 29, 5 and 27. The type-29 action is dropped with an error
    // line, leaving kinds 11, 13 and 18.
    door.actions = {lua, action(1, 29, settings([](V1Test::ShowBytes &b) { b.u8(5).u16(0); })),
                    action(2, 5, groupMaster(10, 0x80, 0, 150, 1, 20, 2)), textSlot};

    V1Test::TriggerRecord paradigm = trigger(
        4, 35, 20, settings([](V1Test::ShowBytes &b) { b.u32(0x4000).u32(11).u32(12).u32(13); }));
    V1Test::TriggerRecord noController = trigger(5, 0, 30);
    // A user number of 0xFFFF gives the Default controller.
    noController.controllerNumber = 0xFFFF;
    return {door, paradigm, noController};
}

} // namespace

TEST(TriggerConversion, TriggersConditionsActionsAndScriptsArriveInThePackage)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWith(threeTriggers())));
    EXPECT_EQ(QStringList{QStringLiteral("Ignoring Set NDY Master action on trigger 3")},
              run.errorLines());
    const QStringList report = run.reportLines();
    // The step's heading is reported once for the whole run, not once per trigger.
    EXPECT_EQ(1, report.count(QStringLiteral("Converting triggers, conditions and actions...")));
    EXPECT_EQ(1, report.count(QStringLiteral("Converting Lua script condition on trigger 3...")));
    EXPECT_EQ(1, report.count(QStringLiteral("Converting Lua script action on trigger 3...")));
    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();

    // Kept ids, numbered by their sort values.
    EXPECT_EQ((std::vector<std::uint32_t>{3, 4, 5}), package.objectIds(triggerArray));
    const auto directory = package.object<TriggerDirectory>(0, Quorvel::MiscTriggerDirectory);
    ASSERT_TRUE(directory.hasObject());
    // The directory numbers are the sort values 10, 20 and 30, not the trigger numbers.
    EXPECT_EQ((std::map<decimal, std::uint32_t>{{10.0, 3u}, {20.0, 4u}, {30.0, 5u}}),
              directory->numberToId());

    const auto door = triggerOf(run, 3);
    EXPECT_EQ(QStringLiteral("Door"), door->name);
    EXPECT_EQ(3u, door->number);
    EXPECT_TRUE(door->firstSwitch);
    EXPECT_TRUE(door->secondSwitch);
    EXPECT_EQ(TriggerType::DigitalInput, door->data.type());
    EXPECT_EQ(RDKey(100, 2), door->data.rdKey);
    EXPECT_EQ(TriggerController::Default, door->data.controllerId);
    EXPECT_EQ(4u, door->data.value(0));
    EXPECT_EQ(1u, door->data.value(1));

    // The conditions in their order: the script, then the controller's first input.
    ASSERT_EQ((std::vector<std::uint32_t>{0, 1}), door->conditions);
    const auto script = package.object<TriggerCondition>(conditionArray, 0);
    EXPECT_EQ(3u, script->triggerId);
    EXPECT_EQ(ConditionType::Script, script->data.type());
    // Script ids follow the order in which scripts are met: the condition's script is 0, so the
    // Lua action below names 1.
    EXPECT_EQ(0u, script->data.value(0));
    const auto input = package.object<TriggerCondition>(conditionArray, 1);
    EXPECT_EQ(ConditionType::DigitalInput, input->data.type());
    EXPECT_EQ(RDKey(100, 1), input->data.rdKey);
    EXPECT_EQ(2u, input->data.value(0));

    // The scripts in the order they were met, rewritten for version 2.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1}), package.objectIds(scriptArray));
    const auto conditionScript = package.object<TriggerScript>(scriptArray, 0);
    EXPECT_EQ(QStringLiteral("Condition 1"), conditionScript->name);
    EXPECT_EQ(1u, conditionScript->number);
    EXPECT_EQ(QStringLiteral("x = time.get_current_time()"), conditionScript->source);
    const auto actionScript = package.object<TriggerScript>(scriptArray, 1);
    EXPECT_EQ(QStringLiteral("Action 2"), actionScript->name);
    EXPECT_EQ(2u, actionScript->number);
    EXPECT_EQ(QStringLiteral("get_timeline(3):start()"), actionScript->source);

    // The actions in order, without the Set NDY Master one.
    const auto actions = actionsOf(run, 3);
    ASSERT_EQ((std::vector<std::uint32_t>{11, 13, 18}), kindsOf(actions));
    // 1 is the id of the action's script, which follows the condition's script 0.
    EXPECT_EQ(1u, actions[0]->data.value(0));
    // The group master, as stored: trigger, kind, controller, target kind 3 on G10 without
    // var, level 0x80 without var, 1.5 s with value 1, 0.2 s with value 2.
    const std::uint32_t g10 = run.context().groupIdLookup.at(10);
    // FFFFFFFE is controller -2, the Default that the door's actions get, and the times 150 and 20
    // have become 0x5DC and 0xC8.
    const QByteArray expected = hexBytes(
        QStringLiteral("00000003 0D FFFFFFFE 03 %1 FFFF 80 FFFF 000005DC 0001 000000C8 0002")
            .arg(g10, 8, 16, QLatin1Char('0'))
            .toLatin1()
            .constData());
    EXPECT_TRUE(sameBytes(
        expected, TestSupport::binaryBytes([&](OutStream &out) { actions[1]->save(out); })));
    // The Set Text Slot action names its slot by the slot's name.
    EXPECT_EQ((std::vector<std::uint8_t>{'n', 'a', 'm', 'e'}), actions[2]->data.serialString.bytes);
    EXPECT_TRUE(actions[2]->data.serialString.wildcards.empty());
    EXPECT_EQ(7u, actions[2]->data.value(0));
    EXPECT_EQ(8u, actions[2]->data.value(1));

    const auto paradigm = triggerOf(run, 4);
    EXPECT_EQ(TriggerType::Paradigm, paradigm->data.type());
    // Trigger 4 and the door both carry the record's default controller number, yet the Paradigm
    // kind gives Primary where the door gets Default.
    EXPECT_EQ(TriggerController::Primary, paradigm->data.controllerId);
    EXPECT_EQ(0x4000u, paradigm->data.value(0));
    EXPECT_EQ(11u, paradigm->data.value(1));
    EXPECT_EQ(12u, paradigm->data.value(2));
    EXPECT_EQ(13u, paradigm->data.value(3));

    const auto noController = triggerOf(run, 5);
    EXPECT_EQ(TriggerController::Default, noController->data.controllerId);
    EXPECT_FALSE(noController->secondSwitch);
    EXPECT_TRUE(noController->conditions.empty());
    EXPECT_TRUE(noController->actions.empty());
}

TEST(TriggerConversion, ControllersFollowTheKindThenTheUserNumber)
{
    const uint16_t userNumber = 7;
    // Rows 10 to 12 carry user number 7 but get the fixed controllers -3, -4 and -5 of their
    // types. Only the type-0 rows follow the number: 0 and 0xFFFF give -2, the unknown 9 gives -1,
    // and 7 gives the looked-up controller.
    const struct
    {
        uint16_t id;
        uint8_t type;
        std::string settings;
        uint16_t controllerNumber;
        std::int32_t expected; // -10: the controller of user number 7
    } rows[] = {
        {10, 19, settings([](V1Test::ShowBytes &b) { b.u8(3).u8(0).u8(1).u16(0); }), 7, -3},
        {11, 1, std::string(), 7, -4},
        {12, 36, settings([](V1Test::ShowBytes &b) { b.u8(255).u8(0).u8(1); }), 7, -5},
        {13, 0, std::string(), 0, -2},
        {14, 0, std::string(), 0xFFFF, -2},
        {15, 0, std::string(), 9, -1},
        {16, 0, std::string(), userNumber, -10},
    };
    std::vector<V1Test::TriggerRecord> triggers;
    for (const auto &row : rows) {
        V1Test::TriggerRecord t = trigger(row.id, row.type, row.id, row.settings);
        t.controllerNumber = row.controllerNumber;
        triggers.push_back(t);
    }
    // The same rule for actions: a button LED (remote), a network message (network
    // primary), a DALI macro, then plain actions of no, an unknown and a known controller.
    const std::string macro =
        settings([](V1Test::ShowBytes &b) { b.u32(0x00C000FF).u16(0).u16(0).u16(0); });
    const std::string buttonLed = settings([](V1Test::ShowBytes &b) {
        b.u8(3).u8(0).u16(0).u8(0).u16(1).u8(255).u16(0xFFFF).u16(1).u8(255).boolean(false);
    });
    const std::string network = settings([](V1Test::ShowBytes &b) {
        b.u16(0).u32(0).u16(0).u16(0xFFFF).u16(0xFFFF).u16(0).u16(0xFFFF);
    });
    triggers[6].actions = {action(0, 28, buttonLed, 7),     action(1, 17, network, 7),
                           action(2, 14, macro, 7),         action(3, 21, std::string(), 0),
                           action(4, 21, std::string(), 9), action(5, 21, std::string(), 7)};

    TestSupport::ConversionRun run;
    // Output node Main, with user number 7, is the only controller, so 7 resolves and 9 does not.
    ASSERT_TRUE(run.convert(showWith(triggers, outputNodes({outputNode(1, userNumber, "Main")}))));
    // There are two lines for user number 9: one from trigger 15 and one from action 4 of trigger
    // 16.
    EXPECT_EQ(
        (QStringList{QStringLiteral("Couldn't find a v2 controller id for v1 user number 9"),
                     QStringLiteral("Couldn't find a v2 controller id for v1 user number 9")}),
        run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    // The expected id for user number 7 comes from the run's own lookup rather than a fixed
    // number.
    const auto controller = std::int32_t(run.context().controllerUserNumberLookup.at(userNumber));
    for (const auto &row : rows) {
        EXPECT_EQ(row.expected == -10 ? controller : row.expected,
                  triggerOf(run, row.id)->data.controllerId)
            << "trigger " << row.id;
    }
    std::vector<std::int32_t> actionControllers;
    for (const auto &item : actionsOf(run, 16))
        actionControllers.push_back(item->data.controllerId);
    EXPECT_EQ((std::vector<std::int32_t>{-3, -4, -5, -2, -1, controller}), actionControllers);
}

TEST(TriggerConversion, TypesWithoutAVersion2KindBecomeNoneWithALine)
{
    V1Test::TriggerRecord unknown = trigger(1, 11, 1);
    unknown.conditions = {condition(0, 18, std::string())};
    unknown.actions = {action(0, 47, std::string())};
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWith({unknown})));
    EXPECT_EQ((QStringList{QStringLiteral("Failed to convert trigger type 11"),
                           QStringLiteral("Failed to convert trigger condition type 18"),
                           QStringLiteral("Failed to convert trigger action type 47")}),
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = triggerOf(run, 1);
    // Each unconvertible type still leaves an object, of kind None or, for the action, kind 48,
    // instead of being dropped.
    EXPECT_EQ(TriggerType::None, converted->data.type());
    ASSERT_EQ(1u, converted->conditions.size());
    EXPECT_EQ(ConditionType::None,
              run.package()
                  .object<TriggerCondition>(conditionArray, converted->conditions[0])
                  ->data.type());
    EXPECT_EQ(std::vector<std::uint32_t>{48}, kindsOf(actionsOf(run, 1)));
}

TEST(TriggerConversion, DimmerActionsTargetAGroupAllFixturesOrTheirValue)
{
    V1Test::TriggerRecord t = trigger(1, 0, 1);
    // Type 24 is followed by its extra fields, while type 25 ends after the common ones.
    t.actions = {action(0, 24, targetAction(0xFFFFFFFFu, 0) + type24Rest()),
                 action(1, 25, targetAction(0xFFFFFFFFu, 7)),
                 action(2, 24, targetAction(10, 0) + type24Rest()),
                 action(3, 25, targetAction(11, 0))};
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWith({t})));
    EXPECT_EQ(QStringList{QStringLiteral("Couldn't find a v2 group id for v1 group id 11")},
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const std::uint32_t g10 = run.context().groupIdLookup.at(10);
    const auto actions = actionsOf(run, 1);
    // Types 24 and 25 become kinds 16 and 17.
    ASSERT_EQ((std::vector<std::uint32_t>{16, 17, 16, 17}), kindsOf(actions));
    // W0 none with W1 0 or 7 gives 3, 1 and 0, 7. W0 10 gives 3 with G10's id. W0 11, an unknown
    // group, gives 3 with none and an error line.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> targets = {
        {3, 1}, {0, 7}, {3, g10}, {3, none}};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        EXPECT_EQ(targets[i].first, actions[i]->data.value(0)) << i;
        EXPECT_EQ(targets[i].second, actions[i]->data.value(1)) << i;
        EXPECT_EQ(0xFFFFu, actions[i]->data.value(2)) << i;
        EXPECT_EQ(300u, actions[i]->data.value(3)) << i; // 30 centiseconds
    }
    // The rest of a type-24 action: the value 0, c1-c3 1, 2, 3 with the vars 4, 5, 6, and the
    // low three bits of its last word.
    const TriggerActionData &full = actions[0]->data;
    EXPECT_EQ(0u, full.value(5));
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}),
              (std::vector<std::uint32_t>{full.value(6), full.value(7), full.value(8),
                                          full.value(9), full.value(10), full.value(11)}));
    // 0xFFFFFFFD & 7 is 5.
    EXPECT_EQ(5u, full.value(16));
}

TEST(TriggerConversion, ASortValueTakenByAnEarlierTriggerGivesTheLowestFreeNumber)
{
    TestSupport::ConversionRun run;
    // The show lists a later trigger of an equal sort value first: trigger 3 comes before
    // trigger 2.
    ASSERT_TRUE(run.convert(showWith({trigger(1, 0, 5), trigger(2, 0, 7), trigger(3, 0, 7)})));
    // Trigger 3 is met first and keeps 7. Trigger 2 then takes the lowest number still free, which
    // is 1, since 5 and 7 are already in use.
    EXPECT_EQ(QStringList{QStringLiteral(
                  "Trigger 2 has the sort value 7 of an earlier trigger, so it is sorted as 1")},
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    // Ids are kept even when a number changes.
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3}), run.package().objectIds(triggerArray));
    const auto directory = run.package().object<TriggerDirectory>(0, Quorvel::MiscTriggerDirectory);
    EXPECT_EQ((std::map<decimal, std::uint32_t>{{1.0, 2u}, {5.0, 1u}, {7.0, 3u}}),
              directory->numberToId());
}

TEST(TriggerConversion, ATriggerTheProjectHasNoRoomForIsLeftOutWithItsConditionsAndActions)
{
    TestSupport::ConversionRun run;
    // Something took trigger id 3 before the trigger step.
    run.afterStep(20, [](ConversionContext &) {
        std::uint32_t id = 3;
        Archive::addObject(triggerArray, id, Archive::ObjectPtr<Trigger>(new Trigger));
    });
    ASSERT_TRUE(run.convert(showWith(threeTriggers())));
    EXPECT_EQ(QStringList{QStringLiteral(
                  "Failed to convert trigger 3, because the project holds no more triggers")},
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    // Id 3 holds the injected empty trigger, which is why its name is empty. Trigger 3's
    // conditions, actions and scripts are left out along with it.
    EXPECT_EQ((std::vector<std::uint32_t>{3, 4, 5}), run.package().objectIds(triggerArray));
    EXPECT_TRUE(triggerOf(run, 3)->name.isEmpty());
    EXPECT_TRUE(run.package().objectIds(conditionArray).empty());
    EXPECT_TRUE(run.package().objectIds(actionArray).empty());
    EXPECT_TRUE(run.package().objectIds(scriptArray).empty());
    const auto directory = run.package().object<TriggerDirectory>(0, Quorvel::MiscTriggerDirectory);
    // Sort value 10 of the lost trigger is absent from the directory.
    EXPECT_EQ((std::map<decimal, std::uint32_t>{{20.0, 4u}, {30.0, 5u}}), directory->numberToId());
}

TEST(TriggerConversion, FullConditionActionAndScriptArraysLeaveTheirRecordsOutWithALine)
{
    TestSupport::ConversionRun run;
    // The project is full of conditions and scripts, and has room for one more action.
    run.afterStep(20, [](ConversionContext &) {
        // Adds 4096 conditions, 4095 actions and 256 scripts; by the test's own count, conditions
        // and scripts are then full and one action id is left.
        for (std::uint32_t i = 0; i < 4096; ++i) {
            std::uint32_t id = none;
            Archive::addObject(conditionArray, id,
                               Archive::ObjectPtr<TriggerCondition>(new TriggerCondition));
            if (i < 4095) {
                id = none;
                Archive::addObject(actionArray, id,
                                   Archive::ObjectPtr<TriggerAction>(new TriggerAction));
            }
            if (i < 256) {
                id = none;
                Archive::addObject(scriptArray, id,
                                   Archive::ObjectPtr<TriggerScript>(new TriggerScript));
            }
        }
    });
    ASSERT_TRUE(run.convert(showWith(threeTriggers())));
    EXPECT_EQ(
        // A condition left out makes no script, so the full script array is not named for it.
        (QStringList{QStringLiteral("Failed to convert 2 conditions of trigger 3, because the "
                                    "project holds no more conditions"),
                     QStringLiteral("Failed to convert the Lua script action on trigger 3, because "
                                    "the project holds no more trigger scripts"),
                     QStringLiteral("Ignoring Set NDY Master action on trigger 3"),
                     QStringLiteral("Failed to convert 2 actions of trigger 3, because the project "
                                    "holds no more actions")}),
        run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto door = triggerOf(run, 3);
    EXPECT_TRUE(door->conditions.empty());
    // The first action made it, naming no script.
    const auto actions = actionsOf(run, 3);
    // Only the Lua action fits, taking the last action id. Because its script could not be made,
    // it names none in value 0.
    ASSERT_EQ(std::vector<std::uint32_t>{11}, kindsOf(actions));
    EXPECT_EQ(none, actions[0]->data.value(0));
    EXPECT_EQ(3u, actions[0]->triggerId);
    // The other triggers still convert.
    EXPECT_EQ(TriggerType::Paradigm, triggerOf(run, 4)->data.type());
}

TEST(TriggerConversion, WhatVersion2DoesNotHaveIsNamedAndTheActionStays)
{
    // Device byte 255 is a local device, which version 2 no longer allows, so the trigger moves to
    // key 105, 1 with an error line.
    V1Test::TriggerRecord audio =
        trigger(7, 13, 1, settings([](V1Test::ShowBytes &b) {
                    b.u8(255).u8(1).u16(1).u8(2).boolean(true).u8(3).u8(4).u16(1);
                }));
    V1Test::ActionRecord missingSlot =
        action(0, 27, settings([](V1Test::ShowBytes &b) { b.u32(9).u16(0).u16(0).utf8(""); }));
    // Slot 9 does not exist, so this action ends with an empty serial string even though it
    // carries abc.
    missingSlot.serialBytes = "abc";
    V1Test::ActionRecord noSlot = action(
        1, 27, settings([](V1Test::ShowBytes &b) { b.u32(0xFFFFFFFFu).u16(0).u16(0).utf8(""); }));
    noSlot.serialBytes = "abc";
    // Type 34 is the Set Page action. Its page bytes are dropped, with an error that names the
    // hardware type.
    V1Test::ActionRecord page = action(2, 34, std::string());
    page.serialBytes = "page";
    audio.actions = {missingSlot, noSlot, page, action(3, 26, settings([](V1Test::ShowBytes &b) {
                                                           b.u8(255).u8(2).boolean(true);
                                                       }))};
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWith({audio})));
    EXPECT_EQ((QStringList{
                  QStringLiteral("Converting Audio Input trigger 7 to have a QEN A input, "
                                 "because it isn't valid anymore to have a local device"),
                  QStringLiteral("Couldn't find the text slot 9 of an action on trigger 7, so "
                                 "the action names no text slot"),
                  QStringLiteral("Set %1 Page action on trigger 7 cannot be converted correctly")
                      .arg(Hardware::getTypeString(HardwareType_WNB, Hardware::getVariant())),
                  QStringLiteral("Converting Audio Toggle action on trigger 7 to have a QEN A "
                                 "input, because it isn't valid anymore to have a local device")}),
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const auto converted = triggerOf(run, 7);
    EXPECT_EQ(TriggerType::AudioInput, converted->data.type());
    EXPECT_EQ(RDKey(105, 1), converted->data.rdKey);
    const auto actions = actionsOf(run, 7);
    ASSERT_EQ((std::vector<std::uint32_t>{18, 18, 34, 29}), kindsOf(actions));
    EXPECT_TRUE(actions[0]->data.serialString.bytes.empty());
    // A slot id of -1 keeps the action's own serial string.
    EXPECT_EQ((std::vector<std::uint8_t>{'a', 'b', 'c'}), actions[1]->data.serialString.bytes);
    EXPECT_TRUE(actions[2]->data.serialString.bytes.empty());
    // The audio toggle moves to key 105, 2, and its true flag becomes value 1.
    EXPECT_EQ(RDKey(105, 2), actions[3]->data.rdKey);
    EXPECT_EQ(1u, actions[3]->data.value(0));
}

TEST(TriggerConversion, AShowWithoutTriggersAddsAndSaysNothing)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(version).data()));
    EXPECT_EQ(QStringList(), run.errorLines());
    // Without triggers the step adds nothing, not even its report heading.
    EXPECT_EQ(0, run.reportLines().count(QStringLiteral("Converting triggers, conditions and "
                                                        "actions...")));
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_TRUE(run.package().objectIds(triggerArray).empty());
}
