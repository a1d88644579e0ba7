/*
 * Checks that each trigger tag in the list has no registration problem, maps to its class name and
 * builds an object that carries that tag and no object id.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_registration.h"

namespace {

// The trigger classes of this library, registered before main as the class tag table says.
TEST(TriggerRegistration, ClassesAreRegisteredUnderTheirTags)
{
    const std::vector<std::uint32_t> tags = {107, 108, 109, 161, 164, 168, 187};
    EXPECT_EQ(QStringList(), Quorvel::registrationProblems(tags));
    // Names pair with tags by position, so both lists must keep the same order and length.
    const char *names[] = {"Trigger",      "TriggerCondition", "TriggerAction", "DateTimeMask",
                           "SerialString", "TriggerWildcard",  "TriggerScript"};
    for (std::size_t i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(QString::fromLatin1(names[i]), TagRegistry::getString(tags[i]));
        std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(tags[i]));
        ASSERT_TRUE(made) << tags[i];
        EXPECT_EQ(tags[i], made->getInstanceTag());
        // A freshly made object has no id yet.
        EXPECT_EQ(0xFFFFFFFFu, made->getObjectId());
    }
}

} // namespace
