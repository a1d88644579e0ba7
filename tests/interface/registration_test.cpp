/*
 * Checks that every panel-model class is registered under its tag as the class tag table says, and
 * that these tags are exactly the table's subsystem-6 tags. It also checks that the tag registry's
 * factories build default objects and refuse abstract tags with a runtime_error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_registration.h"
#include "project_store/schema/class_tags.h"

namespace {

// The panel-model classes of this library: every subsystem-6 class of the tag table.
const std::vector<std::uint32_t> &builtTags()
{
    // Kept in ascending order so that it can be compared with the sorted subsystem list below.
    static const std::vector<std::uint32_t> tags = {135, 136, 137, 138, 139, 140, 141, 142, 143,
                                                    144, 145, 146, 147, 148, 149, 150, 151, 152,
                                                    153, 154, 155, 156, 157, 158, 159, 160, 295};
    return tags;
}

TEST(InterfaceRegistration, ClassesAreRegisteredAsTheTableSays)
{
    // An empty list means no registration problem was found for any of these tags.
    EXPECT_EQ(QStringList(), Quorvel::registrationProblems(builtTags()));
    for (const std::uint32_t tag : builtTags())
        EXPECT_EQ(6, Quorvel::findClassTagRow(tag)->subsystem) << tag;

    // And these are all of the subsystem's.
    std::vector<std::uint32_t> ofSubsystem = Quorvel::tagsOfSubsystem(6);
    // Sorted here so that the check does not depend on the order tagsOfSubsystem returns.
    std::sort(ofSubsystem.begin(), ofSubsystem.end());
    EXPECT_EQ(builtTags(), ofSubsystem);
}

TEST(InterfaceRegistration, FactoriesMakeDefaultObjects)
{
    std::unique_ptr<Archive::ObjectBase> theme(TagRegistry::makeObject(160));
    // A freshly made object has not been stored, so its object id is the unset value.
    EXPECT_EQ(0xFFFFFFFFu, theme->getObjectId());
    for (const std::uint32_t abstractTag : {137u, 151u}) {
        // makeObject must throw for these tags; reaching ADD_FAILURE means it returned an object
        // instead.
        try {
            std::unique_ptr<Archive::ObjectBase> abstract(TagRegistry::makeObject(abstractTag));
            ADD_FAILURE() << abstractTag << " is abstract";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ("Trying to make an abstract object, id " + std::to_string(abstractTag),
                      e.what());
        }
    }
}

} // namespace
