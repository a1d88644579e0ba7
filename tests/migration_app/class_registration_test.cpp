#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_registration.h"
#include "project_store/schema/class_tags.h"

#include <gtest/gtest.h>

#include <vector>

// The tool's own program has every class of the libraries it links registered before main,
// as the class tag table says: the core's and the store's whole, and the model's classes
// built so far (their list is checked with the model's tests).
TEST(StartUpRegistration, TheToolKnowsTheClassesOfEveryLibraryItLinks)
{
    for (int subsystem : {1, 3})
        EXPECT_EQ(QStringList(), Quorvel::registrationProblems(Quorvel::tagsOfSubsystem(subsystem)))
            << subsystem;
    EXPECT_EQ(QStringList(), Quorvel::registrationProblems(
                                 {Quorvel::Tag::ProjectProperties, Quorvel::Tag::MediaClip}));

    std::vector<std::uint32_t> registered;
    for (const auto &entry : TagRegistry::idLookup()) {
        if (entry.first >= 100 && entry.first <= 336)
            registered.push_back(entry.first);
    }
    EXPECT_EQ(QStringList(), Quorvel::registrationProblems(registered));
}
