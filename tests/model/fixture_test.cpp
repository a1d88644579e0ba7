/*
 * Tests fixtures, fixture elements and fixture instances of the project archive. It covers
 * building a fixture and its elements from a fixture model, patch offsets with and without a patch
 * map, copying, resetting and converting, and the exact bytes each type saves. Version-61 records,
 * in which a fixture carried its model spec and an element its model element, are written field by
 * field here. Loading them parks those pieces in static legacy tables keyed by object id, and
 * recreateFixtureModelsInArchive later turns them into shared models and empties the tables. Tests
 * that touch those tables clear them first and last, since the tables outlive a single test.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "frelm_core/stream_containers.h"
#include "model/fixtures/fixture_model.h"
#include "model/fixtures/fixture_model_recreation.h"
#include "model/fixtures/function.h"
#include "model/legacy_tables.h"
#include "model/patching/fixture.h"
#include "model/patching/fixture_element.h"
#include "project_store/archive/archive_error.h"

#include "../frelm_core/byte_compare.h"
#include "model_test_support.h"
#include "placed_fixtures.h"

using namespace ModelTest;

namespace {

// Builds a model element whose footprint is `intensity` channels on the Intensity patch point and
// `fixture` channels on the Fixture patch point; the patch offset tests add these counts up.
FixtureModelElement modelElement(const char *name, std::uint16_t index, std::uint16_t intensity,
                                 std::uint16_t fixture, std::uint16_t flags = 0)
{
    FixtureModelElement e;
    e.name = QString::fromLatin1(name);
    e.index = index;
    e.patchPoints = {{PatchPoint::Intensity, intensity}, {PatchPoint::Fixture, fixture}};
    e.flags = flags;
    return e;
}

// Three elements, the middle one hidden; fixture footprints 3, 2 and 4.
FixtureModel barModel()
{
    FixtureModel m;
    m.spec.key = {10, 64};
    m.spec.name = QStringLiteral("Bar");
    m.spec.modelClass = FixModelClassLed;
    m.spec.dimmerCurve = 3;
    m.spec.elementDimensionX = 8;
    m.spec.elementDimensionY = 4;
    // Geometry is in 16.16 fixed point, 65536 being one: the second point is (3.5, -1), which the
    // position test scales by the element dimensions 8 and 4. Element c gets no point.
    m.spec.geometry = {{0, 0}, {3 * 65536 + 32768, -65536}};
    // Element a carries the CMY flag and element c the model's only parameter, a colour at patch
    // offset 1; the function questions further down rely on both.
    m.elements = {modelElement("a", 0, 1, 3, FixtureModelElement::HasCmyFuncs),
                  modelElement("b", 1, 1, 2, FixtureModelElement::Hidden),
                  modelElement("c", 2, 0, 4)};
    Parameter colour;
    colour.type = ParamTypeLtp8Bit;
    colour.patchOffset = 1;
    m.elements[2].parameters[FunctionId::Colour] = colour;
    return m;
}

// A one-element model whose DALI class is what turns a fixture built from it into a DALI fixture.
FixtureModel daliModel()
{
    FixtureModel m;
    m.spec.key = {20, 1};
    m.spec.name = QStringLiteral("Ballast");
    m.spec.modelClass = FixModelClassDali;
    m.elements = {modelElement("gear", 0, 1, 0)};
    return m;
}

class FixtureInDatabase : public ::testing::Test
{
protected:
    FixtureInDatabase() : database(arrays()) {}

    // The archive arrays the test database is built with: fixtures in 2, elements in 3, models in
    // 34. The last row ends the list, as only a pointer to the first row is handed back.
    static const Archive::ArrayInitialiser *arrays()
    {
        static const Archive::ArrayInitialiser rows[] = {
            {2, 0x80000000u, QStringLiteral("fixture"), 40000},
            {3, 0x80000000u, QStringLiteral("fixture_element"), 60000},
            {34, 0x80000000u, QStringLiteral("fixture_model"), 40000},
            {0xFFFFFFFFu, 0, QString(), 0},
        };
        return rows;
    }

    std::uint32_t addModel(const FixtureModel &model) { return addFixtureModel(model); }
    Archive::ObjectPtr<Fixture> addFixture(std::uint32_t modelId)
    {
        return addFixtureOfModel(modelId);
    }

    // Reads through the current edit context, so it also sees elements changed in a transaction
    // that is not yet committed.
    Archive::ConstObjectPtr<FixtureElement> element(std::uint32_t id)
    {
        return Archive::getFromContext(FixtureElement::ArrayId, id);
    }

    ScopedProjectDatabase database;
};

TEST_F(FixtureInDatabase, InitialiseFromModelMakesOneElementPerModelElement)
{
    Archive::EditContext edit(database.id);
    const std::uint32_t modelId = addModel(barModel());
    Archive::ObjectPtr<Fixture> fixture = addFixture(modelId);

    EXPECT_EQ(modelId, fixture->modelId);
    EXPECT_EQ(QStringLiteral("Bar"), fixture->name);
    EXPECT_EQ(3, fixture->dimmerCurve);
    EXPECT_FALSE(fixture->isDali);
    ASSERT_EQ(3u, fixture->elementIds.size());
    // The hidden element is an element, but not a visible one.
    EXPECT_EQ((std::vector<std::uint32_t>{fixture->elementIds[0], fixture->elementIds[2]}),
              fixture->visibleElementIds);
    // Elements are created in model order: element i points back to the fixture, refers to model
    // element i and sits at index i of the fixture's list.
    for (std::size_t i = 0; i < 3; ++i) {
        const Archive::ConstObjectPtr<FixtureElement> e = element(fixture->elementIds[i]);
        ASSERT_TRUE(e.hasObject());
        EXPECT_EQ(fixture->getObjectId(), e->fixtureId);
        EXPECT_EQ(i, e->modelElementId);
        EXPECT_EQ(static_cast<int>(i), fixture->getIndexOfElement(fixture->elementIds[i]));
    }
    // An id that is not one of this fixture's elements gives -1.
    EXPECT_EQ(-1, fixture->getIndexOfElement(9999));

    // A DALI model makes a DALI fixture.
    Archive::ObjectPtr<Fixture> dali = addFixture(addModel(daliModel()));
    EXPECT_TRUE(dali->isDali);
    EXPECT_EQ(1u, dali->elementIds.size());
}

TEST_F(FixtureInDatabase, AMissingModelIsADatabaseError)
{
    Archive::EditContext edit(database.id);
    // The fixture is added bare, so the only thing initialiseFromModel can fail on is the lookup
    // of model 77, which was never added.
    Archive::ObjectPtr<Fixture> fixture(new Fixture);
    std::uint32_t id = 0xFFFFFFFFu;
    Archive::addObject(Fixture::ArrayId, id, fixture);
    try {
        fixture->initialiseFromModel(77);
        FAIL() << "no exception";
    } catch (const Archive::archive_exception &error) {
        EXPECT_EQ(Archive::FindError, error.code());
        EXPECT_EQ(77u, error.objectId());
        EXPECT_EQ(FixtureModel::ArrayId, error.arrayId());
    }
    // The failed lookup leaves no elements behind on the fixture.
    EXPECT_TRUE(fixture->elementIds.empty());
}

TEST_F(FixtureInDatabase, PatchOffsetsWithAndWithoutAPatchMap)
{
    std::vector<std::uint32_t> ids;
    {
        Archive::EditContext edit(database.id);
        const std::uint32_t modelId = addModel(barModel());
        Archive::ObjectPtr<Fixture> fixture = addFixture(modelId);
        ids = fixture->elementIds;
        // Before the commit only the transaction sees the model.
        EXPECT_EQ(5, fixture->calcPatchOffsetFromContext(ids[2], PatchPoint::Fixture));
        edit.commit();
    }
    Archive::ConstObjectPtr<Fixture> committed = Archive::get(Fixture::ArrayId, 0);
    ASSERT_TRUE(committed.hasObject());
    // A plain copy, so the patch map can be swapped for each case without an edit context or a
    // commit.
    Fixture fixture(*committed);

    struct Case
    {
        std::uint32_t element;
        PatchPointType type;
        int withoutMap;
        int withMap; // map order: element 0 third, element 1 first, element 2 second
    };
    // Without a map an element's offset is the sum of the footprints of the model elements before
    // it: Fixture for c is 3 + 2 = 5, Intensity 1 + 1 = 2, and Any adds both kinds, (1 + 3) + (1 +
    // 2) = 7. With the map, entry i gives model element i its place, so the order is b, c, a: a
    // follows b and c, 2 + 4 = 6, while c follows only b, giving 2 for Fixture, 1 for Intensity
    // and 3 for Any. An unknown id gives -1 either way.
    const Case cases[] = {
        {ids[0], PatchPoint::Fixture, 0, 2 + 4}, {ids[1], PatchPoint::Fixture, 3, 0},
        {ids[2], PatchPoint::Fixture, 3 + 2, 2}, {ids[2], PatchPoint::Intensity, 2, 1},
        {ids[2], PatchPoint::Any, 4 + 3, 3},     {12345, PatchPoint::Fixture, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "element " << c.element << ", type " << c.type);
        // Cleared each round because the previous round left the map set.
        fixture.patchMap.clear();
        EXPECT_EQ(c.withoutMap, fixture.calcPatchOffset(c.element, c.type));
        fixture.patchMap = {PatchMapEntry(PatchPoint::Fixture, 2),
                            PatchMapEntry(PatchPoint::Fixture, 0),
                            PatchMapEntry(PatchPoint::Fixture, 1)};
        EXPECT_EQ(c.withMap, fixture.calcPatchOffset(c.element, c.type));
    }

    // Model elements beyond a short map are not counted, and an element without an entry
    // has no offset.
    fixture.patchMap = {PatchMapEntry(PatchPoint::Fixture, 5),
                        PatchMapEntry(PatchPoint::Fixture, 0)};
    // Entry 0 puts a at place 5 and entry 1 puts b at place 0, so a follows only b and gets b's
    // footprint 2; c has no entry at all.
    EXPECT_EQ(2, fixture.calcPatchOffset(ids[0], PatchPoint::Fixture));
    EXPECT_EQ(-1, fixture.calcPatchOffset(ids[2], PatchPoint::Fixture));
}

TEST_F(FixtureInDatabase, ModelQuestionsAndElementPositions)
{
    std::uint32_t modelId = 0;
    {
        Archive::EditContext edit(database.id);
        modelId = addModel(barModel());
        addFixture(modelId);
        edit.commit();
    }
    const Archive::ConstObjectPtr<Fixture> fixture = Archive::get(Fixture::ArrayId, 0);
    // Colour is found through element c's parameter, and the CMY answer through element a's flag.
    EXPECT_TRUE(fixture->hasFunc(FunctionId::Colour));
    EXPECT_FALSE(fixture->hasFunc(FunctionId::Gobo));
    EXPECT_TRUE(fixture->hasCmyFuncs());
    EXPECT_FALSE(fixture->hasNonIcmyFuncs());

    // 8 x 3.5 and 4 x -1; the third element has no geometry point.
    EXPECT_EQ(QPoint(0, 0), fixture->getPositionOfElement(fixture->elementIds[0]));
    EXPECT_EQ(QPoint(28, -4), fixture->getPositionOfElement(fixture->elementIds[1]));
    EXPECT_EQ(QPoint(0, 0), fixture->getPositionOfElement(fixture->elementIds[2]));
    // An id that is not an element of this fixture also gives the origin.
    EXPECT_EQ(QPoint(0, 0), fixture->getPositionOfElement(4242));

    // Large positions do not overflow.
    {
        // The model is changed after the fixture pointer was read, and the next call sees the new
        // spec, so positions are looked up from the model on each call.
        Archive::EditContext edit(database.id);
        Archive::ObjectPtr<FixtureModel> model = Archive::getMod(FixtureModel::ArrayId, modelId);
        model->spec.elementDimensionX = 1024;
        model->spec.geometry[1].first = 0x7FFF0000;
        edit.commit();
    }
    // 0x7FFF0000 is 32767.0 in 16.16, so x is 1024 × 32767 = 33553408; multiplying the raw value
    // by 1024 first would leave the 32-bit range.
    EXPECT_EQ(QPoint(1024 * 0x7FFF, -4), fixture->getPositionOfElement(fixture->elementIds[1]));
}

TEST_F(FixtureInDatabase, ResetAndConvertKeepTheElementsAndClearTheirSlotNames)
{
    Archive::EditContext edit(database.id);
    const std::uint32_t bar = addModel(barModel());
    // A copy of the bar model with a new name, class, dimmer curve and patch map, so each field
    // the reset takes can be told apart from what the fixture already had.
    FixtureModel other = barModel();
    other.spec.name = QStringLiteral("Other");
    other.spec.modelClass = FixModelClassDali;
    other.spec.dimmerCurve = 5;
    other.patchMap = {PatchMapEntry(0, 0)};
    const std::uint32_t otherId = addModel(other);

    Archive::ObjectPtr<Fixture> fixture = addFixture(bar);
    fixture->name = QStringLiteral("Mine");
    const std::vector<std::uint32_t> ids = fixture->elementIds;
    Archive::ObjectPtr<FixtureElement> first = Archive::getMod(FixtureElement::ArrayId, ids[0]);
    // One slot name override and one patch record on the first element show which of the two a
    // reset clears.
    first->overrideSlotName(FunctionId::Colour, 1, QStringLiteral("Red"));
    first->addPatchRecord(PatchRecord(4, PatchPoint::Fixture, 0, 3));

    // The reset keeps the fixture's own name and element ids but takes class, dimmer curve and
    // patch map from the new model; overrides go and patch records stay.
    fixture->resetFromModel(otherId);
    EXPECT_EQ(otherId, fixture->modelId);
    EXPECT_EQ(QStringLiteral("Mine"), fixture->name);
    EXPECT_TRUE(fixture->isDali);
    EXPECT_EQ(5, fixture->dimmerCurve);
    EXPECT_EQ(other.patchMap, fixture->patchMap);
    EXPECT_EQ(ids, fixture->elementIds);
    EXPECT_TRUE(element(ids[0])->getSlotNameOverrides().empty());
    EXPECT_EQ(1u, element(ids[0])->getPatchRecords().size());

    // Converting, unlike resetting, also takes the model's name.
    fixture->convertToModel(bar);
    EXPECT_EQ(QStringLiteral("Bar"), fixture->name);
    EXPECT_FALSE(fixture->isDali);
}

TEST_F(FixtureInDatabase, CopyPropertiesTakesSettingsAndSlotNames)
{
    Archive::EditContext edit(database.id);
    const std::uint32_t bar = addModel(barModel());
    Archive::ObjectPtr<Fixture> source = addFixture(bar);
    source->name = QStringLiteral("Source");
    source->factor = 0x18000;
    source->dimmerCurve = 7;
    source->panInverted = true;
    source->tiltInverted = true;
    source->fixtureFlag = true;
    // The override sits on the source's element at index 1, and the target receives it on its own
    // element at index 1.
    Archive::ObjectPtr<FixtureElement>(
        Archive::getMod(FixtureElement::ArrayId, source->elementIds[1]))
        ->overrideSlotName(FunctionId::Gobo, 2, QStringLiteral("Star"));

    Archive::ObjectPtr<Fixture> target = addFixture(bar);
    target->copyProperties(*source);
    EXPECT_EQ(QStringLiteral("Source"), target->name);
    EXPECT_EQ(0x18000u, target->factor);
    EXPECT_EQ(7, target->dimmerCurve);
    EXPECT_TRUE(target->panInverted && target->tiltInverted && target->fixtureFlag);
    EXPECT_EQ(QStringLiteral("Star"),
              element(target->elementIds[1])->getSlotNameOverride(FunctionId::Gobo, 2));

    // From a DALI fixture only the name and the DALI block, without its address.
    Fixture dali;
    dali.name = QStringLiteral("Gear");
    dali.isDali = true;
    dali.factor = 1;
    dali.daliProperties.address = 12;
    dali.daliProperties.settings = {1, 2, 3, 4, 5, 6, 7, 8};
    dali.daliProperties.daliFlag = true;
    Fixture copy;
    // Of the eight settings the first comes out as 255 instead of 1 and the other seven are
    // copied; factor 1 is not taken, so the copy keeps 0x10000.
    copy.copyProperties(dali);
    EXPECT_EQ(QStringLiteral("Gear"), copy.name);
    EXPECT_EQ(0x10000u, copy.factor);
    EXPECT_EQ(DaliFixtureProperties::NoAddress, copy.daliProperties.address);
    EXPECT_EQ((std::array<std::uint8_t, 8>{255, 2, 3, 4, 5, 6, 7, 8}),
              copy.daliProperties.settings);
    EXPECT_TRUE(copy.daliProperties.daliFlag);
}

// ---------------------------------------------------------------------------------------
// Fixture elements

TEST(FixtureElement, PatchRecordsAreASetOfEqualRecords)
{
    FixtureElement e;
    e.addPatchRecord(PatchRecord(1, PatchPoint::Fixture, 10, 4));
    e.addPatchRecord(PatchRecord(1, PatchPoint::Fixture, 10, 4)); // equal: not again
    e.addPatchRecord(PatchRecord(1, PatchPoint::Fixture, 10, 5)); // differs in count
    // Records form a set: the exact duplicate is dropped and the record that differs only in count
    // stays, leaving two.
    EXPECT_EQ(2u, e.getPatchRecords().size());

    // isPatched matches on the first value and the patch point type only, whatever the other
    // fields are.
    EXPECT_TRUE(e.isPatched(1, PatchPoint::Fixture));
    EXPECT_FALSE(e.isPatched(1, PatchPoint::Intensity));
    EXPECT_FALSE(e.isPatched(2, PatchPoint::Fixture));

    // Removing needs a record equal in every field; count 6 matches neither stored record, so
    // nothing goes and false comes back.
    EXPECT_FALSE(e.removePatchRecord(PatchRecord(1, PatchPoint::Fixture, 10, 6)));
    EXPECT_TRUE(e.removePatchRecord(PatchRecord(1, PatchPoint::Fixture, 10, 4)));
    // The count-5 record still patches after the count-4 one is removed.
    EXPECT_TRUE(e.isPatched(1, PatchPoint::Fixture));
}

TEST(FixtureElement, SlotNames)
{
    FixtureElement e;
    // initialise takes the fixture id and then the model element id.
    e.initialise(3, 2);
    EXPECT_EQ(3u, e.fixtureId);
    EXPECT_EQ(2, e.modelElementId);
    EXPECT_FALSE(e.isSlotNameOverrideSet(11, 0));
    e.overrideSlotName(11, 0, QStringLiteral("Red"));
    // A second override of the same function and slot replaces the first.
    e.overrideSlotName(11, 0, QStringLiteral("Deep red"));
    EXPECT_EQ(QStringLiteral("Deep red"), e.getSlotNameOverride(11, 0));
    // A slot with no override gives an empty string.
    EXPECT_EQ(QString(), e.getSlotNameOverride(11, 1));
    e.removeSlotOverride(11, 0);
    // Removing an override that is already gone does nothing.
    e.removeSlotOverride(11, 0);
    EXPECT_FALSE(e.isSlotNameOverrideSet(11, 0));

    e.overrideSlotName(15, 1, QStringLiteral("Star"));
    e.addPatchRecord(PatchRecord(1, 0, 0, 1));
    FixtureElement other;
    other.initialise(8, 5);
    // copyProperties takes only the slot names: the fixture id stays 8 and the patch record is not
    // copied.
    other.copyProperties(e);
    EXPECT_EQ(e.getSlotNameOverrides(), other.getSlotNameOverrides());
    EXPECT_EQ(8u, other.fixtureId);
    EXPECT_TRUE(other.getPatchRecords().empty());
    // Copying from itself leaves the single override in place.
    other.copyProperties(other);
    EXPECT_EQ(1u, other.getSlotNameOverrides().size());

    // clean sets the fixture id to all ones and the model element to 0, and drops every override
    // and record.
    e.clean();
    EXPECT_EQ(0xFFFFFFFFu, e.fixtureId);
    EXPECT_EQ(0, e.modelElementId);
    EXPECT_TRUE(e.getSlotNameOverrides().empty());
    EXPECT_TRUE(e.getPatchRecords().empty());
}

TEST(FixtureElement, Bytes)
{
    FixtureElement e;
    e.initialise(7, 2);
    e.overrideSlotName(11, 1, QStringLiteral("R"));
    e.addPatchRecord(PatchRecord(4, 1, 16, 3));
    // Pins the saved layout byte for byte, then checks that a reloaded element saves the same
    // bytes again.
    const QByteArray bytes = hexBytes("00000007 0002"
                                      "0008 00000001 0010 0000000B 00000001 00000002 0052"
                                      "0009 00000001 0081 00000004 00000001 0010 0003");
    EXPECT_TRUE(sameBytes(bytes, savedBytes(e)));
    expectSameBytesAfterReloading(e);
}

// ---------------------------------------------------------------------------------------
// Records of archive version 61, written field by field as that version stored them.

struct OldRange
{
    const char *label;
    // Only a range with mode 0 names a slot; a nonzero mode, as on the spin range below, makes the
    // loader skip it as a slot name.
    std::uint16_t mode;
};

// Writes one parameter as version 61 stored it, its ranges ten values wide and back to back: three
// ranges cover 0–9, 10–19 and 20–29.
void writeParameterV61(OutStream &out, const std::vector<OldRange> &ranges)
{
    out << std::uint8_t(ParamTypeLtp8Bit) << std::uint16_t(0) << std::uint16_t(0)
        << std::uint16_t(255) << std::uint8_t(1) << false << false;
    out << true; // a flag parameters no longer carry
    out << std::uint16_t(0);
    // The ranges follow as a tagged vector: a count, then each range in its own block with its
    // mode in a nested block.
    out.writeStartTag(TAG_vector, true);
    out << static_cast<std::uint32_t>(ranges.size());
    std::uint16_t low = 0;
    for (const OldRange &range : ranges) {
        out.writeStartTag(113, true);
        out << low << std::uint16_t(low + 9) << QString::fromLatin1(range.label)
            << std::uint16_t(0);
        out.writeStartTag(112, true);
        out << range.mode;
        out.writeEndTag(112);
        out.writeEndTag(113);
        // The next range starts right after this one's upper bound low + 9.
        low = static_cast<std::uint16_t>(low + 10);
    }
    out.writeEndTag(TAG_vector);
}

// A model element with one intensity and one fixture channel and the given wheels.
void writeModelElementV61(OutStream &out, const char *name, std::uint16_t index,
                          const std::map<std::uint32_t, std::vector<OldRange>> &wheels = {})
{
    out.writeStartTag(130, true);
    out << QString::fromLatin1(name) << index << std::uint16_t(1);
    out.writeStartTag(TAG_map, true);
    out << static_cast<std::uint32_t>(wheels.size());
    for (const auto &wheel : wheels) {
        out << wheel.first;
        out.writeStartTag(114, true);
        writeParameterV61(out, wheel.second);
        out.writeEndTag(114);
    }
    out.writeEndTag(TAG_map);
    out.writeStartTag(TAG_vector, true); // constant channels
    out << 0u;
    out.writeEndTag(TAG_vector);
    // Two patch points, types 0 and 1, each at offset 0 and one channel wide.
    out.writeStartTag(TAG_list, true); // patch points
    out << 2u;
    for (const std::uint8_t type : {0, 1}) {
        out.writeStartTag(116, true);
        out << type << std::int16_t(0) << std::uint16_t(1);
        out.writeEndTag(116);
    }
    out.writeEndTag(TAG_list);
    out << std::uint16_t(360) << std::uint16_t(0) << std::uint16_t(220) << std::uint16_t(0) << false
        << std::uint16_t(0);
    out << std::uint16_t(0) << std::uint16_t(0); // two values elements no longer carry
    out.writeEndTag(130);
}

// Writes a version-61 model spec with key 10/64, the given name and class and an empty geometry;
// its 6 is what the old fixture test reads back as the dimmer curve, which the fixture record
// lacks.
void writeSpecV61(OutStream &out, const char *name, FixModelClass modelClass)
{
    out.writeStartTag(121, true);
    out << std::uint16_t(10) << std::uint16_t(64);
    out << std::uint16_t(0xFFFF) << std::uint16_t(0xFFFF) << std::uint8_t(0xFF); // one RDM key
    out << QUuid() << QString::fromLatin1(name) << std::uint8_t(modelClass) << std::uint8_t(1)
        << std::uint16_t(4) << std::uint16_t(4);
    out.writeStartTag(TAG_vector, true); // geometry
    out << 0u;
    out.writeEndTag(TAG_vector);
    out << 0ull << std::uint8_t(6) << std::uint16_t(0xFFFF) << std::uint16_t(0xFFFF);
    out.writeEndTag(121);
}

// A version-61 element record: owning fixture id, the embedded model element at index 4, then a
// set holding one patch record.
QByteArray oldElement(std::uint32_t fixtureId, const char *name,
                      const std::map<std::uint32_t, std::vector<OldRange>> &wheels = {})
{
    return binaryBytes([&](OutStream &out) {
        out << fixtureId;
        writeModelElementV61(out, name, 4, wheels);
        out << std::set<PatchRecord>{PatchRecord(2, 1, 0, 2)};
    });
}

TEST(FixtureElement, OldElementsGiveUpTheirModelElement)
{
    // The legacy tables are static and shared, so they are emptied before and after to keep tests
    // apart.
    Quorvel::clearLegacyTables();
    // Loaded as version 61 into object 33 of the element array; that id is the key its carried
    // model element is kept under.
    FixtureElement loaded;
    // A colour wheel with a spin range, and a second gobo wheel.
    loadBytes(loaded,
              oldElement(9, "head",
                         {{FunctionId::Colour, {{"Open", 0}, {"Spin", 0x0004}, {"Blue", 0}}},
                          {FunctionId::Gobo2, {{"Dots", 0}}}}),
              61, FixtureElement::ArrayId, 33);
    EXPECT_EQ(9u, loaded.fixtureId);
    // The model element id is the carried index 4 until the models are rebuilt.
    EXPECT_EQ(4, loaded.modelElementId);
    // Slots of ranges without a mode are named; the spin range is not a slot.
    const FixtureElement::SlotNameOverrides expected = {
        {{FunctionId::Colour, 0}, QStringLiteral("Open")},
        {{FunctionId::Colour, 2}, QStringLiteral("Blue")},
        {{FunctionId::Gobo2, 0}, QStringLiteral("Dots")}};
    // Blue stays at slot 2: the skipped spin range still takes up its place.
    EXPECT_EQ(expected, loaded.getSlotNameOverrides());
    EXPECT_EQ(1u, loaded.getPatchRecords().size());
    // The carried model element is parked under id 33 for recreateFixtureModelsInArchive to
    // collect.
    ASSERT_EQ(1u, FixtureElement::streamFixtureModelElements.count(33));
    EXPECT_EQ(QStringLiteral("head"), FixtureElement::streamFixtureModelElements[33].name);
    Quorvel::clearLegacyTables();
}

// ---------------------------------------------------------------------------------------
// Fixture streams

Fixture sampleFixture(bool dali)
{
    // A fixture with both element lists, a patch map and flags set; only the argument decides
    // whether its DALI block, holding address 9, is part of what it saves.
    Fixture f;
    f.number = 3;
    f.name = QStringLiteral("F");
    f.modelId = 2;
    f.elementIds = {5, 6};
    f.visibleElementIds = {5};
    f.patchMap = {PatchMapEntry(1, 0)};
    f.factor = 0x10000;
    f.panInverted = true;
    f.dimmerCurve = 4;
    f.isDali = dali;
    f.daliProperties.address = 9;
    return f;
}

TEST(Fixture, OnlyADaliFixtureStoresItsDaliBlock)
{
    // The two expected encodings share this prefix and differ only in what follows it, where the
    // DALI fixture adds its block.
    const char *common = "0003 00000002 0046 00000002"
                         "0006 00000002 00000005 00000006 0006 00000001 00000005"
                         "0006 00000001 007C 01 0000"
                         "00010000 01 00 00 0004";
    EXPECT_TRUE(sameBytes(hexBytes((std::string(common) + "00").c_str()),
                          savedBytes(sampleFixture(false))));
    const QByteArray dali =
        hexBytes((std::string(common) + "01 00C7 00000009 FF00FE01FF000700 00").c_str());
    EXPECT_TRUE(sameBytes(dali, savedBytes(sampleFixture(true))));

    // Each kind must save the same bytes again after a reload.
    expectSameBytesAfterReloading(sampleFixture(true));
    expectSameBytesAfterReloading(sampleFixture(false));
}

// A version-61 fixture: the model's spec in place of the model id, the patch point names
// after the element lists, no pan, tilt, dimmer curve or DALI flag.
QByteArray oldFixture(FixModelClass modelClass)
{
    return binaryBytes([&](OutStream &out) {
        out << std::uint16_t(12) << QStringLiteral("Old");
        writeSpecV61(out, "Old bar", modelClass);
        // Element ids, then visible element ids; the loader keeps 40 and 41 as the fixture's
        // elements.
        out << std::vector<std::uint32_t>{40, 41} << std::vector<std::uint32_t>{40};
        out << FixtureModel::PatchPointNames{{1, QStringLiteral("Head")}};
        out << std::vector<PatchMapEntry>{PatchMapEntry(1, 1), PatchMapEntry(1, 0)};
        // The factor, then a flag the loader puts into fixtureFlag.
        out << std::uint32_t(0x20000) << true;
        // The DALI block is written only for a DALI class, the only case in which the loader reads
        // it.
        if (modelClass == FixModelClassDali) {
            DaliFixtureProperties dali;
            dali.address = 17;
            writeObject(out, dali);
        }
    });
}

TEST(Fixture, OldFixturesGiveUpTheirModelSpec)
{
    Quorvel::clearLegacyTables();
    Fixture loaded;
    loadBytes(loaded, oldFixture(FixModelClassLed), 61, Fixture::ArrayId, 4);
    EXPECT_EQ(12, loaded.number);
    // No model exists yet, so the model id is all ones until the models are rebuilt.
    EXPECT_EQ(0xFFFFFFFFu, loaded.modelId);
    // The dimmer curve comes from the carried spec.
    EXPECT_EQ(6, loaded.dimmerCurve);
    EXPECT_FALSE(loaded.isDali);
    EXPECT_FALSE(loaded.panInverted);
    EXPECT_TRUE(loaded.fixtureFlag);
    EXPECT_EQ(0x20000u, loaded.factor);
    EXPECT_EQ((std::vector<std::uint32_t>{40, 41}), loaded.elementIds);
    EXPECT_EQ(2u, loaded.patchMap.size());
    // The spec and the patch point names are kept under the object id 4 given to loadBytes.
    ASSERT_EQ(1u, Fixture::streamFixtureModelSpecs.count(4));
    EXPECT_EQ(QStringLiteral("Old bar"), Fixture::streamFixtureModelSpecs[4].name);
    EXPECT_EQ((FixtureModel::PatchPointNames{{1, QStringLiteral("Head")}}),
              Fixture::streamFixturePatchPointNames[4]);

    // The class of the carried spec makes a DALI fixture, whose block follows.
    Fixture dali;
    loadBytes(dali, oldFixture(FixModelClassDali), 61, Fixture::ArrayId, 5);
    EXPECT_TRUE(dali.isDali);
    EXPECT_EQ(17u, dali.daliProperties.address);

    // Outside a database there is no id to keep the pieces under.
    Fixture anonymous;
    loadBytes(anonymous, oldFixture(FixModelClassLed), 61);
    // Loaded without an id, nothing is stored: the two entries are still those of ids 4 and 5.
    EXPECT_EQ(2u, Fixture::streamFixtureModelSpecs.size());

    Quorvel::clearLegacyTables();
    EXPECT_TRUE(Fixture::streamFixtureModelSpecs.empty());
    EXPECT_TRUE(Fixture::streamFixturePatchPointNames.empty());
}

TEST(FixtureInstance, BytesAndCopies)
{
    FixtureInstance instance;
    EXPECT_EQ(1, instance.elementWidth);
    EXPECT_EQ(0xFFFFFFFFu, instance.colour);
    instance.fixtureId = 2;
    instance.layoutId = 1;
    instance.position = QPoint(-3, 4);
    instance.displaySetting = 5;
    instance.elementWidth = 2;
    instance.elementHeight = 3;
    instance.shape = 1;
    instance.displayFlag = true;
    instance.colour = 0xFF102030u;
    instance.label = QStringLiteral("L");
    const QByteArray bytes = hexBytes("00000002 00000001 FFFFFFFD 00000004 0005 0002 0003 01 01"
                                      "FF102030 00000002 004C");
    EXPECT_TRUE(sameBytes(bytes, savedBytes(instance)));
    expectSameBytesAfterReloading(instance);

    FixtureInstance copy;
    copy.setObjectId(40);
    // The object id is not part of the saved bytes: the copy keeps its own id 40 and still saves
    // exactly the same bytes.
    copy.copyProperties(instance);
    EXPECT_EQ(40u, copy.getObjectId());
    EXPECT_EQ(bytes, savedBytes(copy));
}

// ---------------------------------------------------------------------------------------
// Re-creating the fixture models of an old archive over arrays 2 and 3

class OldArchiveFixtures : public FixtureInDatabase
{
protected:
    // Cleared on both ends so tables filled by one test never reach the next.
    OldArchiveFixtures() { Quorvel::clearLegacyTables(); }
    ~OldArchiveFixtures() override { Quorvel::clearLegacyTables(); }

    // Loads version-61 bytes into an object of the given id, as the database would.
    template <class T>
    void addOld(std::uint32_t arrayId, std::uint32_t id, const QByteArray &bytes)
    {
        // loadBytes files the legacy pieces under id, and addAt places the object at that same id,
        // so the tables and the archive agree.
        auto *object = new T;
        loadBytes(*object, bytes, 61, arrayId, id);
        addAt(arrayId, id, object);
    }
};

TEST_F(OldArchiveFixtures, ModelsAreRebuiltFromWhatTheFixturesCarried)
{
    {
        Archive::EditContext edit(database.id);
        // Fixtures 4 and 5 are of one type (the DALI flag aside).
        addOld<Fixture>(Fixture::ArrayId, 4, oldFixture(FixModelClassLed));
        addOld<Fixture>(Fixture::ArrayId, 5, oldFixture(FixModelClassDali));
        addOld<FixtureElement>(FixtureElement::ArrayId, 40, oldElement(4, "first"));
        addOld<FixtureElement>(FixtureElement::ArrayId, 41, oldElement(4, "second"));
        edit.commit();
    }
    {
        Archive::EditContext edit(database.id);
        // At version 61 the rebuild makes one model for each distinct carried spec and builds its
        // elements from the fixtures' elements.
        recreateFixtureModelsInArchive(61, database.id);
        edit.commit();
    }
    EXPECT_TRUE(Fixture::streamFixtureModelSpecs.empty());
    EXPECT_TRUE(Fixture::streamFixturePatchPointNames.empty());
    EXPECT_TRUE(FixtureElement::streamFixtureModelElements.empty());
    // Fixtures 4 and 5 carry the same spec apart from its class, so they share one model.
    EXPECT_EQ(1u, Archive::getArrayObjectCount(FixtureModel::ArrayId, database.id));

    const Archive::ConstObjectPtr<Fixture> fixture = Archive::get(Fixture::ArrayId, 4);
    const Archive::ConstObjectPtr<Fixture> sameType = Archive::get(Fixture::ArrayId, 5);
    EXPECT_EQ(fixture->modelId, sameType->modelId);
    const Archive::ConstObjectPtr<FixtureModel> model =
        Archive::get(FixtureModel::ArrayId, fixture->modelId);
    ASSERT_TRUE(model.hasObject());
    EXPECT_EQ(QStringLiteral("Old bar"), model->spec.name);
    // Elements 40 and 41 become model elements 0 and 1 in the fixture's element order, replacing
    // the carried index 4, and each element is renumbered to match.
    ASSERT_EQ(2u, model->elements.size());
    EXPECT_EQ(QStringLiteral("first"), model->elements[0].name);
    EXPECT_EQ(0, model->elements[0].index);
    EXPECT_EQ(1, model->elements[1].index);
    // The patch map and patch point names move into the model; the fixture keeps its own map as
    // well.
    EXPECT_EQ(fixture->patchMap, model->patchMap);
    EXPECT_EQ(QStringLiteral("Head"), model->patchPointNames.at(1));
    EXPECT_EQ(0, Archive::ConstObjectPtr<FixtureElement>(Archive::get(FixtureElement::ArrayId, 40))
                     ->modelElementId);
    EXPECT_EQ(1, Archive::ConstObjectPtr<FixtureElement>(Archive::get(FixtureElement::ArrayId, 41))
                     ->modelElementId);
}

TEST_F(OldArchiveFixtures, NewerArchivesAndMissingFixtures)
{
    {
        Archive::EditContext edit(database.id);
        addOld<Fixture>(Fixture::ArrayId, 4, oldFixture(FixModelClassLed));
        edit.commit();
    }
    {
        Archive::EditContext edit(database.id);
        // Version 62 is past the old format, so nothing is rebuilt and the tables are left as they
        // were.
        recreateFixtureModelsInArchive(62, database.id);
        edit.commit();
    }
    EXPECT_EQ(1u, Fixture::streamFixtureModelSpecs.size());
    EXPECT_EQ(0u, Archive::getArrayObjectCount(FixtureModel::ArrayId, database.id));

    // A spec whose fixture is gone is damaged data: a database error, the tables kept.
    Fixture::streamFixtureModelSpecs[8] = FixtureModelSpec();
    Archive::EditContext edit(database.id);
    // Spec 8 has no fixture, so the rebuild throws, and both entries are still there afterwards.
    EXPECT_THROW(recreateFixtureModelsInArchive(61, database.id), Archive::archive_exception);
    EXPECT_EQ(2u, Fixture::streamFixtureModelSpecs.size());
}

} // namespace
