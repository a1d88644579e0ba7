/*
 * Checks the class registry against a table of tags and names. For each tag, the name lookup must
 * match, and the factory must make an object that reports the same tag and the unset object id
 * 0xFFFFFFFF. The test also checks the name lookup for a name registered under several tags, and
 * expects registrationProblems to report nothing for the full tag list.
 */
#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_registration.h"
#include <gtest/gtest.h>
#include <memory>

namespace {

// One expected registry entry: a tag and the name it should map to.
struct Registration
{
    std::uint32_t tag;
    const char *name;
};

// The model classes of this library, registered before main under their tags and names,
// each with a factory that makes an object answering the tag.
TEST(ModelRegistration, ClassesAreRegisteredUnderTheirTags)
{
    // Some names are registered under more than one tag: TimecodeBuses under 104 and 117, Universe
    // under 189 and 190, and DaliMonitoring under 213, 215 and 216. So tag-to-name lookup is
    // checked per tag, but name-to-tag only for the one case below.
    const std::vector<Registration> table = {
        {100, "GuiFeatures"},
        {101, "ProjectProperties"},
        {103, "UserInterfaceState"},
        {104, "TimecodeBuses"},
        {105, "AudioBuses"},
        {106, "EthernetSources"},
        {111, "Controller"},
        {112, "RangeMode"},
        {113, "ParamRange"},
        {114, "Parameter"},
        {115, "ConstChanInfo"},
        {116, "PatchPointData"},
        {117, "TimecodeBuses"},
        {118, "GeoCoord"},
        {119, "DaylightSavingRule"},
        {120, "Fixture"},
        {121, "FixtureModelSpec"},
        {122, "FixtureInstance"},
        {123, "Function"},
        {124, "PatchMapEntry"},
        {125, "FixtureElement"},
        {126, "Group"},
        {127, "FixOrGroupKey"},
        {128, "PixelMatrix"},
        {129, "PatchRecord"},
        {130, "FixtureModelElement"},
        {131, "Layout"},
        {132, "DaliGroup"},
        {133, "DaliScene"},
        {134, "DaliInterface"},
        {162, "RDKey"},
        {165, "PlanTransformData"},
        {166, "RemoteDevice"},
        {169, "LayoutProperties"},
        {177, "WebInterfaceProperties"},
        {178, "PixmatFixtureInfo"},
        {179, "ObjectFolder"},
        {180, "MediaClip"},
        {181, "DaliProjectProperties"},
        {188, "DaliTestSchedule"},
        {189, "Universe"},
        {190, "Universe"},
        {192, "TimelineTransformData"},
        {199, "DaliFixtureProperties"},
        {200, "KinetPowerSupply"},
        {203, "CustomProperties"},
        {206, "DaliTestSettings"},
        {211, "ResourceKeys"},
        {212, "NonLocalControllerAddresses"},
        {213, "DaliMonitoring"},
        {215, "DaliMonitoring"},
        {216, "DaliMonitoring"},
        {230, "FixtureModel"},
        {250, "Composition"},
        {252, "YmrPatchRecord"},
        {253, "ContentTarget"},
        {254, "FreeUserNumbers"},
        {255, "PixtureContainer"},
        {256, "Pixture"},
        {257, "ContentTargetInstance"},
        {258, "ContentMask"},
        {259, "ColourDataState"},
        {260, "BrowserState"},
        {261, "LayoutManagerState"},
        {263, "ReportWidgetState"},
        {264, "ExportWizardState"},
        {265, "PixelMatrixViewState"},
        {266, "DaliViewState"},
        {268, "TriggerViewState"},
        {269, "BrowserModelPath"},
        {270, "HueTable"},
        {276, "IoModule"},
        {277, "IoMPropertyEditorTemplate"},
        {278, "IoMPropertyTemplate"},
        {279, "IoMTriggerConditionActionTemplate"},
        {280, "IoMConfiguration"},
        {281, "IoMInstance"},
        {282, "IoMContributor"},
        {283, "IoMPackage"},
        {284, "IoMTypeTracker"},
        {285, "SourceCodeEditorData"},
        {297, "RDMKey"},
        {299, "DuplicateChanInfo"},
        {330, "IoMManagerState"},
        {331, "IoMTypeKey"},
        {334, "PatchViewState"},
        {336, "ProjectReplication"},
    };
    for (const Registration &r : table) {
        // Streaming r.tag into the failure message shows which entry of the table failed.
        EXPECT_EQ(QString::fromLatin1(r.name), TagRegistry::getString(r.tag)) << r.tag;
        std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(r.tag));
        // ASSERT stops the test here, so the lines below never dereference a null object.
        ASSERT_TRUE(made) << r.tag;
        EXPECT_EQ(r.tag, made->getInstanceTag());
        // A freshly made object is expected to carry 0xFFFFFFFF as its object id.
        EXPECT_EQ(0xFFFFFFFFu, made->getObjectId());
    }
    // A name shared by a class and its nested record finds the class.
    EXPECT_EQ(104u, TagRegistry::getNum(QStringLiteral("TimecodeBuses")));

    // Each registration as the class tag table says, the abstract ballast record included.
    std::vector<std::uint32_t> tags;
    for (const Registration &r : table)
        tags.push_back(r.tag);
    // Tag 214 is added only to this list, so it is never checked for a name or a factory above.
    tags.push_back(214);
    // An empty list means registrationProblems found nothing to report for these tags.
    EXPECT_EQ(QStringList(), Quorvel::registrationProblems(tags));
}

} // namespace
