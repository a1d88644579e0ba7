/*
 * Checks the object name functions against the NamedProject fixture and two scratch databases.
 * Most cases go through expectNames, which calls each case's lambda three times: twice with a
 * usedDefault flag preset to false and then to true, and once with a null pointer. Each time the
 * text must stay the same, and the flag must end as the case's Flag says. Cases for functions
 * without a usedDefault parameter ignore the pointer and use Flag::Untouched. The cases cover
 * default names built from a type word and a number, number prefixes, fallbacks for missing or
 * mistyped objects, and lookups that need a singleton or another database.
 */
#include <gtest/gtest.h>

#include <functional>

#include "display_names/object_names.h"
#include "named_project.h"

namespace {

using namespace Quorvel;
using namespace NamesTest;

// What a call does with usedDefault.
enum class Flag { Untouched, True, False };

// One expectation: a label for failure messages, a call that passes the flag pointer through, the
// expected UTF-8 text, and what the call must do to the flag.
struct NameCase
{
    const char *what;
    std::function<QString(bool *)> name;
    const char *expected;
    Flag usedDefault;
};

void expectNames(const std::vector<NameCase> &cases)
{
    for (const NameCase &c : cases) {
        const QString expected = QString::fromUtf8(c.expected);
        // Run once with each value already in the flag, so that "untouched" shows.
        for (const bool before : {false, true}) {
            bool usedDefault = before;
            EXPECT_EQ(expected, c.name(&usedDefault)) << c.what;
            // For Untouched the flag must keep its starting value; otherwise it must equal the
            // case's value, whatever it held before.
            const bool after =
                c.usedDefault == Flag::Untouched ? before : c.usedDefault == Flag::True;
            EXPECT_EQ(after, usedDefault) << c.what << ", usedDefault was " << before;
        }
        // A null pointer must be accepted and give the same text.
        EXPECT_EQ(expected, c.name(nullptr)) << c.what << ", without usedDefault";
    }
}

using ObjectNames = NamedProject;

// Flag::True marks a name built by default and Flag::False a name taken from the object; the group
// ids 0xFFFD to 0xFFFF give fixed row words and leave the flag alone.
TEST_F(ObjectNames, DefaultNameRuleAndItsVariants)
{
    // All ones stands for no id here, and each case that passes it expects the empty text with the
    // flag untouched.
    constexpr unsigned None = 0xFFFFFFFFu;
    // Variant 3 is named NoTypeName here, for the case where no type name follows the controller
    // name.
    constexpr HardwareVariant NoTypeName = HardwareVariant(3);
    // Among the cases, playback groups 0 to 3 give the letters A to D as non-default names, while
    // 4 falls back to Group 4. An unnamed layout of a controller returns the controller's bare
    // name without touching the flag. An unnamed KiNET supply with neither fallback gives just "4:
    // ". A literal %1 or %2 in a stored name is never filled in.
    expectNames({
        {"unnamed composition 4",
         [](bool *d) { return getCompositionName(Id::UnnamedComposition, d); }, "Composition 4",
         Flag::True},
        {"composition Main", [](bool *d) { return getCompositionName(Id::MainComposition, d); },
         "Main", Flag::False},
        {"no composition id", [](bool *d) { return getCompositionName(None, d); }, "",
         Flag::Untouched},
        {"missing composition", [](bool *d) { return getCompositionName(50, d); }, "",
         Flag::Untouched},
        {"a layout where a composition should be",
         [](bool *d) { return getCompositionName(40, d); }, "", Flag::Untouched},
        {"a name with a line break",
         [](bool *d) { return getCompositionName(Id::TwoLineComposition, d); },
         "Line one\nLine two", Flag::False},

        {"touch device with number, first brand",
         [](bool *d) {
             // With the number flag the text is "number: name (type)": 3, the default Touch Device
             // 3, and FYB for this variant.
             return getControllerName(Id::TouchDevice, true, HardwareVariant_Kavrel, d);
         },
         "3: Touch Device 3 (FYB)", Flag::True},
        {"touch device without number or type name",
         [=](bool *d) { return getControllerName(Id::TouchDevice, false, NoTypeName, d); },
         "Touch Device 3", Flag::True},
        {"video controller, second brand",
         [](bool *d) {
             // Under Jorund the video controller's suffix is DQAF rather than its YMR type, and in
             // the desk case GRD shows as HVT.
             return getControllerName(Id::VideoController, false, HardwareVariant_Jorund, d);
         },
         "Controller 7 (DQAF)", Flag::True},
        {"named controller keeps a %1 of its name",
         [](bool *d) { return getControllerName(Id::Desk, true, HardwareVariant_Jorund, d); },
         "1: Desk %1 (HVT)", Flag::False},
        {"missing controller",
         [](bool *d) { return getControllerName(9, true, HardwareVariant_Kavrel, d); }, "",
         Flag::Untouched},

        {"unnamed timeline 12 with number", [](bool *d) { return getTimelineName(12, true, d); },
         "12: Timeline 12", Flag::True},
        {"unnamed timeline 12", [](bool *d) { return getTimelineName(12, false, d); },
         "Timeline 12", Flag::True},

        {"controllers row", [](bool *d) { return getGroupName(0xFFFD, true, d); }, "Controllers",
         Flag::Untouched},
        {"scenes row", [](bool *d) { return getGroupName(0xFFFE, true, d); }, "Scenes",
         Flag::Untouched},
        {"DALI row", [](bool *d) { return getGroupName(0xFFFF, false, d); }, "DALI",
         Flag::Untouched},
        {"no group id", [](bool *d) { return getGroupName(None, true, d); }, "", Flag::Untouched},
        {"group numbered 0 has no prefix",
         [](bool *d) { return getGroupName(Id::EverythingGroup, true, d); }, "Everything",
         Flag::False},
        {"group 12 with number", [](bool *d) { return getGroupName(Id::FrontGroup, true, d); },
         "12: Front", Flag::False},
        {"unnamed group 3 with number",
         [](bool *d) { return getGroupName(Id::UnnamedGroup, true, d); }, "3: Group 3", Flag::True},
        {"a %2 in a group's name stays",
         [](bool *d) { return getGroupName(Id::PercentGroup, true, d); }, "9: 50%2 off",
         Flag::False},

        {"playback group 0", [](bool *d) { return getPlaybackGroupName(0, d); }, "A", Flag::False},
        {"playback group 3", [](bool *d) { return getPlaybackGroupName(3, d); }, "D", Flag::False},
        {"playback group 4", [](bool *d) { return getPlaybackGroupName(4, d); }, "Group 4",
         Flag::True},
        {"no playback group", [](bool *d) { return getPlaybackGroupName(None, d); }, "",
         Flag::Untouched},

        {"replication 0", [](bool *d) { return getProjectReplicationName(0, d); }, "Default",
         Flag::True},
        {"replication 7", [](bool *d) { return getProjectReplicationName(7, d); }, "Replication 7",
         Flag::True},
        {"replication Tour", [](bool *d) { return getProjectReplicationName(8, d); }, "Tour",
         Flag::False},

        {"DALI scene at directory number 0",
         [](bool *d) { return getDaliSceneName(Id::SceneAt0, d); }, "Scene 1", Flag::True},
        {"DALI scene at directory number 15.7",
         [](bool *d) { return getDaliSceneName(Id::SceneAt15, d); }, "Scene 16", Flag::True},
        {"DALI scene Night", [](bool *d) { return getDaliSceneName(Id::NightScene, d); }, "Night",
         Flag::False},
        {"DALI scene the directory does not list",
         [](bool *d) { return getDaliSceneName(Id::UnlistedScene, d); }, "", Flag::Untouched},

        {"content-target instance 0x21", [](bool *) { return getContentTargetInstanceName(0x21); },
         "Overlay 1 [2]", Flag::Untouched},
        {"content-target instance 0, higher bits ignored",
         [](bool *) { return getContentTargetInstanceName(0x300); }, "Primary [1]",
         Flag::Untouched},

        {"unnamed layout of a controller: its bare name",
         [](bool *d) { return getLayoutName(Id::ControllerLayout, d); }, "Controller 7",
         Flag::Untouched},
        {"unnamed layout of no controller",
         [](bool *d) { return getLayoutName(Id::FreeLayout, d); }, "Layout 5", Flag::True},
        {"layout Stage", [](bool *d) { return getLayoutName(Id::NamedLayout, d); }, "Stage",
         Flag::False},

        {"unnamed KiNET supply, type name fallback",
         [](bool *d) { return getKinetPowerSupplyName(1, false, true, d); }, "PDS-150e",
         Flag::True},
        {"unnamed KiNET supply, number only",
         [](bool *d) { return getKinetPowerSupplyName(1, true, false, d); }, "4: ", Flag::True},
        {"KiNET supply Truss with number",
         [](bool *d) { return getKinetPowerSupplyName(2, true, true, d); }, "5: Truss",
         Flag::False},

        {"content mask with an empty text", [](bool *d) { return getContentMaskName(0x200, d); },
         "Mask 1", Flag::True},
        {"content mask Logo", [](bool *d) { return getContentMaskName(0x201, d); }, "Logo",
         Flag::False},
        {"content mask without a text", [](bool *d) { return getContentMaskName(0x202, d); }, "",
         Flag::Untouched},
        {"content mask of a missing controller",
         [](bool *d) { return getContentMaskName(0x900, d); }, "", Flag::Untouched},

        {"unnamed DALI group 5", [](bool *d) { return getDaliGroupName(Id::Hall, 5, false, d); },
         "Group 5", Flag::True},
        {"unnamed DALI group 5 with number",
         [](bool *d) { return getDaliGroupName(Id::Hall, 5, true, d); }, "5: Group 5", Flag::True},
        {"DALI group Stairs", [](bool *d) { return getDaliGroupName(Id::Hall, 6, false, d); },
         "Stairs", Flag::False},
        {"DALI group the interface lacks",
         [](bool *d) { return getDaliGroupName(Id::Hall, 7, true, d); }, "", Flag::Untouched},

        {"unnamed DALI interface", [](bool *d) { return getDaliInterfaceName(Id::Hall, d); },
         "Interface 2", Flag::True},
        {"dynamic-text font", [](bool *d) { return getDynamicTextFontName(0, d); }, "Font 3",
         Flag::True},
        {"pixel matrix", [](bool *d) { return getPixelMatrixName(Id::Matrix, d); },
         "Pixel Matrix 9", Flag::True},
        {"panel configuration", [](bool *d) { return getInterfaceConfigurationName(1, d); },
         "Interface 1", Flag::True},
        {"panel font", [](bool *d) { return getInterfaceFontName(2, d); }, "Font 2", Flag::True},
        {"panel page", [](bool *d) { return getInterfacePageName(3, d); }, "Page 3", Flag::True},
        {"page switcher", [](bool *d) { return getInterfacePageSwitcherName(4, d); },
         "Page Switcher 4", Flag::True},
        {"media clip", [](bool *d) { return getMediaClipName(6, d); }, "Media 6", Flag::True},
        {"trigger script", [](bool *d) { return getTriggerScriptName(8, d); }, "Trigger Script 8",
         Flag::True},
        {"scene", [](bool *) { return getSceneName(3); }, "Scene 3", Flag::Untouched},
        {"unnamed custom preset", [](bool *) { return getCustomPresetName(1); }, "Unnamed preset",
         Flag::Untouched},
        {"custom preset Strobe", [](bool *) { return getCustomPresetName(2); }, "Strobe",
         Flag::Untouched},
        {"unnamed folder", [](bool *) { return getFolderName(1); }, "Unnamed Folder",
         Flag::Untouched},
        {"missing folder", [](bool *) { return getFolderName(2); }, "", Flag::Untouched},

        {"unnamed module instance: the module's name as it is",
         [](bool *d) { return getIoModuleInstanceName(Id::Weather, d); }, "Weather %1 2",
         Flag::True},
        {"module instance Roof", [](bool *d) { return getIoModuleInstanceName(Id::Clock, d); },
         "Roof", Flag::False},
        {"unnamed instance of a missing module",
         [](bool *d) { return getIoModuleInstanceName(Id::Orphan, d); }, "", Flag::Untouched},
    });
}

// Fixture, element and pixture names never touch the flag. When an element or a pixture's model
// cannot be found, the text keeps only the parent's part, as "5: Wash" or "4: ". Only a missing
// fixture, slot or container gives the empty text.
TEST_F(ObjectNames, FixturesElementsAndPixtures)
{
    constexpr unsigned None = 0xFFFFFFFFu;
    // An element name joins fixture and element with " - ", so Wash numbered 5 with Cell2 gives
    // "5: Wash - Cell 2".
    expectNames({
        {"fixture with number", [](bool *d) { return getFixtureName(Id::Wash, true, d); },
         "5: Wash", Flag::Untouched},
        {"fixture", [](bool *d) { return getFixtureName(Id::Wash, false, d); }, "Wash",
         Flag::Untouched},
        {"missing fixture", [](bool *d) { return getFixtureName(7, true, d); }, "",
         Flag::Untouched},

        {"fixture and element",
         [](bool *) { return getFixtureOrFixtureElementName(Id::Wash, Id::Cell2, true); },
         "5: Wash - Cell 2", Flag::Untouched},
        {"fixture without element",
         [](bool *) { return getFixtureOrFixtureElementName(Id::Wash, None, false); }, "Wash",
         Flag::Untouched},
        {"missing element",
         [](bool *) { return getFixtureOrFixtureElementName(Id::Wash, 999, true); }, "5: Wash",
         Flag::Untouched},
        {"element beyond its model",
         [](bool *) { return getFixtureOrFixtureElementName(Id::Wash, Id::MissingCell, true); },
         "5: Wash", Flag::Untouched},
        {"element of a fixture whose model is gone",
         [](bool *) { return getFixtureOrFixtureElementName(Id::Spot, Id::SpotCell, true); },
         "6: Spot", Flag::Untouched},
        {"element of a missing fixture",
         [](bool *) { return getFixtureOrFixtureElementName(77, Id::Cell2, true); }, "",
         Flag::Untouched},

        {"pixture with number", [](bool *) { return getPixtureName(Id::Container, 1, true); },
         "3: LED Tile", Flag::Untouched},
        {"pixture", [](bool *) { return getPixtureName(Id::Container, 1, false); }, "LED Tile",
         Flag::Untouched},
        {"removed pixture keeps its number",
         [](bool *) { return getPixtureName(Id::Container, 2, true); }, "4: ", Flag::Untouched},
        {"pixture whose model is gone",
         [](bool *) { return getPixtureName(Id::Container, 3, true); }, "8: ", Flag::Untouched},
        {"slot beyond the container", [](bool *) { return getPixtureName(Id::Container, 4, true); },
         "", Flag::Untouched},
        {"no slot", [](bool *) { return getPixtureName(Id::Container, None, true); }, "",
         Flag::Untouched},
        {"missing container", [](bool *) { return getPixtureName(5, 1, true); }, "",
         Flag::Untouched},
    });
}

// Patch point names fall back to Unknown, while module template names fall back to the empty text.
TEST_F(ObjectNames, PatchPointAndModuleTypeNames)
{
    // Keys pair a kind with an index in allocation order: ConditionKind 0 and 1 went to the
    // weather module, ActionKind 0 to the clock, TriggerKind 0 to the unstored module, and
    // ConditionKind 9 to none.
    const IoMTypeKey rain(IoMTypeKey::ConditionKind, 0);
    const IoMTypeKey beyondTemplates(IoMTypeKey::ConditionKind, 1);
    const IoMTypeKey sunrise(IoMTypeKey::ActionKind, 0);
    const IoMTypeKey ofGoneModule(IoMTypeKey::TriggerKind, 0);
    const IoMTypeKey neverGiven(IoMTypeKey::ConditionKind, 9);
    // With the last argument true, a model with one patch point type gives the empty text and
    // false gives its name, Main; the two-type model, asked with true, gives Pixels.
    expectNames({
        {"one patch point type, empty when single",
         [](bool *) { return getFixtureModelPatchPointName(Id::SingleModel, 0, true); }, "",
         Flag::Untouched},
        {"one patch point type",
         [](bool *) { return getFixtureModelPatchPointName(Id::SingleModel, 0, false); }, "Main",
         Flag::Untouched},
        {"named type of two",
         [](bool *) { return getFixtureModelPatchPointName(Id::PixelModel, 1, true); }, "Pixels",
         Flag::Untouched},
        {"unnamed type of two",
         [](bool *) { return getFixtureModelPatchPointName(Id::PixelModel, 0, true); }, "Unknown",
         Flag::Untouched},
        {"missing model", [](bool *) { return getFixtureModelPatchPointName(99, 0, true); },
         "Unknown", Flag::Untouched},

        {"template after its configuration's name",
         [&](bool *) { return getIoModuleTriggerConditionActionName(rain); }, "Station: Rain",
         Flag::Untouched},
        {"template of an unnamed configuration",
         [&](bool *) { return getIoModuleTriggerConditionActionName(sunrise); }, "Sunrise",
         Flag::Untouched},
        {"template index beyond the templates",
         [&](bool *) { return getIoModuleTriggerConditionActionName(beyondTemplates); }, "",
         Flag::Untouched},
        {"type of a missing module",
         [&](bool *) { return getIoModuleTriggerConditionActionName(ofGoneModule); }, "",
         Flag::Untouched},
        {"type never given out",
         [&](bool *) { return getIoModuleTriggerConditionActionName(neverGiven); }, "",
         Flag::Untouched},
    });
}

// A project without the DALI scene directory, the module type tracker and the usage records.
TEST(ObjectNamesOfABareProject, MissingSingletonsGiveTheEmptyText)
{
    // A fresh database holding only a DALI scene at 0 and a layout numbered 2, without the
    // singletons that NamedProject seeds.
    TestSupport::ScratchDatabase bare(arrayInit);
    NameTestStore::put(13, 0, new DaliScene);
    NameTestStore::put<Layout>(23, 0, [](Layout &l) { l.number = 2; });
    bool usedDefault = false;
    // With no scene directory the name is empty and the flag stays false.
    EXPECT_EQ(QString(), getDaliSceneName(0, &usedDefault));
    EXPECT_FALSE(usedDefault);
    // With no type tracker stored, the key cannot be resolved to a module.
    EXPECT_EQ(QString(), getIoModuleTriggerConditionActionName(IoMTypeKey(16, 0)));
    // Without the usage records no controller is known to use the layout.
    EXPECT_EQ(QStringLiteral("Layout 2"), getLayoutName(0, &usedDefault));
    // Layout 2 is a built default, so the flag turns true.
    EXPECT_TRUE(usedDefault);
}

// Another database than the current one, for the fonts of a text element.
TEST(ObjectNamesOfABareProject, DynamicTextFontOfAnotherDatabase)
{
    // Created before current, and the font is put before current exists; the test relies on that
    // put landing in Other.
    TestSupport::ScratchDatabase other(arrayInit, QStringLiteral("Other"));
    NameTestStore::put<FontData>(11, 1, [](FontData &f) { f.name = QStringLiteral("Sign"); });
    TestSupport::ScratchDatabase current(arrayInit);
    // Without a database id the lookup uses the current database, which has no font 1; passing
    // other.id points it at Other, where Sign is found.
    EXPECT_EQ(QString(), getDynamicTextFontName(1));
    EXPECT_EQ(QStringLiteral("Sign"), getDynamicTextFontName(1, nullptr, other.id));
}

} // namespace
