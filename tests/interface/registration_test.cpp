#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_registration.h"
#include "project_store/schema/class_tags.h"

namespace {

// The panel-model classes of this library. The pages, page switchers, controls, their
// navigation buttons and the interface fonts join them with the rest of the panel model.
const std::vector<std::uint32_t> &builtTags()
{
    static const std::vector<std::uint32_t> tags = {135, 136, 147, 148, 149, 150, 151, 152,
                                                    153, 154, 155, 156, 157, 158, 159, 160};
    return tags;
}

TEST(InterfaceRegistration, ClassesAreRegisteredAsTheTableSays)
{
    EXPECT_EQ(QStringList(), Quorvel::registrationProblems(builtTags()));
    for (const std::uint32_t tag : builtTags())
        EXPECT_EQ(6, Quorvel::findClassTagRow(tag)->subsystem) << tag;

    // Every tag of the subsystem that is registered at all is one of these.
    for (const std::uint32_t tag : Quorvel::tagsOfSubsystem(6)) {
        const bool built =
            std::find(builtTags().begin(), builtTags().end(), tag) != builtTags().end();
        if (!built) {
            EXPECT_EQ(0u, TagRegistry::idLookup().count(tag)) << tag;
        }
    }
}

TEST(InterfaceRegistration, FactoriesMakeDefaultObjects)
{
    std::unique_ptr<Archive::ObjectBase> theme(TagRegistry::makeObject(160));
    EXPECT_EQ(0xFFFFFFFFu, theme->getObjectId());
    try {
        std::unique_ptr<Archive::ObjectBase> abstract(TagRegistry::makeObject(151));
        ADD_FAILURE() << "the skin-property base is abstract";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ("Trying to make an abstract object, id 151", e.what());
    }
}

} // namespace
