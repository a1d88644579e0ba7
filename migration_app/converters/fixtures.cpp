/*
 * Converts every fixture of a version-1 show into the project. For each fixture it produces a
 * fixture-model record, a fixture with its elements, a layout instance and patch records.
 * FixtureConversion::run walks the fixtures in order. The model comes from the fixture library,
 * from the online library, or from the description stored in the show. The fixture, its elements
 * and its instance are each added, and everything is taken back out when any of them finds no
 * room. State is shared across fixtures: a type that failed is skipped for later fixtures, and
 * room failures are gathered and reported once at the end. Within one fixture, findFixtureModel
 * sets m_modelBuilt and m_builtElementIds, and convertElements reads them afterwards. Successful
 * fixtures fill the context's fixture and element id lookups.
 */
#include "migration_app/converters/fixtures.h"

#include "fixture_library/fixture_library.h"
#include "fixture_library/online_fixture_library.h"
#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "migration_app/converters/fixture_models.h"
#include "migration_app/converters/target_keys.h"
#include "model/custom_properties.h"
#include "model/editor_state/tab_bar_states.h"
#include "model/fixtures/fixture_model.h"
#include "model/layout.h"
#include "model/patching/fixture.h"
#include "model/patching/fixture_element.h"
#include "model/patching/universe.h"
#include "project_store/archive/database.h"
#include "project_store/schema/project_schema.h"

#include <QByteArray>
#include <QSet>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace Converters {

namespace {

constexpr std::uint32_t noId = 0xFFFFFFFFu;
constexpr std::uint32_t layoutArrayId = 23;
// The DALI ballast fixture type, which emergency ballasts are converted to.
constexpr FixtureModelKey daliBallastKey{0, 0x0340};
// How long a missing fixture type may take to come from the online library.
constexpr std::uint64_t downloadWaitMs = 2000;
// The version-1 functions of a fixture's position parameters.
constexpr unsigned zithPanFunction = 3;
// Used with zithPanFunction by isParameterInverted to set the fixture's pan and tilt inversion.
constexpr unsigned zithTiltFunction = 4;
// Object kind of fixtures in the custom properties: their array.
constexpr std::uint32_t fixtureObjectKind = Fixture::ArrayId;
// The smallest size of the bitset that marks which fixtures carry a custom property value.
constexpr std::uint32_t customPropertyObjectBits = 40000;

const char *const secondCommentProperty = "Comment 2";

// The lines written about one fixture: a fault that every element or patch record of the
// fixture meets (a controller that was not converted, a footprint that differs) is one line
// for the fixture, not one per record.
class FixtureMessages
{
public:
    // Messages longer than the 511 characters the buffer holds are cut. Duplicates are matched on
    // the formatted text, so the same message with a different number is a new line.
    void log(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        if (m_written.contains(QByteArray(text)))
            return;
        m_written.insert(QByteArray(text));
        Logging::_gLog(LogLevel::Error, "%s", text);
    }

private:
    QSet<QByteArray> m_written;
};

// The fixtures the project had no room for (or for what their patches need), by the array
// that was full: one line for each such array, since a full array refuses every fixture
// after the first.
class FixturesWithoutRoom
{
public:
    // What failed for them: "convert", "patch".
    explicit FixturesWithoutRoom(const char *failed) : m_failed(failed) {}

    void add(const char *kinds, std::uint32_t zithFixtureId, const QByteArray &fixture)
    {
        // Entries are keyed by the name of the full array, and reports come out in the sort order
        // of those names.
        Entry &entry = m_entries[kinds];
        // A fixture counts once, whatever of it found no room.
        if (entry.count != 0 && entry.last == zithFixtureId)
            return;
        // The first fixture's label is kept for the report; later ones only raise the count.
        if (entry.count++ == 0)
            entry.first = fixture;
        entry.last = zithFixtureId;
    }

    // One fixture gives the singular line. For example three fixtures refused by the fixtures
    // array give "Failed to convert 3 fixtures, the first of them fixture ..." with the first
    // one's label.
    void report() const
    {
        for (const auto &[kinds, entry] : m_entries) {
            if (entry.count == 1)
                Logging::_gLog(LogLevel::Error,
                               "Failed to %s fixture %s, because the project holds no more %s",
                               m_failed, entry.first.constData(), kinds.constData());
            else
                Logging::_gLog(LogLevel::Error,
                               "Failed to %s %u fixtures, the first of them fixture %s, because "
                               "the project holds no more %s",
                               m_failed, entry.count, entry.first.constData(), kinds.constData());
        }
    }

private:
    struct Entry
    {
        unsigned count = 0;
        std::uint32_t last = 0;
        QByteArray first;
    };
    const char *m_failed;
    std::map<QByteArray, Entry> m_entries;
};

// Takes a record of this conversion out of the project again.
void removeFromStore(std::uint32_t arrayId, std::uint32_t id)
{
    // Looks the record up first, so an id that is no longer stored removes nothing.
    const Archive::ConstObjectPtr<Archive::ObjectBase> object =
        Archive::getFromContext(arrayId, id);
    if (object.hasObject())
        Archive::removeObject(arrayId, object);
}

class FixtureConversion
{
public:
    explicit FixtureConversion(ConversionContext &context)
        : m_context(context),
          m_show(context.zithShow()),
          m_library(context.getFixtureLibrary()),
          m_online(context.getOnlineFixtureLibrary())
    {}

    void run();

private:
    // The fixture type, as a model whose parameters are keyed by version-2 function ids;
    // null when there is none (the type's line is written the first time).
    std::unique_ptr<FixtureModel> findFixtureModel(const Zith::Fixture &zithFixture,
                                                   const FixtureModelKey &key);
    const FixtureModel *findInLibrary(const FixtureModelKey &key) const;
    // A model made from the description the show keeps with the fixture.
    std::unique_ptr<FixtureModel> buildFixtureModel(const Zith::Fixture &zithFixture,
                                                    const FixtureModelKey &key);
    void convertFixture(const Zith::Fixture &zithFixture, const FixtureModelKey &key);
    // Whether the parameter of the function on the fixture's first element is inverted; an
    // element the show lacks is named once, with the fixture's other elements.
    bool isParameterInverted(const Zith::Fixture &zithFixture, unsigned zithFunction) const;
    void setDaliProperties(Fixture &fixture, const Zith::Fixture &zithFixture,
                           const QByteArray &displayName);
    // False when the project has no room for the instance.
    bool addInstance(const Zith::Fixture &zithFixture, std::uint32_t fixtureId);
    void setSecondComment(std::uint32_t fixtureId, const QString &text);
    void convertElements(const Zith::Fixture &zithFixture, const Fixture &fixture,
                         const FixtureModel &model, const QByteArray &displayName);
    void convertPatchRecord(const Zith::PatchRecord &record,
                            const Zith::FixtureElement &zithElement,
                            const FixtureModelElement &modelElement, std::uint32_t elementId,
                            const FixtureModel &model, const QByteArray &displayName,
                            FixtureMessages &messages);
    std::uint32_t layoutIdForInstances();

    ConversionContext &m_context;
    Zith::ZithShow &m_show;
    FixtureLibrary *m_library;
    OnlineFixtureLibrary *m_online;
    std::set<FixtureModelKey> m_failedKeys;
    // Set once per run by layoutIdForInstances and used for every instance; noId when no layout
    // was found.
    std::uint32_t m_layoutId = noId;
    // The element ids a model made from the show's description was made of, per fixture
    // being converted: the elements the show holds of those the fixture lists.
    std::vector<std::uint16_t> m_builtElementIds;
    // True only when the current fixture's model was built from the show's description;
    // convertElements then uses m_builtElementIds in place of the fixture's own element list.
    bool m_modelBuilt = false;
    FixturesWithoutRoom m_withoutRoom{"convert"};
    FixturesWithoutRoom m_patchesWithoutRoom{"patch"};
};

QByteArray displayNameOf(const Zith::Fixture &zithFixture)
{
    // The name of the fixture in the version-1 editor, used in the log lines about it.
    return QByteArray(zithFixture.guiData.name.c_str());
}

FixtureModelKey typeKeyOf(const Zith::Fixture &zithFixture)
{
    // manufacturerId and modelKey together name the type in the fixture library.
    return FixtureModelKey{zithFixture.spec.manufacturerId, zithFixture.spec.modelKey};
}

void FixtureConversion::run()
{
    Logging::_gLog(LogLevel::Info, "Converting fixtures...");
    // Fixed before the loop, so every instance of this run lands on the same layout.
    m_layoutId = layoutIdForInstances();
    m_failedKeys.clear();

    // Reserved for the entries this step adds on top of those already present.
    m_context.fixtureIdLookup.reserve(m_context.fixtureIdLookup.size() + m_show.fixtures.count());
    m_context.fixtureElementIdLookup.reserve(m_context.fixtureElementIdLookup.size()
                                             + m_show.elements.count());
    // In ascending version-1 fixture number.
    for (const Zith::Fixture &zithFixture : m_show.fixtures) {
        FixtureModelKey key = typeKeyOf(zithFixture);
        if (zithFixture.isDALI() && zithFixture.spec.isEmergency) {
            Logging::_gLog(LogLevel::Info,
                           "Converting the DALI emergency ballast fixture to a DALI ballast "
                           "fixture");
            // The fixture's own description is still used if a model has to be built;
            // buildFixtureModel stamps this key over the one in the description.
            key = daliBallastKey;
        }
        // A type that found no model once is not tried again, so its later fixtures are skipped
        // without further log lines.
        if (m_failedKeys.count(key))
            continue;
        convertFixture(zithFixture, key);
    }
    // Reports come after the loop, giving one line per full array instead of one per refused
    // fixture.
    m_withoutRoom.report();
    m_patchesWithoutRoom.report();
}

std::uint32_t FixtureConversion::layoutIdForInstances()
{
    const Archive::ConstObjectPtr<LayoutManagerState> state = Archive::getFromContext(
        Quorvel::UserInterfaceStateArrayId, Quorvel::LayoutManagerStateObjectId);
    if (state.hasObject())
        return state->currentTab;
    // The state record is expected from the show-base step; its absence is reported but not fatal.
    _gInternalError("Logic error: 'oLayoutManagerState' is FALSE", 678, "show_converter_app");
    // Without the editor's state the instances go on the project's first layout, if it has
    // one, so that they still show somewhere.
    Archive::Iterator<Layout> layouts = Archive::getIteratorFromContext<Layout>(layoutArrayId);
    // Only the first layout the iterator yields is used.
    return layouts.next() ? layouts.current()->getObjectId() : noId;
}

const FixtureModel *FixtureConversion::findInLibrary(const FixtureModelKey &key) const
{
    return m_library ? m_library->getFixtureModel(key) : nullptr;
}

std::unique_ptr<FixtureModel> FixtureConversion::findFixtureModel(const Zith::Fixture &zithFixture,
                                                                  const FixtureModelKey &key)
{
    // Reset for each fixture so that a library model found after a built one is not read as built.
    m_modelBuilt = false;
    const FixtureModel *libraryModel = findInLibrary(key);
    if (!libraryModel && m_online) {
        // The key packs the model in the bits above the low six and the mode in the low six; for
        // example 0x0340 splits into model 13, mode 0.
        m_online->downloadFixture(key.manufacturerId, key.modelModeId >> 6, key.modelModeId & 0x3F,
                                  downloadWaitMs);
        // The library is asked again after the download. When the download took longer than
        // downloadWaitMs, this still finds nothing and the model is built from the show.
        libraryModel = findInLibrary(key);
    }

    std::unique_ptr<FixtureModel> model;
    if (libraryModel) {
        // A copy, so mapping the function ids below leaves the library's own model unchanged.
        model = std::make_unique<FixtureModel>(*libraryModel);
        // Library models name their functions by the library's function indexes.
        model->mapElementParamFunctionIds(m_context.libraryFunctionIdLookup);
    } else {
        model = buildFixtureModel(zithFixture, key);
        m_modelBuilt = model != nullptr;
    }
    if (!model) {
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert fixture type %s - unable to find the fixture model for "
                       "manufacturer %d, model %d, modeId %d",
                       zithFixture.spec.name.c_str(), int(key.manufacturerId),
                       int(key.modelModeId >> 6), int(key.modelModeId & 0x3F));
        // Recorded so run skips every later fixture of the type.
        m_failedKeys.insert(key);
    }
    return model;
}

std::unique_ptr<FixtureModel> FixtureConversion::buildFixtureModel(const Zith::Fixture &zithFixture,
                                                                   const FixtureModelKey &key)
{
    FixtureModel model;
    convertFixtureModelSpec(model, zithFixture.spec);
    // Overrides the key from the description, so a re-keyed DALI emergency ballast is built under
    // the ballast key.
    model.spec.key = key;

    // An element the fixture lists but the show lacks is left out of the model; the
    // fixture's own conversion names it.
    m_builtElementIds.clear();
    for (const std::uint16_t elementId : zithFixture.elementIds) {
        const Zith::FixtureElement *zithElement = m_show.elements.find(elementId);
        if (!zithElement)
            continue;
        FixtureModelElement element;
        // One parameter without a version-2 function fails the whole model, not just the element.
        if (!convertFixtureModelElement(m_context, *zithElement, element))
            return nullptr;
        // Renumbered from 0 in the order kept, so a skipped element leaves no gap in the indexes.
        element.index = static_cast<std::uint16_t>(model.elements.size());
        model.elements.push_back(element);
        // Kept parallel to model.elements: entry i is the version-1 element that model element i
        // was made from.
        m_builtElementIds.push_back(elementId);
    }
    for (const Zith::PatchMapEntry &entry : zithFixture.patchMap)
        model.patchMap.push_back(convertPatchMapEntry(entry));
    // Checked only after the elements are built, so an element failure and an unknown class both
    // end in null, and m_builtElementIds is filled either way.
    if (model.spec.modelClass == FixModelClassUnknown)
        return nullptr;

    if (!m_library)
        return std::make_unique<FixtureModel>(model);
    // The library keeps it as a project model, for the other fixtures of the type and for
    // as long as the project is open.
    m_library->addFixtureModelFromProject(model, 0);
    // Read back by key, so later fixtures of the type find it with findInLibrary and reuse it.
    const FixtureModel *added = m_library->getFixtureModel(key);
    if (!added)
        return nullptr;
    auto result = std::make_unique<FixtureModel>(*added);
    result->mapElementParamFunctionIds(m_context.libraryFunctionIdLookup);
    return result;
}

void FixtureConversion::convertFixture(const Zith::Fixture &zithFixture, const FixtureModelKey &key)
{
    std::unique_ptr<FixtureModel> found = findFixtureModel(zithFixture, key);
    if (!found)
        return;

    // The fixture's own copy of its type goes into the project as it is: a show of thousands
    // of fixtures would otherwise copy every model twice.
    const Archive::ObjectPtr<FixtureModel> model(found.release());
    const QByteArray label = zithFixtureLabel(m_show, zithFixture.getId()).toUtf8();
    // The model is stored before the fixture because initialiseFromModel takes the stored model's
    // id.
    const std::optional<std::uint32_t> modelId = addRecord(FixtureModel::ArrayId, model);
    if (!modelId) {
        m_withoutRoom.add("fixture models", zithFixture.getId(), label);
        return;
    }
    Archive::ObjectPtr<Fixture> fixture(new Fixture);
    const std::optional<std::uint32_t> added = addRecord(Fixture::ArrayId, fixture);
    // The fixture makes its elements; when one of them, or the instance, finds no room, the
    // fixture goes again with what was made for it.
    const char *fullArray = nullptr;
    // Stops at the first array that refused. For example, when the instance finds no room, the
    // elements and the fixture were already stored and are removed below.
    if (!added)
        fullArray = "fixtures";
    else if (!addsUnlessNoRoom([&] { fixture->initialiseFromModel(*modelId); }))
        fullArray = "fixture elements";
    else if (!addInstance(zithFixture, *added))
        fullArray = "fixture instances";
    if (fullArray) {
        // When the fixture itself was not stored there are no elements to remove, and only the
        // model record goes.
        if (added) {
            for (const std::uint32_t elementId : fixture->elementIds)
                removeFromStore(FixtureElement::ArrayId, elementId);
            Archive::removeObject(Fixture::ArrayId, fixture);
        }
        Archive::removeObject(FixtureModel::ArrayId, model);
        m_withoutRoom.add(fullArray, zithFixture.getId(), label);
        return;
    }
    const std::uint32_t fixtureId = *added;
    // Only fixtures that were fully stored enter the lookup, so later steps never see an id that
    // was rolled back.
    m_context.fixtureIdLookup[zithFixture.getId()] = fixtureId;

    const QByteArray displayName = displayNameOf(zithFixture);
    fixture->number = zithFixture.fixtureNumber;
    fixture->setName(ConverterHelper::convertUtf8StringToQString(zithFixture.guiData.name));
    // DALI fixtures take their settings from the show's DALI fixture record and keep the defaults
    // for factor, inversion, flag and dimmer curve.
    if (zithFixture.isDALI()) {
        setDaliProperties(*fixture, zithFixture, displayName);
    } else {
        fixture->factor = zithFixture.spec.fixedScale;
        fixture->panInverted = isParameterInverted(zithFixture, zithPanFunction);
        fixture->tiltInverted = isParameterInverted(zithFixture, zithTiltFunction);
        fixture->fixtureFlag = zithFixture.option;
        fixture->dimmerCurve = static_cast<std::uint16_t>(
            ConverterHelper::convertDimmerCurve(zithFixture.spec.dimmerCurve));
    }

    // Runs last, so elements are looked up on a fixture whose fields are already set.
    convertElements(zithFixture, *fixture, *model, displayName);
}

bool FixtureConversion::isParameterInverted(const Zith::Fixture &zithFixture,
                                            unsigned zithFunction) const
{
    // Without a first element in the show, both pan and tilt count as not inverted.
    if (zithFixture.elementIds.empty() || !m_show.elements.find(zithFixture.elementIds.front()))
        return false;
    return m_show.getParameterInversion(zithFixture.getId(), zithFunction);
}

void FixtureConversion::setDaliProperties(Fixture &fixture, const Zith::Fixture &zithFixture,
                                          const QByteArray &displayName)
{
    const unsigned daliId = m_show.mapFixIdToDALIId(zithFixture.getId());
    const Zith::DALIFixture *daliFixture =
        daliId == noId ? nullptr : m_show.daliFixtures.find(daliId);
    if (!daliFixture) {
        // The fixture keeps the default DALI settings.
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert the DALI settings of fixture %s, because its DALI "
                       "fixture isn't in the input project",
                       displayName.constData());
        return;
    }
    DaliFixtureProperties &properties = fixture.daliProperties;
    // An interface id of 255 means the ballast has no interface address.
    properties.address = daliFixture->interfaceId == 255 ? DaliFixtureProperties::NoAddress
                                                         : daliFixture->interfaceId;
    properties.settings = {daliFixture->shortAddress, daliFixture->ballastByte1,
                           daliFixture->ballastByte2, daliFixture->ballastByte3,
                           daliFixture->ballastByte4, daliFixture->ballastByte5,
                           daliFixture->ballastByte6, daliFixture->ballastByte7};
    properties.daliFlag = daliFixture->ballastFlag;
}

// The instance takes the fixture's position, rotation, colour, element size and shape from the
// version-1 display data, with the first comment as its label.
bool FixtureConversion::addInstance(const Zith::Fixture &zithFixture, std::uint32_t fixtureId)
{
    const Zith::FixtureGUIData &display = zithFixture.guiData;
    Archive::ObjectPtr<FixtureInstance> instance(new FixtureInstance);
    instance->fixtureId = fixtureId;
    instance->layoutId = m_layoutId;
    instance->position = QPoint(static_cast<int>(display.x), static_cast<int>(display.y));
    instance->displaySetting = display.rotation;
    instance->elementWidth = zithFixture.spec.xElDimension;
    instance->elementHeight = zithFixture.spec.yElDimension;
    instance->shape =
        static_cast<std::uint8_t>(ConverterHelper::convertFixtureShape(zithFixture.spec.shape));
    instance->displayFlag = display.planFlag;
    instance->colour = ConverterHelper::convertRgbColour(display.colour.red, display.colour.green,
                                                         display.colour.blue);
    instance->label = ConverterHelper::convertUtf8StringToQString(display.comment1);
    if (!addRecord(FixtureInstance::ArrayId, instance))
        return false;
    // The second comment is stored only once the instance is stored, so a fixture rolled back for
    // lack of room leaves no property behind; an empty comment stores nothing.
    if (!display.comment2.empty())
        setSecondComment(fixtureId, ConverterHelper::convertUtf8StringToQString(display.comment2));
    return true;
}

void FixtureConversion::setSecondComment(std::uint32_t fixtureId, const QString &text)
{
    Archive::ObjectPtr<CustomProperties> properties =
        Archive::getMod(0, Quorvel::MiscCustomProperties);
    if (!properties.hasObject()) {
        // Every converted project has the record from its show base; one made without it
        // still keeps the comment.
        properties = Archive::ObjectPtr<CustomProperties>(new CustomProperties);
        addProjectRecord(0, properties, Quorvel::MiscCustomProperties);
    }
    const QString name = QLatin1String(secondCommentProperty);
    properties->addPropertyName(fixtureObjectKind, name);
    // Sized to hold the fixture's bit: for example fixture id 50000 needs 50001 bits, while any id
    // below 40000 gets the minimum size.
    StreamBitSet objects(std::max<std::uint32_t>(customPropertyObjectBits, fixtureId + 1));
    // Only this fixture's bit is set, so the value is written for this fixture alone.
    objects.set(fixtureId);
    properties->setPropertyValue(fixtureObjectKind, name, objects, text);
}

void FixtureConversion::convertElements(const Zith::Fixture &zithFixture, const Fixture &fixture,
                                        const FixtureModel &model, const QByteArray &displayName)
{
    // Every element the show lacks is named, before the counts are checked.
    for (const std::uint16_t zithElementId : zithFixture.elementIds) {
        if (!m_show.elements.find(zithElementId))
            Logging::_gLog(LogLevel::Error,
                           "Failed to convert fixture element %d of fixture %s, because it isn't "
                           "in the input project",
                           int(zithElementId), displayName.constData());
    }
    // A model made from the show's description holds the elements the show has; a library
    // model holds every element the fixture lists.
    const std::vector<std::uint16_t> &zithElementIds =
        m_modelBuilt ? m_builtElementIds : zithFixture.elementIds;
    // The version-1 list, the fixture's elements and the model's elements must all have the same
    // length, because the loop below pairs them by position. On a mismatch no element enters the
    // lookup and nothing is patched.
    if (zithElementIds.size() != fixture.elementIds.size()
        || fixture.elementIds.size() != model.elements.size()) {
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert fixture %s properly - different fixture element count "
                       "for manufacturer %d, model %d",
                       displayName.constData(), int(model.spec.key.manufacturerId),
                       int(model.spec.key.modelModeId));
        return;
    }

    FixtureMessages messages;
    for (std::size_t i = 0; i < zithElementIds.size(); ++i) {
        // Non-const: the element's list of patch records walks only so.
        Zith::FixtureElement *zithElement = m_show.elements.find(zithElementIds[i]);
        if (!zithElement)
            continue;
        const std::uint32_t elementId = fixture.elementIds[i];
        // Written before the patch records, so the element is in the lookup even when every patch
        // fails.
        m_context.fixtureElementIdLookup[zithElementIds[i]] = elementId;
        if (zithElement->colourMatcher)
            Logging::_gLog(LogLevel::Info, "Not converting the colour matcher for fixture %s",
                           displayName.constData());
        for (const Zith::PatchRecord &record : zithElement->patchRecords)
            convertPatchRecord(record, *zithElement, model.elements[i], elementId, model,
                               displayName, messages);
    }
}

void FixtureConversion::convertPatchRecord(const Zith::PatchRecord &record,
                                           const Zith::FixtureElement &zithElement,
                                           const FixtureModelElement &modelElement,
                                           std::uint32_t elementId, const FixtureModel &model,
                                           const QByteArray &displayName, FixtureMessages &messages)
{
    const int node = record.outputNodeId;
    const auto controller = m_context.controllerIdLookup.find(record.outputNodeId);
    // A controller missing from the lookup gets an extra line; one mapped to noId was seen by the
    // controller step but not converted. Both leave the record unpatched.
    if (controller == m_context.controllerIdLookup.end() || controller->second == noId) {
        if (controller == m_context.controllerIdLookup.end())
            messages.log("Couldn't find a v2 controller id for v1 output node id %d", node);
        messages.log("Failed to patch fixture %s, because the controller wasn't converted",
                     displayName.constData());
        return;
    }
    const std::uint32_t controllerId = controller->second;

    const PatchPointType type = ConverterHelper::convertPatchPointType(record.patchPointType);
    const int footprint = zithElement.getPatchFootprint(record.patchPointType);
    // A negative footprint, meaning the element has none for this patch-point type, fails like a
    // size mismatch.
    if (footprint < 0 || std::uint32_t(footprint) != modelElement.getPatchFootprint(type, true)) {
        messages.log("Failed to patch fixture %s - different fixture element footprint size for "
                     "manufacturer %d, model %d",
                     displayName.constData(), int(model.spec.key.manufacturerId),
                     int(model.spec.key.modelModeId));
        return;
    }
    // Narrowed to 16 bits for the patch record.
    const std::uint16_t count = static_cast<std::uint16_t>(footprint);

    std::uint32_t universeId = noId;
    std::uint16_t start = 0;
    boost::dynamic_bitset<> *patchedPorts = nullptr;
    std::size_t patchedPort = 0;
    const Zith::OutputDriverType kind = record.kind();
    switch (kind) {
    case 1:
    case 2:
    case 4:
    // Kinds 1, 2, 4 and 32 share the universe-based record and a universe found or added by
    // controller, output kind and key.
    case 32: {
        const auto &patch = static_cast<const Zith::UniverseBasedPatchRecord &>(record);
        ConversionContext::QuorvelUniverseData universe;
        universe.outputKind = ConverterHelper::convertOutputDriverType(kind);
        universe.controllerId = controllerId;
        // sACN universes are numbered from 1, their version-2 index from 0.
        universe.key = kind == 32 ? std::uint16_t(patch.universe - 1) : patch.universe;
        const std::int32_t id = m_context.findOrAddQuorvelUniverseId(universe);
        // A negative id means the project had no room for another universe; the fixture is counted
        // in the patch report by its version-1 fixture id.
        if (id < 0) {
            m_patchesWithoutRoom.add("universes", zithElement.fixtureId,
                                     zithFixtureLabel(m_show, zithElement.fixtureId).toUtf8());
            return;
        }
        universeId = std::uint32_t(id);
        start = patch.startChannel;
        break;
    }
    case 8: messages.log("Ignoring patch for ETCNet2 on controller id %d", node); return;
    case 16: {
        const auto &patch = static_cast<const Zith::KiNETPatchRecord &>(record);
        std::uint32_t supplyId = noId;
        const auto supply = m_context.kinetPowerSupplyIdLookup.find(
            std::make_pair(std::uint32_t(record.outputNodeId), std::uint32_t(patch.powerSupplyId)));
        // A missing supply is logged but not final: the universe lookup below runs with noId as
        // its key.
        if (supply == m_context.kinetPowerSupplyIdLookup.end())
            messages.log("Couldn't find a v2 KiNET power supply id for v1 output node id %d, v1 "
                         "KiNET power supply id %d",
                         node, int(patch.powerSupplyId));
        else
            supplyId = supply->second;
        ConversionContext::QuorvelUniverseData universe;
        universe.outputKind = ConverterHelper::convertOutputDriverType(kind);
        universe.key = supplyId;
        universe.subKey = patch.port;
        universe.controllerId = controllerId;
        // KiNET universes are only looked up here, never added, so the port must already have one
        // from the controller step.
        const auto found = m_context.createdUniverseMap.find(universe);
        if (found == m_context.createdUniverseMap.end() || found->second == noId) {
            if (found == m_context.createdUniverseMap.end())
                messages.log("Couldn't find a v2 universe id for v2 controller type %d",
                             int(universe.outputKind));
            messages.log("Failed to patch fixture %s - there isn't an KiNET universe for "
                         "controller id %d, port %d",
                         displayName.constData(), node, int(patch.port));
            return;
        }
        universeId = found->second;
        start = patch.startChannel;
        // The merge of supplies that share an address reads which ports carry patches.
        const auto ports = m_context.powerSupplyPatchedPorts.find(supplyId);
        // A port beyond the supply's bitset is patched but not marked.
        if (ports != m_context.powerSupplyPatchedPorts.end() && patch.port < ports->second.size()) {
            patchedPorts = &ports->second;
            patchedPort = patch.port;
        }
        break;
    }
    case 128: messages.log("Ignoring patch for digital video on controller id %d", node); return;
    case 256: messages.log("Ignoring patch for flipdots on controller id %d", node); return;
    case 512: messages.log("Ignoring patch for Lumalive on controller id %d", node); return;
    case 1024: {
        const auto &patch = static_cast<const Zith::UniverseBasedPatchRecord &>(record);
        const auto found = m_context.qenUniverseIdLookup.find(
            std::make_pair(std::uint32_t(record.outputNodeId), std::uint32_t(patch.universe)));
        if (found == m_context.qenUniverseIdLookup.end() || found->second == noId) {
            if (found == m_context.qenUniverseIdLookup.end())
                messages.log("Couldn't find a v2 QEN universe id for v1 output node id %d, v1 "
                             "QEN universe idx %d",
                             node, int(patch.universe));
            messages.log("There isn't a QEN DMX universe for universe index %d",
                         int(patch.universe));
            return;
        }
        universeId = found->second;
        start = patch.startChannel;
        break;
    }
    // Any other output kind is dropped without a log line.
    default: return;
    }

    Archive::ObjectPtr<FixtureElement> element =
        Archive::getMod(FixtureElement::ArrayId, elementId);
    element->addPatchRecord(PatchRecord(universeId, type, start, count));
    // The port is marked only after its patch record is added.
    if (patchedPorts)
        patchedPorts->set(patchedPort);
}

} // namespace

void convertFixtureAndElementShowComponents(ConversionContext &context)
{
    // A fresh FixtureConversion per call, so the failed types and room reports start empty.
    FixtureConversion(context).run();
}

} // namespace Converters
