#include "appengine/patch_project.h"
#include "appengine/usage_tracker.h"
#include "fixture_library/fixture_library.h"
#include "fixture_library/fixture_library_model.h"
#include "project_store/schema/project_schema.h"
#include "support/project_database.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// A project's copy of a fixture type of the shipped library.
std::uint32_t addProjectModel(const FixtureModelKey &k)
{
    FixtureModel model = PatchProject::uniformModel(1, 1);
    model.spec.key = k;
    return PatchProject::addModel(model);
}

// The visible rows of the proxy: manufacturers with their fixtures indented.
QStringList rows(const QAbstractItemModel &proxy)
{
    QStringList out;
    for (int m = 0; m < proxy.rowCount(); ++m) {
        const QModelIndex manufacturer = proxy.index(m, 0);
        out << manufacturer.data().toString();
        for (int f = 0; f < proxy.rowCount(manufacturer); ++f)
            out << QStringLiteral("  ") + proxy.index(f, 0, manufacturer).data().toString();
    }
    return out;
}

} // namespace

// The application connected the library's "used" view to the usage records of the current
// project when it started (see main): the view shows the fixture types of the active project.
TEST(UsedFixtureView, TheLibraryListsTheFixtureTypesOfTheActiveProject)
{
    FixtureLibrary *library = FixtureLibrary::get();
    ASSERT_NE(nullptr, library);
    FixtureLibrarySortFilterModel proxy(library->getModel());
    proxy.setUsedView();
    EXPECT_EQ(QStringList(), rows(proxy)) << "no project is active";

    QTemporaryDir folder;
    TestSupport::ProjectDatabase project(folder.path(), false, arrayInitWithUsage());
    ASSERT_EQ(project.id, Archive::getCurrentDatabase());
    {
        Archive::EditContext edit(project.id);
        const std::uint32_t dimmer = addProjectModel({0, 1 << 6});
        const std::uint32_t spot = addProjectModel({58, (5 << 6) | 2});
        PatchProject::addFixture(dimmer, 1);
        PatchProject::addFixture(dimmer, 2);
        PatchProject::addFixture(spot, 3);
        edit.commit();
    }
    proxy.invalidate();
    EXPECT_EQ(QStringList(), rows(proxy)) << "before its usage records are built";

    UsageTracker::activateProject();
    proxy.invalidate();
    EXPECT_EQ((QStringList{"Generic", "  Dimmer", "Larkspur Stage Systems", "  Profile Spot 12ch"}),
              rows(proxy));
}
