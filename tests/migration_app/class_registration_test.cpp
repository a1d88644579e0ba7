#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_registration.h"
#include "project_store/schema/class_tags.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

// The tool's own program has every class of the class tag table registered before main,
// under its name and with its factory exactly when the class has one: a class whose
// registration the linker dropped from a library fails here.
TEST(StartUpRegistration, TheToolKnowsEveryClassOfTheTable)
{
    const std::vector<std::uint32_t> tags = Quorvel::allClassTags();
    ASSERT_EQ(Quorvel::classTagRowCount(), tags.size());
    EXPECT_EQ(QStringList(), Quorvel::registrationProblems(tags));

    // Nothing is registered in the model's range outside the table.
    for (const auto &entry : TagRegistry::idLookup()) {
        if (entry.first >= 100 && entry.first <= 336)
            EXPECT_NE(nullptr, Quorvel::findClassTagRow(entry.first)) << entry.first;
    }
}

// The store's own tags: three frame tags without a factory and three classes the registry
// makes.
TEST(StartUpRegistration, TheToolKnowsTheStoreTags)
{
    const struct
    {
        std::uint32_t tag;
        const char *name;
        bool hasFactory;
    } rows[] = {{50, "ArchiveDatabase", false},      {51, "ArchiveArray", false},
                {54, "ArchiveFileObjectPtr", false}, {52, "ObjectBase", true},
                {53, "DirectoryBase", true},         {55, "ObjectTag", true}};
    const TagRegistry::IdMap &byTag = TagRegistry::idLookup();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto registered = byTag.find(row.tag);
        ASSERT_NE(byTag.end(), registered);
        EXPECT_EQ(QString::fromLatin1(row.name), registered->second.name);
        EXPECT_EQ(row.hasFactory, registered->second.factory != nullptr);
        if (row.hasFactory && registered->second.factory) {
            std::unique_ptr<Archive::ObjectBase> made(registered->second.factory());
            ASSERT_NE(nullptr, made);
            EXPECT_EQ(row.tag, made->getInstanceTag());
        }
    }
}
