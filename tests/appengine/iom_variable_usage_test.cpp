#include <gtest/gtest.h>

#include <QMetaType>
#include <QVariant>

#include <cstdint>
#include <map>
#include <vector>

#include "appengine/usage_record_access.h"
#include "appengine/usage_tracker.h"
#include "model/iomodules/iom_variable.h"
#include "programming/trigger_action.h"
#include "programming/trigger_edit.h"
#include "usage_test_support.h"

// A value type of an I/O module's own that names a trigger variable and converts to the
// model's IoMVariable, as a module registers such a type.
struct ModuleVariable
{
    std::uint32_t flags = 0;
    std::uint16_t number = 0xFFFF;
};
Q_DECLARE_METATYPE(ModuleVariable)

namespace {

constexpr std::uint32_t ActionArray = 18;
constexpr GuiFeatures::GuiFeature TriggerVariables = 18;

void registerModuleVariableConversion()
{
    static const bool registered = QMetaType::registerConverter<ModuleVariable, IoMVariable>(
        [](const ModuleVariable &value) { return IoMVariable{value.number}; });
    ASSERT_TRUE(registered);
}

// Rebuilds the usage records of a project holding one I/O-module action with these values
// and answers how many trigger-variable references the rebuild counted.
std::uint32_t variableReferencesOf(const std::map<QString, QVariant> &values)
{
    UsageTest::UsageDatabase database;
    UsageTest::UsageDatabase::committed([&] {
        auto *action = new TriggerAction;
        TriggerEdit::setActionDataType(action->data, ActionType::IoModule, false);
        action->data.ioModuleData()->parameters = values;
        UsageTest::addProjectObject(ActionArray, action, 0xFFFFFFFFu);
    });
    UsageTracker::activateProject();
    const auto &used = readUsageRecord<GuiFeatureUsage>()->featureUsedCounts;
    const auto found = used.find(TriggerVariables);
    return found == used.end() ? 0 : found->second;
}

} // namespace

TEST(IoMVariableValues, TheModelRegistersTheTypeUnderItsName)
{
    EXPECT_EQ(qMetaTypeId<IoMVariable>(), QMetaType::type("IoMVariable"));
    EXPECT_EQ(0xFFFF, IoMVariable().variable);
}

// The rebuild counts every value of an I/O-module action that converts to a trigger variable
// and names one.
TEST(IoMVariableValues, ARebuildCountsTheVariablesOfAnIoModuleAction)
{
    registerModuleVariableConversion();
    const struct
    {
        const char *what;
        std::map<QString, QVariant> values;
        std::uint32_t references;
    } rows[] = {
        {"variable 5", {{"a", QVariant::fromValue(IoMVariable{5})}}, 1},
        {"no variable", {{"a", QVariant::fromValue(IoMVariable{})}}, 0},
        {"a module's own type that converts",
         {{"a", QVariant::fromValue(ModuleVariable{3, 5})},
          {"b", QVariant::fromValue(ModuleVariable{0, 0xFFFF})}},
         1},
        {"values of other types",
         {{"a", QVariant(5)}, {"b", QVariant(QStringLiteral("5"))}, {"c", QVariant()}},
         0},
        {"several",
         {{"a", QVariant::fromValue(IoMVariable{5})},
          {"b", QVariant::fromValue(IoMVariable{5})},
          {"c", QVariant::fromValue(ModuleVariable{0, 9})}},
         3},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.references, variableReferencesOf(row.values));
    }
}
