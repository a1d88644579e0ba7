/*
 * Converts version-1 shows built from FixtureShows parts and checks the fixtures they become,
 * mostly after saving and reopening the package. Each test writes its show with showBytes, runs
 * ConversionRun::convert and compares the error lines. It then reads the results through the id
 * lookups in run.context() and the objects in run.package(). The helper converted maps a version-1
 * fixture id to its fixture, model and placed instance, and secondComment reads the second comment
 * from the package's custom properties. The cases cover library types, types rebuilt from the
 * show, types that cannot be built, DALI emergency fixtures, missing elements and element-count
 * mismatches.
 */
#include "migration_app/converters/fixture_shows.h"

#include "fixture_library/fixture_library.h"
#include "model/custom_properties.h"
#include "model/fixtures/fixture_model.h"
#include "model/patching/fixture.h"
#include "model/patching/fixture_element.h"
#include "project_store/schema/project_schema.h"
#include "support/conversion/conversion_run.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <set>

// Fixtures end to end: the fixture type from the library or from the show's own
// description, the patched fixture with its elements, the placed instance and the second
// comment.

using namespace FixtureShows;

namespace {

constexpr std::uint32_t layoutArrayId = 23;

// The instance placed for the fixture; null when there is none.
Archive::ConstObjectPtr<FixtureInstance> instanceOf(const TestSupport::ReopenedPackage &package,
                                                    std::uint32_t fixtureId)
{
    // Scans every instance in the package and returns the first whose fixtureId matches, so a
    // fixture with several instances yields only one of them. Ids whose object is absent are
    // skipped.
    for (const std::uint32_t id : package.objectIds(FixtureInstance::ArrayId)) {
        const auto instance = package.object<FixtureInstance>(FixtureInstance::ArrayId, id);
        if (instance.hasObject() && instance->fixtureId == fixtureId)
            return instance;
    }
    // An empty pointer, whose hasObject() is false, tells the caller that no instance was placed.
    return Archive::ConstObjectPtr<FixtureInstance>();
}

// Holds the three objects through which one converted fixture is checked. Members stay empty when
// a lookup step fails.
struct Converted
{
    Archive::ConstObjectPtr<Fixture> fixture;
    Archive::ConstObjectPtr<FixtureModel> model;
    Archive::ConstObjectPtr<FixtureInstance> instance;
};

// The fixture converted from the version-1 fixture, with its model and instance.
Converted converted(TestSupport::ConversionRun &run, std::uint32_t zithFixtureId)
{
    // Each early return leaves the later members empty and records a non-fatal failure, so the
    // calling test goes on to its own checks.
    Converted result;
    const auto &lookup = run.context().fixtureIdLookup;
    const auto found = lookup.find(zithFixtureId);
    if (found == lookup.end()) {
        ADD_FAILURE() << "version-1 fixture " << zithFixtureId << " was not converted";
        return result;
    }
    const TestSupport::ReopenedPackage &package = run.package();
    result.fixture = package.object<Fixture>(Fixture::ArrayId, found->second);
    if (!result.fixture.hasObject()) {
        ADD_FAILURE() << "no fixture " << found->second;
        return result;
    }
    // The model is found through the fixture's modelId. The instance is found by scanning on the
    // converted fixture id, not the version-1 one.
    result.model = package.object<FixtureModel>(FixtureModel::ArrayId, result.fixture->modelId);
    result.instance = instanceOf(package, found->second);
    return result;
}

// Fixture 40 of element 140, an emergency ballast of a type no library has, and its DALI
// fixture record of the id, which the caller fills.
V1Test::DALIFixtureValues &addEmergencyBallast(ShowParts &parts, uint16_t daliId)
{
    // Ids 40 and 140 are fixed, so callers check the result through converted(run, 40).
    parts.elements.push_back(dimmerElement(140, 40));
    V1Test::FixtureValues emergency = fixtureOfType(40, 50, 1 << 6, {140});
    // Class 9 makes the fixture DALI, and isEmergency makes it the emergency kind that the
    // conversion reports on.
    emergency.spec.modelClass = 9;
    emergency.spec.isEmergency = 1;
    parts.fixtures.push_back(emergency);
    V1Test::DALIFixtureValues ballast;
    ballast.id = daliId;
    ballast.fixtureId = 40;
    parts.daliFixtures.push_back(ballast);
    // Returns a reference into daliFixtures. A later push_back on that vector may reallocate it,
    // so callers fill the record before adding more DALI fixtures.
    return parts.daliFixtures.back();
}

QString secondComment(const TestSupport::ReopenedPackage &package, std::uint32_t fixtureId)
{
    // The custom properties are one object of array 0 under the MiscCustomProperties id. A missing
    // object, map or entry each gives an empty string, so a fixture without a second comment reads
    // as empty.
    const auto properties = package.object<CustomProperties>(0, Quorvel::MiscCustomProperties);
    if (!properties.hasObject())
        return QString();
    CustomProperties::ValueMap values;
    if (!properties->getObjectMap(Fixture::ArrayId, QStringLiteral("Comment 2"), values))
        return QString();
    const auto value = values.find(fixtureId);
    return value == values.end() ? QString() : value->second;
}

} // namespace

// Twelve fixtures are expected to convert: the ten dimmers, the rebuilt wash type and the DALI
// ballast. The two class-7 fixtures are left out.
TEST(FixtureConversion, LibraryTypesRebuiltTypesUnbuildableTypesAndDaliEmergencyFixtures)
{
    ShowParts parts;
    // Ten fixtures of the library's dimmer.
    for (uint16_t id = 1; id <= 10; ++id) {
        // Element ids are the fixture id plus 100, the same rule addDimmer uses, so the checks
        // below look up element 100 + id in fixtureElementIdLookup.
        parts.elements.push_back(dimmerElement(100 + id, id));
        parts.fixtures.push_back(fixtureOfType(id, 0, dimmerModelKey, {uint16_t(100 + id)}));
    }
    V1Test::FixtureValues &first = parts.fixtures[0];
    // The newline is expected to come out as a space, giving "Front Left".
    first.gui.name = "Front\nLeft";
    first.gui.x = 100;
    first.gui.y = 200;
    first.gui.rotation = 90;
    first.gui.planFlag = 1;
    // The three colour bytes become one colour with an opaque alpha byte: 0x12, 0x34 and 0x56 give
    // 0xFF123456. Fixture 3, with its colour left unset, gives 0xFFFFFFFF.
    first.gui.red = 0x12;
    first.gui.green = 0x34;
    first.gui.blue = 0x56;
    first.gui.comment1 = "On the truss";
    // Option 1 is expected to set fixtureFlag, which fixture 3, left at the default, does not
    // have.
    first.option = 1;
    first.spec.fixedScale = 0x8000;
    first.spec.dimmerCurve = 3;
    // The UTF-8 bytes for é, checked later as the second comment of fixture 2 and of no other
    // fixture.
    parts.fixtures[1].gui.comment2 = "Second \xC3\xA9";

    // A type no library has, of version-1 class 3, rebuilt from the show's description.
    V1Test::FixtureElementValues washElement = dimmerElement(120, 20);
    // Function 24 has no version-2 id of its own, which gives the first two error lines, yet the
    // rebuilt element is expected to carry function 23 for it.
    V1Test::ParameterValues calculated;
    calculated.functionId = 24;
    calculated.patchOffset = 1;
    washElement.model.parameters.push_back(calculated);
    // Patch point type 0 now spans two channels, one for each of the two parameters.
    washElement.model.patchPoints = {{0, 2}};
    washElement.model.flags = 0x20;
    parts.elements.push_back(washElement);
    V1Test::FixtureValues wash = fixtureOfType(20, 77, (5 << 6) | 2, {120});
    wash.spec.name = "Wash Type";
    wash.spec.modelClass = 3;
    // The show's dimensions are rescaled: 2 and 2000 are expected as 4 and 1024, and position (1,
    // 1) is expected as geometry point (16384, 64).
    wash.spec.xElDimension = 2;
    wash.spec.yElDimension = 2000;
    wash.spec.positions = {{1, 1}};
    wash.patchMap = {{0, 0}};
    parts.fixtures.push_back(wash);

    // Two fixtures of a type of version-1 class 7, which version 2 has no class for.
    for (uint16_t id : {30, 31}) {
        parts.elements.push_back(dimmerElement(100 + id, id));
        V1Test::FixtureValues mirror = fixtureOfType(id, 77, (9 << 6) | 1, {uint16_t(100 + id)});
        mirror.spec.name = "Mirror Type";
        mirror.spec.modelClass = 7;
        parts.fixtures.push_back(mirror);
    }

    // A DALI emergency ballast, converted with the library's DALI ballast type.
    V1Test::DALIFixtureValues &ballast = addEmergencyBallast(parts, 7);
    // The first byte is expected as DALI address 3. The other five bytes, followed by byte5 to
    // byte7, are expected as the eight settings 5, 10, 11, 12, 13, 14, 15, 16.
    const uint8_t settings[6] = {3, 5, 10, 11, 12, 13};
    std::copy(std::begin(settings), std::end(settings), ballast.bytes6);
    ballast.byte5 = 14;
    ballast.byte6 = 15;
    ballast.byte7 = 16;
    ballast.flag = true;

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showBytes(parts)));
    // The lines come in step order: the two function lines from rebuilding the wash type, then one
    // line for the class-7 type, which fixtures 30 and 31 share.
    EXPECT_EQ((QStringList{QStringLiteral("Function Calculated 2 isn't found inside functions.txt"),
                           QStringLiteral("Couldn't find a v2 function id for v1 id 24"),
                           QStringLiteral("Failed to convert fixture type Mirror Type - unable to "
                                          "find the fixture model for manufacturer 77, model 9, "
                                          "modeId 1")}),
              run.errorLines());
    // The ballast swap is a report line, not an error, and it is written exactly once.
    EXPECT_EQ(1, run.reportLines().count(QStringLiteral(
                     "Converting the DALI emergency ballast fixture to a DALI ballast fixture")));
    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();

    // One model per converted fixture, also for fixtures of one type.
    EXPECT_EQ(12u, package.objectIds(FixtureModel::ArrayId).size());
    // Twelve of each are expected: ten dimmers, the wash and the ballast. Each converted fixture
    // gets a model of its own even when types repeat, which the ten distinct modelIds below
    // confirm.
    EXPECT_EQ(12u, package.objectIds(Fixture::ArrayId).size());
    EXPECT_EQ(12u, package.objectIds(FixtureInstance::ArrayId).size());
    std::set<std::uint32_t> modelIds;
    for (uint16_t id = 1; id <= 10; ++id) {
        const Converted dimmer = converted(run, id);
        ASSERT_TRUE(dimmer.model.hasObject());
        EXPECT_EQ((FixtureModelKey{0, dimmerModelKey}), dimmer.model->spec.key);
        EXPECT_EQ(QStringLiteral("Test Dimmer"), dimmer.model->spec.name);
        modelIds.insert(dimmer.fixture->modelId);
        EXPECT_EQ(100 + id, dimmer.fixture->number);
        ASSERT_EQ(1u, dimmer.fixture->elementIds.size());
        // The fixture's one element is the one that the element step recorded for version-1
        // element 100 + id.
        EXPECT_EQ(dimmer.fixture->elementIds[0], run.context().fixtureElementIdLookup.at(100 + id));
        ASSERT_TRUE(dimmer.instance.hasObject()) << id;
        EXPECT_EQ(id == 2 ? QStringLiteral("Second \u00E9") : QString(),
                  secondComment(package, dimmer.fixture->getObjectId()));
    }
    EXPECT_EQ(10u, modelIds.size());

    const Converted front = converted(run, 1);
    EXPECT_EQ(QStringLiteral("Front Left"), front.fixture->name);
    EXPECT_EQ(0x8000u, front.fixture->factor);
    EXPECT_EQ(3, front.fixture->dimmerCurve);
    EXPECT_TRUE(front.fixture->fixtureFlag);
    EXPECT_FALSE(front.fixture->isDali);
    EXPECT_EQ(QPoint(100, 200), front.instance->position);
    EXPECT_EQ(0xFF123456u, front.instance->colour);
    EXPECT_EQ(QStringLiteral("On the truss"), front.instance->label);
    EXPECT_EQ(90, front.instance->displaySetting);
    EXPECT_TRUE(front.instance->displayFlag);
    EXPECT_EQ(10, front.instance->elementWidth);
    EXPECT_EQ(10, front.instance->elementHeight);
    EXPECT_EQ(1, front.instance->shape);
    // On the layout the layout editor opens.
    ASSERT_EQ(1u, package.objectIds(layoutArrayId).size());
    // The instance sits on the package's single layout.
    EXPECT_EQ(package.objectIds(layoutArrayId).front(), front.instance->layoutId);
    const Converted plain = converted(run, 3);
    EXPECT_EQ(0xFFFFFFFFu, plain.instance->colour);
    EXPECT_EQ(QString(), plain.instance->label);
    EXPECT_FALSE(plain.fixture->fixtureFlag);

    const Converted rebuilt = converted(run, 20);
    ASSERT_TRUE(rebuilt.model.hasObject());
    EXPECT_EQ((FixtureModelKey{77, (5 << 6) | 2}), rebuilt.model->spec.key);
    EXPECT_EQ(QStringLiteral("Wash Type"), rebuilt.model->spec.name);
    EXPECT_EQ(FixModelClassWash, rebuilt.model->spec.modelClass);
    EXPECT_EQ(4, rebuilt.model->spec.elementDimensionX);
    EXPECT_EQ(1024, rebuilt.model->spec.elementDimensionY);
    EXPECT_EQ((std::vector<FixtureModelSpec::GeometryPoint>{{16384, 64}}),
              rebuilt.model->spec.geometry);
    ASSERT_EQ(1u, rebuilt.model->elements.size());
    std::set<std::uint32_t> functions;
    for (const auto &parameter : rebuilt.model->elements[0].parameters)
        functions.insert(parameter.first);
    // The calculated function 24 of an element with flag 0x20 is the warm white.
    EXPECT_EQ((std::set<std::uint32_t>{0, 23}), functions);
    EXPECT_EQ((std::vector<PatchMapEntry>{PatchMapEntry(0, 0)}), rebuilt.model->patchMap);
    EXPECT_EQ(QStringLiteral("Wash Type"), rebuilt.model->spec.name);

    // Unbuildable fixtures leave no entry in either lookup, not even for their element 130.
    for (const std::uint32_t unbuildable : {30u, 31u})
        EXPECT_EQ(0u, run.context().fixtureIdLookup.count(unbuildable));
    EXPECT_EQ(0u, run.context().fixtureElementIdLookup.count(130));

    const Converted dali = converted(run, 40);
    ASSERT_TRUE(dali.model.hasObject());
    // The emergency fixture takes the key 0x0340 of the library's ballast type rather than its own
    // key (50, 1 << 6).
    EXPECT_EQ((FixtureModelKey{0, 0x0340}), dali.model->spec.key);
    EXPECT_TRUE(dali.fixture->isDali);
    DaliFixtureProperties expected;
    expected.address = 3;
    expected.settings = {5, 10, 11, 12, 13, 14, 15, 16};
    expected.daliFlag = true;
    EXPECT_EQ(expected, dali.fixture->daliProperties);
}

// Without the ballast in the library, the emergency type is built from the show under the
// ballast's key, with the show's name and the DALI class, and no error is reported.
TEST(FixtureConversion, ADaliEmergencyTypeNoLibraryHasIsBuiltAsTheBallastType)
{
    ShowParts parts;
    addEmergencyBallast(parts, 2).bytes6[0] = 255; // on no interface
    parts.fixtures.back().spec.name = "Emergency Gear";

    TestSupport::ConversionRun run;
    std::vector<TestSupport::TestFixtureLibrary::Definition> withoutBallast =
        TestSupport::TestFixtureLibrary::standardDefinitions();
    // Drops the last standard definition; the test relies on that definition being the ballast
    // type.
    withoutBallast.pop_back();
    run.useFixtureLibrary(std::make_unique<TestSupport::TestFixtureLibrary>(
        TestSupport::TestFixtureLibrary::standardFunctionNames(), withoutBallast));
    ASSERT_TRUE(run.convert(showBytes(parts)));
    EXPECT_EQ(QStringList(), run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const Converted dali = converted(run, 40);
    ASSERT_TRUE(dali.model.hasObject());
    EXPECT_EQ((FixtureModelKey{0, 0x0340}), dali.model->spec.key);
    EXPECT_EQ(QStringLiteral("Emergency Gear"), dali.model->spec.name);
    EXPECT_EQ(FixModelClassDali, dali.model->spec.modelClass);
    EXPECT_TRUE(dali.fixture->isDali);
    // A first settings byte of 255 is expected to leave the address as NoAddress.
    EXPECT_EQ(DaliFixtureProperties::NoAddress, dali.fixture->daliProperties.address);
    // The library keeps the built type as a project model under the ballast's key.
    EXPECT_NE(nullptr, run.fixtureLibrary().library().getFixtureModel(FixtureModelKey{0, 0x0340}));
}

TEST(FixtureConversion, MissingElementsAndDaliRecordsAreNamedAndTheRestConverts)
{
    ShowParts parts;
    // A library type of two elements whose first element the show lacks.
    parts.elements.push_back(dimmerElement(161, 1));
    // Element 999 is absent from the show. Both the reader and the element step report it, and the
    // fixture keeps two element ids, the second mapped from 161.
    parts.fixtures.push_back(fixtureOfType(1, 0, 5 << 6, {999, 161}));
    // A rebuilt type: the model is made of the element the show has.
    parts.elements.push_back(dimmerElement(171, 2));
    // Manufacturer 66 has no library type, so the model is rebuilt from element 171 alone, and the
    // missing 998 leaves one element.
    parts.fixtures.push_back(fixtureOfType(2, 66, 1 << 6, {171, 998}));
    // A DALI fixture without its DALI fixture record.
    parts.elements.push_back(dimmerElement(181, 3));
    // Class 9 makes the fixture DALI, but no DALI fixture record names fixture 3, so its DALI
    // properties stay at their defaults.
    V1Test::FixtureValues dali = fixtureOfType(3, 0, 13 << 6, {181});
    dali.spec.modelClass = 9;
    dali.gui.name = "Gear";
    parts.fixtures.push_back(dali);

    TestSupport::ConversionRun run;
    std::vector<TestSupport::TestFixtureLibrary::Definition> definitions =
        TestSupport::TestFixtureLibrary::standardDefinitions();
    // Adds a two-element type alongside the standard definitions, for fixture 1's type to find.
    definitions.push_back(TestSupport::TestFixtureLibrary::definition(
        QStringLiteral("Two Cells"), 5, 0, QStringLiteral("conventional"),
        QStringLiteral("elementcount = 2\n")));
    run.useFixtureLibrary(std::make_unique<TestSupport::TestFixtureLibrary>(
        TestSupport::TestFixtureLibrary::standardFunctionNames(), definitions));
    ASSERT_TRUE(run.convert(showBytes(parts)));
    EXPECT_EQ(
        (QStringList{// The reader's own lines, as it loads the show.
                     QStringLiteral("Fixture 1 names a missing fixture element 999"),
                     QStringLiteral("Fixture 2 names a missing fixture element 998"),
                     QStringLiteral("Failed to convert fixture element 999 of fixture Fixture 1, "
                                    "because it isn't in the input project"),
                     QStringLiteral("Failed to convert fixture element 998 of fixture Fixture 2, "
                                    "because it isn't in the input project"),
                     QStringLiteral("Failed to convert the DALI settings of fixture Gear, because "
                                    "its DALI fixture isn't in the input project")}),
        run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());

    const Converted library = converted(run, 1);
    ASSERT_EQ(2u, library.fixture->elementIds.size());
    EXPECT_EQ(library.fixture->elementIds[1], run.context().fixtureElementIdLookup.at(161));
    EXPECT_EQ(0u, run.context().fixtureElementIdLookup.count(999));

    const Converted rebuilt = converted(run, 2);
    ASSERT_TRUE(rebuilt.model.hasObject());
    EXPECT_EQ(1u, rebuilt.model->elements.size());
    ASSERT_EQ(1u, rebuilt.fixture->elementIds.size());
    EXPECT_EQ(rebuilt.fixture->elementIds[0], run.context().fixtureElementIdLookup.at(171));

    const Converted gear = converted(run, 3);
    EXPECT_TRUE(gear.fixture->isDali);
    EXPECT_EQ(DaliFixtureProperties(), gear.fixture->daliProperties);
}

TEST(FixtureConversion, AFixtureWhoseTypeHasOtherElementsKeepsFixtureModelAndInstanceOnly)
{
    ShowParts parts;
    // Both elements belong to fixture 1, which lists both, so the dimmer type's single element
    // does not match the fixture's two.
    parts.elements = {dimmerElement(171, 1), dimmerElement(172, 1)};
    parts.fixtures.push_back(fixtureOfType(1, 0, dimmerModelKey, {171, 172}));
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showBytes(parts)));
    EXPECT_EQ(QStringList{QStringLiteral("Failed to convert fixture Fixture 1 properly - different "
                                         "fixture element count for manufacturer 0, model 64")},
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const Converted fixture = converted(run, 1);
    EXPECT_TRUE(fixture.model.hasObject());
    EXPECT_TRUE(fixture.instance.hasObject());
    // The fixture keeps one element id, yet no element id is recorded in the lookup.
    EXPECT_EQ(1u, fixture.fixture->elementIds.size());
    EXPECT_TRUE(run.context().fixtureElementIdLookup.empty());
}

TEST(FixtureConversion, FixtureNamesInMessagesAreUtf8)
{
    ShowParts parts;
    parts.elements = {dimmerElement(171, 1), dimmerElement(172, 1)};
    V1Test::FixtureValues fixture = fixtureOfType(1, 0, dimmerModelKey, {171, 172});
    // The literal is split because c is a hex digit: written as one piece, \xA9c would be read as
    // a single escape.
    fixture.gui.name = "Proj\xC3\xA9"
                       "cteur";
    parts.fixtures.push_back(fixture);
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showBytes(parts)));
    EXPECT_EQ(QStringList{QStringLiteral("Failed to convert fixture Proj\u00E9cteur properly - "
                                         "different fixture element count for manufacturer 0, "
                                         "model 64")},
              run.errorLines());
}
