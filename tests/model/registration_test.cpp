#include <gtest/gtest.h>

#include <memory>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_registration.h"

namespace {

struct Registration
{
    std::uint32_t tag;
    const char *name;
};

// The model classes of this library, registered before main under their tags and names,
// each with a factory that makes an object answering the tag.
TEST(ModelRegistration, ClassesAreRegisteredUnderTheirTags)
{
    const std::vector<Registration> table = {
        {100, "GuiFeatures"},
        {101, "ProjectProperties"},
        {104, "TimecodeBuses"},
        {105, "AudioBuses"},
        {106, "EthernetSources"},
        {112, "RangeMode"},
        {113, "ParamRange"},
        {114, "Parameter"},
        {115, "ConstChanInfo"},
        {116, "PatchPointData"},
        {117, "TimecodeBuses"},
        {118, "GeoCoord"},
        {119, "DaylightSavingRule"},
        {121, "FixtureModelSpec"},
        {123, "Function"},
        {124, "PatchMapEntry"},
        {130, "FixtureModelElement"},
        {131, "Layout"},
        {169, "LayoutProperties"},
        {179, "ObjectFolder"},
        {180, "MediaClip"},
        {203, "CustomProperties"},
        {211, "ResourceKeys"},
        {212, "NonLocalControllerAddresses"},
        {230, "FixtureModel"},
        {254, "FreeUserNumbers"},
        {270, "HueTable"},
        {297, "RDMKey"},
        {299, "DuplicateChanInfo"},
    };
    for (const Registration &r : table) {
        EXPECT_EQ(QString::fromLatin1(r.name), TagRegistry::getString(r.tag)) << r.tag;
        std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(r.tag));
        ASSERT_TRUE(made) << r.tag;
        EXPECT_EQ(r.tag, made->getInstanceTag());
        EXPECT_EQ(0xFFFFFFFFu, made->getObjectId());
    }
    // Registered as the class tag table has them, factories included.
    std::vector<std::uint32_t> tags;
    for (const Registration &r : table)
        tags.push_back(r.tag);
    EXPECT_EQ(QStringList(), Quorvel::registrationProblems(tags));
    // A name shared by a class and its nested record finds the class.
    EXPECT_EQ(104u, TagRegistry::getNum(QStringLiteral("TimecodeBuses")));
}

} // namespace
