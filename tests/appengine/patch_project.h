#pragma once

// Builders of patched projects for the patch cache, the patch capacity and the rebuild of the
// usage records: fixture models made of patch points, fixtures with their elements,
// controllers, universes and patches, each added in the calling thread's transaction on the
// current database. Free of the test framework, so that the benchmarks build their projects
// with it too.

#include <cstdint>
#include <functional>
#include <vector>

#include "model/fixtures/fixture_model.h"
#include "model/hardware/controller.h"
#include "model/patching/fixture.h"
#include "model/patching/fixture_element.h"
#include "model/patching/universe.h"
#include "model/pixels/pixel_matrix.h"
#include "project_store/archive/database.h"

namespace PatchProject {

constexpr std::uint32_t none = 0xFFFFFFFFu;

struct PatchPointSpec
{
    PatchPointType type;
    std::uint16_t count;
};

struct ElementSpec
{
    std::vector<PatchPointSpec> patchPoints;
    // Channels (counted from the element's first) that the model holds constant.
    std::vector<std::uint16_t> constantChannels = {};
    bool hidden = false;
};

inline FixtureModel modelOf(const std::vector<ElementSpec> &elements)
{
    FixtureModel model;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        FixtureModelElement element;
        element.index = static_cast<std::uint16_t>(i);
        for (const PatchPointSpec &spec : elements[i].patchPoints) {
            PatchPointData patchPoint;
            patchPoint.patchPointType = spec.type;
            patchPoint.channelCount = spec.count;
            element.patchPoints.push_back(patchPoint);
        }
        for (const std::uint16_t channel : elements[i].constantChannels) {
            ConstChanInfo constant;
            constant.channel = channel;
            element.constantChannels.push_back(constant);
        }
        if (elements[i].hidden)
            element.flags = FixtureModelElement::Hidden;
        model.elements.push_back(element);
    }
    return model;
}

// `count` elements of one patch point of `channels` channels of the type each.
inline FixtureModel uniformModel(std::size_t count, std::uint16_t channels,
                                 PatchPointType type = PatchPoint::Intensity)
{
    return modelOf(std::vector<ElementSpec>(count, ElementSpec{{{type, channels}}}));
}

inline std::uint32_t addObject(std::uint32_t arrayId, Archive::ObjectBase *object,
                               std::uint32_t id = none)
{
    Archive::addObject(arrayId, id, Archive::ObjectPtr<Archive::ObjectBase>(object));
    return id;
}

inline std::uint32_t addModel(const FixtureModel &model, std::uint32_t id = none)
{
    return addObject(FixtureModel::ArrayId, new FixtureModel(model), id);
}

// A fixture of the model with its elements, as an editor adds one.
inline Archive::ObjectPtr<Fixture> addFixture(std::uint32_t modelId, std::uint16_t number = 0)
{
    Archive::ObjectPtr<Fixture> fixture(new Fixture);
    std::uint32_t id = none;
    Archive::addObject(Fixture::ArrayId, id, fixture);
    fixture->initialiseFromModel(modelId);
    fixture->number = number;
    return fixture;
}

inline void patch(std::uint32_t elementId, const PatchRecord &record)
{
    Archive::ObjectPtr<FixtureElement>(Archive::getMod(FixtureElement::ArrayId, elementId))
        ->addPatchRecord(record);
}

inline void unpatch(std::uint32_t elementId, const PatchRecord &record)
{
    Archive::ObjectPtr<FixtureElement>(Archive::getMod(FixtureElement::ArrayId, elementId))
        ->removePatchRecord(record);
}

inline std::uint32_t addController(HardwareType type,
                                   const std::function<void(Controller &)> &setUp = {},
                                   std::uint32_t id = none)
{
    auto *controller = new Controller;
    controller->setType(type);
    if (setUp)
        setUp(*controller);
    return addObject(Controller::ArrayId, controller, id);
}

inline std::uint32_t addUniverse(std::uint32_t controllerId, const Universe::Output &output,
                                 std::uint32_t id = none)
{
    return addObject(Universe::ArrayId, new Universe(controllerId, output), id);
}

// A pixel matrix showing each fixture element on a pixel of its own.
inline std::uint32_t addPixelMatrix(const std::vector<PixelMatrixContentKey> &fixels)
{
    auto *matrix = new PixelMatrix;
    matrix->setSize(QSize(64, 64));
    int pixel = 0;
    for (const PixelMatrixContentKey &fixel : fixels) {
        matrix->addFixture(PixmatFixtureInfo(fixel, QPoint(pixel % 64, pixel / 64)));
        ++pixel;
    }
    return addObject(PixelMatrix::ArrayId, matrix);
}

inline Universe::Output dmx(std::uint32_t index)
{
    return Universe::Output(Universe::DriverDmx, index);
}

// A GRD controller per `universesPerController` universes of `fixturesPerUniverse` fixtures
// each, every fixture of one 3-channel element patched to the next free channels: the
// shape of a large installation, for the benchmarks. Commits it.
inline void addPatchedInstallation(std::uint32_t fixtures, std::uint32_t fixturesPerUniverse = 170,
                                   std::uint32_t universesPerController = 4)
{
    Archive::EditContext context;
    const std::uint32_t modelId = addModel(uniformModel(1, 3));
    std::uint32_t controllerId = none;
    std::uint32_t universeId = none;
    for (std::uint32_t i = 0; i < fixtures; ++i) {
        const std::uint32_t slot = i % fixturesPerUniverse;
        if (slot == 0) {
            const std::uint32_t universeIndex = (i / fixturesPerUniverse) % universesPerController;
            if (universeIndex == 0)
                controllerId = addController(HardwareType_GRD);
            universeId = addUniverse(controllerId, dmx(universeIndex));
        }
        const Archive::ObjectPtr<Fixture> fixture =
            addFixture(modelId, static_cast<std::uint16_t>(i + 1));
        patch(fixture->elementIds.front(), PatchRecord(universeId, PatchPoint::Intensity,
                                                       static_cast<std::uint16_t>(slot * 3), 3));
    }
    context.commit();
}

} // namespace PatchProject
