/*
 * Implements fixtures and their placements on layouts. A fixture copies what it needs from a
 * fixture model (patch map, dimmer curve, DALI class, maybe the name), creates its element objects
 * in array 3, and reads the model again for offsets, positions and function questions. The helpers
 * in the anonymous namespace fetch a model or element and turn a missing object into an
 * archive_exception. committedModel reads through Archive::get, while modelFromContext and
 * getFromContext read as the calling thread's transaction sees it, so objects created in that
 * transaction are found. Loading an archive of version 61 or older parks model specs and patch
 * point names in the static maps for the later re-creation of models.
 */
#include "model/patching/fixture.h"

#include <algorithm>
#include <cstdint>

#include "frelm_core/record_names.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"

// Filled only by load, and only when the stream is version 61 or older and carries an object id as
// out-of-band data 0.
std::map<std::uint32_t, FixtureModelSpec> Fixture::streamFixtureModelSpecs;
std::map<std::uint32_t, FixtureModel::PatchPointNames> Fixture::streamFixturePatchPointNames;

namespace {

// The store answers a missing object with a null handle; a fixture whose model or element
// is missing is damaged, which is an error of the object database.
template <class Handle>
Handle required(const Handle &object, std::uint32_t arrayId, std::uint32_t objectId)
{
    // Throwing instead of returning a null handle lets every caller dereference the result without
    // a check.
    if (!object.hasObject())
        throw Archive::archive_exception(Archive::FindError, objectId, arrayId,
                                         Archive::getCurrentDatabase());
    return object;
}

// Reads through Archive::get; the const queries (position, functions, calcPatchOffset) go through
// this.
Archive::ConstObjectPtr<FixtureModel> committedModel(std::uint32_t modelId)
{
    return required(
        Archive::ConstObjectPtr<FixtureModel>(Archive::get(FixtureModel::ArrayId, modelId)),
        FixtureModel::ArrayId, modelId);
}

// Reads through getFromContext, so a model added earlier in the running transaction is visible.
Archive::ConstObjectPtr<FixtureModel> modelFromContext(std::uint32_t modelId)
{
    return required(Archive::ConstObjectPtr<FixtureModel>(
                        Archive::getFromContext(FixtureModel::ArrayId, modelId)),
                    FixtureModel::ArrayId, modelId);
}

// getMod gives a writable handle, needed to change an element within the transaction.
Archive::ObjectPtr<FixtureElement> modifiableElement(std::uint32_t elementId)
{
    return required(
        Archive::ObjectPtr<FixtureElement>(Archive::getMod(FixtureElement::ArrayId, elementId)),
        FixtureElement::ArrayId, elementId);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Fixture

void Fixture::takeFromModel(const FixtureModel &model, bool takeName)
{
    // isDali, the patch map and the dimmer curve are refreshed on every call; only the name
    // depends on takeName.
    isDali = model.spec.modelClass == FixModelClassDali;
    if (takeName)
        name = model.spec.name;
    patchMap = model.patchMap;
    dimmerCurve = static_cast<std::uint16_t>(model.spec.dimmerCurve);
}

void Fixture::initialiseFromModel(std::uint32_t id)
{
    modelId = id;
    const Archive::ConstObjectPtr<FixtureModel> model = modelFromContext(id);
    takeFromModel(*model, true);
    // Only the id lists are cleared; element objects already in array 3 are not removed here.
    elementIds.clear();
    visibleElementIds.clear();
    for (const FixtureModelElement &modelElement : model->elements) {
        auto *element = new FixtureElement;
        // getObjectId is the fixture's own id, which is why the fixture must already be in array
        // 2.
        element->initialise(getObjectId(), modelElement.index);
        std::uint32_t elementId = Archive::ObjectBase::InvalidId;
        // elementId is passed by reference; the id pushed next is whatever addObject leaves in it.
        Archive::addObject(FixtureElement::ArrayId, elementId,
                           Archive::ObjectPtr<Archive::ObjectBase>(element));
        elementIds.push_back(elementId);
        // Hidden model elements still get an object and a place in elementIds, keeping its indices
        // aligned with the model's elements; e.g. elements A, B (hidden), C give three elementIds
        // and two visibleElementIds.
        if (!(modelElement.flags & FixtureModelElement::Hidden))
            visibleElementIds.push_back(elementId);
    }
}

void Fixture::resetFromModel(std::uint32_t id)
{
    modelId = id;
    const Archive::ConstObjectPtr<FixtureModel> model = modelFromContext(id);
    // A fixture the user has named keeps that name; an unnamed one takes the model's.
    takeFromModel(*model, name.isEmpty());
    // Slot names belong to the wheels of the old model.
    for (const std::uint32_t elementId : elementIds)
        modifiableElement(elementId)->clearSlotNameOverrides();
}

void Fixture::convertToModel(std::uint32_t id)
{
    // Clearing first makes the empty-name test in resetFromModel pass, so the model's name is
    // always taken.
    name.clear();
    resetFromModel(id);
}

void Fixture::copyProperties(const Fixture &other)
{
    name = other.name;
    // A DALI source copies only the name and the DALI block; factor, curve, inversions and element
    // slot names stay as they are.
    if (other.isDali) {
        // Two fixtures never share a DALI address.
        daliProperties = other.daliProperties;
        daliProperties.address = DaliFixtureProperties::NoAddress;
        daliProperties.settings[0] = 255;
        return;
    }
    factor = other.factor;
    dimmerCurve = other.dimmerCurve;
    panInverted = other.panInverted;
    tiltInverted = other.tiltInverted;
    fixtureFlag = other.fixtureFlag;
    // Elements are paired by position: with 4 elements here and 6 in the other, only the first 4
    // are copied and the rest keep their names.
    const std::size_t common = std::min(elementIds.size(), other.elementIds.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Read through the transaction, so that a fixture made in it can be copied from.
        const Archive::ConstObjectPtr<FixtureElement> source =
            required(Archive::ConstObjectPtr<FixtureElement>(
                         Archive::getFromContext(FixtureElement::ArrayId, other.elementIds[i])),
                     FixtureElement::ArrayId, other.elementIds[i]);
        // Throws when one of this fixture's own elements is missing.
        modifiableElement(elementIds[i])->copyProperties(*source);
    }
}

int Fixture::getIndexOfElement(std::uint32_t elementId) const
{
    const auto it = std::find(elementIds.begin(), elementIds.end(), elementId);
    // The index is the element's position in elementIds, which for a fixture built by
    // initialiseFromModel matches the model's element order.
    return it == elementIds.end() ? -1 : static_cast<int>(it - elementIds.begin());
}

QPoint Fixture::getPositionOfElement(std::uint32_t elementId) const
{
    const int index = getIndexOfElement(elementId);
    if (index < 0)
        return QPoint(0, 0);
    const Archive::ConstObjectPtr<FixtureModel> model = committedModel(modelId);
    const FixtureModelSpec &spec = model->spec;
    // An index beyond the geometry table also gives (0, 0).
    if (static_cast<std::size_t>(index) >= spec.geometry.size())
        return QPoint(0, 0);
    const FixtureModelSpec::GeometryPoint &point = spec.geometry[static_cast<std::size_t>(index)];
    // 16.16 positions times the element size; the product may not fit 32 bits.
    const std::int64_t x = std::int64_t(spec.elementDimensionX) * point.first / 65536;
    const std::int64_t y = std::int64_t(spec.elementDimensionY) * point.second / 65536;
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

bool Fixture::hasFunc(std::uint32_t functionId) const
{
    // A fixture whose model cannot be found makes these queries throw rather than answer false.
    return committedModel(modelId)->hasFunc(functionId);
}

bool Fixture::hasCmyFuncs() const
{
    return committedModel(modelId)->hasCmyFuncs();
}

bool Fixture::hasNonIcmyFuncs() const
{
    return committedModel(modelId)->hasNonIcmyFuncs();
}

int Fixture::calcPatchOffset(std::uint32_t elementId, PatchPointType type) const
{
    const int index = getIndexOfElement(elementId);
    if (index < 0)
        return -1;
    // Same index lookup as calcPatchOffsetFromContext; only the source of the model differs.
    return patchOffsetAt(static_cast<std::size_t>(index), type, *committedModel(modelId));
}

int Fixture::calcPatchOffsetFromContext(std::uint32_t elementId, PatchPointType type) const
{
    const int index = getIndexOfElement(elementId);
    if (index < 0)
        return -1;
    return patchOffsetAt(static_cast<std::size_t>(index), type, *modelFromContext(modelId));
}

int Fixture::patchOffsetAt(std::size_t position, PatchPointType type,
                           const FixtureModel &model) const
{
    std::uint32_t offset = 0;
    if (patchMap.empty()) {
        // Elements are patched in the order of the model.
        const std::size_t before = std::min(position, model.elements.size());
        for (std::size_t k = 0; k < before; ++k)
            offset += model.elements[k].getPatchFootprint(type, true);
        return static_cast<int>(offset);
    }
    // A patch map orders the elements by its element indices; an element without an entry
    // has no place in that order.
    if (position >= patchMap.size())
        return -1;
    const std::uint16_t order = patchMap[position].elementIndex;
    // Only indices covered by both the model and the map count; with map orders [2, 0, 1] and
    // footprints 3, 2, 4, position 0 (order 2) sums 2 + 4 = 6 and position 1 (order 0) gets 0.
    // Equal orders are not added.
    const std::size_t mapped = std::min(model.elements.size(), patchMap.size());
    for (std::size_t k = 0; k < mapped; ++k) {
        if (patchMap[k].elementIndex < order)
            offset += model.elements[k].getPatchFootprint(type, true);
    }
    return static_cast<int>(offset);
}

void Fixture::load(InStream &in)
{
    // Read before the body; it serves only as the key of the static maps, and an invalid value
    // means legacy data is not kept.
    const QVariant objectId = in.getOOBData(0);
    // The legacy layout has the spec where modelId now is, patch point names after the element
    // ids, no inversion flags, and no dimmer curve or isDali at the end, which come from the spec
    // instead.
    const bool legacy = in.version <= 61;
    in >> number >> name;
    if (!legacy) {
        in >> modelId;
    } else {
        // Up to version 61 the fixture carried its model's specification; the model is
        // re-created from it after loading.
        FixtureModelSpec spec;
        readObject(in, spec);
        // The fixture has no model until the models are re-created from the parked specs.
        modelId = 0xFFFFFFFFu;
        dimmerCurve = static_cast<std::uint16_t>(spec.dimmerCurve);
        isDali = spec.modelClass == FixModelClassDali;
        if (objectId.isValid())
            streamFixtureModelSpecs[objectId.toUInt()] = spec;
    }
    in >> elementIds >> visibleElementIds;
    if (legacy) {
        FixtureModel::PatchPointNames names;
        in >> names;
        if (objectId.isValid())
            streamFixturePatchPointNames[objectId.toUInt()] = names;
    }
    in >> patchMap >> factor;
    // For legacy data the inversion flags keep their current values, false on a new fixture.
    if (!legacy)
        in >> panInverted >> tiltInverted;
    in >> fixtureFlag;
    if (!legacy)
        in >> dimmerCurve >> isDali;
    // isDali comes from the stream in the current layout and from the spec in the legacy one.
    if (isDali)
        readObject(in, daliProperties);
}

void Fixture::save(OutStream &out) const
{
    // Always writes the current layout, so a legacy archive loaded and saved again comes out in
    // the post-61 form with whatever modelId has been set by then.
    out << number << name << modelId << elementIds << visibleElementIds << patchMap << factor
        << panInverted << tiltInverted << fixtureFlag << dimmerCurve << isDali;
    if (isDali)
        writeObject(out, daliProperties);
}

Archive::ObjectBase *Fixture::clone() const
{
    // The copy holds the same element ids; no element objects are duplicated here.
    return new Fixture(*this);
}

// ---------------------------------------------------------------------------------------
// FixtureInstance

void FixtureInstance::copyProperties(const FixtureInstance &other)
{
    // The assignment of an object keeps its identity.
    *this = other;
}

// The field order must match save exactly; there is no version check.
void FixtureInstance::load(InStream &in)
{
    in >> fixtureId >> layoutId >> position >> displaySetting >> elementWidth >> elementHeight
        >> shape >> displayFlag >> colour >> label;
}

void FixtureInstance::save(OutStream &out) const
{
    out << fixtureId << layoutId << position << displaySetting << elementWidth << elementHeight
        << shape << displayFlag << colour << label;
}

Archive::ObjectBase *FixtureInstance::clone() const
{
    return new FixtureInstance(*this);
}

void Fixture::setName(const QString &text)
{
    name = singleLineName(text);
}
