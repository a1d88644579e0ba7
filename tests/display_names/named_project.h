/*
 * Seeds one project in a gtest fixture, and the name tests look its objects up by the ids in Id.
 * The constructor runs five seeding steps in turn. Each step writes objects into NameTestStore
 * arrays, either through the put wrapper, whose lambda sets fields on the object, or by handing
 * over a ready pointer; store helpers seed controllers, fixtures, groups and DALI interfaces.
 * Objects refer to each other by id across arrays, as fixtures to models, instances to modules and
 * a layout to a controller. The tests also expect lookups to find two singletons, the DALI scene
 * directory and the module type tracker, in array 0 under their Misc ids.
 */
#pragma once

// One small project with an object of every named kind, named and unnamed, and a few
// broken references, for the tests of the object and target-key names.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include <QString>

#include "interface/interface_configuration.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "model/compositions/composition.h"
#include "model/dali/dali_scene.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/hardware/project_replication.h"
#include "model/iomodules/io_module.h"
#include "model/iomodules/iom_instance.h"
#include "model/layout.h"
#include "model/object_folder.h"
#include "model/pixels/pixel_matrix.h"
#include "model/pixels/pixture_container.h"
#include "programming/custom_preset.h"
#include "programming/font_data.h"
#include "programming/scene.h"
#include "programming/timeline.h"
#include "programming/trigger_script.h"
#include "project_store/archive/directory.h"
#include "support/name_test_store.h"
#include "support/qt_print.h"

namespace NamesTest {

using TestSupport::NameTestStore;

// Ids of the seeded objects that the tests name.
namespace Id {
// Ids count within one array only, so the same number names different objects in different arrays,
// such as 1 for a composition, the desk and a layout.
constexpr std::uint32_t UnnamedComposition = 1, MainComposition = 2, TwoLineComposition = 3;
constexpr std::uint32_t Desk = 1, VideoController = 2, TouchDevice = 3;
constexpr std::uint32_t ControllerLayout = 1, FreeLayout = 2, NamedLayout = 3;
constexpr std::uint32_t ParModel = 1, SingleModel = 2, PixelModel = 3, TileModel = 7;
constexpr std::uint32_t Wash = 5, Spot = 6, FarFixture = 45000;
// These are fixture elements: Cell2 is element 1 of Wash, SpotCell is element 0 of Spot, and
// MissingCell points at element 9, past Wash's model.
constexpr std::uint32_t Cell2 = 20, SpotCell = 21, MissingCell = 22;
constexpr std::uint32_t EverythingGroup = 10, FrontGroup = 11, UnnamedGroup = 12, PercentGroup = 13;
constexpr std::uint32_t Hall = 1, Stairs = 2, ShortInterface = 3;
// SceneAt0, SceneAt15 and NightScene are listed in the DALI scene directory; UnlistedScene is
// stored only as an object.
constexpr std::uint32_t SceneAt0 = 2, SceneAt15 = 3, NightScene = 4, UnlistedScene = 5;
constexpr std::uint32_t Matrix = 9;
constexpr std::uint32_t Container = 0;
// Instance ids; Orphan refers to GoneModule, which the type tracker knows but for which no module
// is stored.
constexpr std::uint32_t Weather = 1, Clock = 2, Orphan = 3;
constexpr std::uint32_t WeatherModule = 1, ClockModule = 2, GoneModule = 30;
} // namespace Id

class NamedProject : public ::testing::Test
{
protected:
    // Seeding runs in the constructor body, which starts only after store has been constructed,
    // because members are initialized before the body runs.
    NamedProject()
    {
        seedVideoAndTargets();
        seedFixtures();
        seedGroupsAndDali();
        seedProgramming();
        seedPanelsAndModules();
    }

    // Kept as a member so that it lasts as long as each test using the fixture.
    NameTestStore store;

private:
    // Shortens NameTestStore::put<T> so the seeding code can write put<T>(arrayId, id, lambda),
    // where the lambda sets fields on the object being stored.
    template <class T>
    static void put(std::uint32_t arrayId, std::uint32_t id, const std::function<void(T &)> &set)
    {
        NameTestStore::put<T>(arrayId, id, set);
    }

    void seedVideoAndTargets()
    {
        // No name, so the lookup must build one from number 4.
        put<Composition>(Composition::ArrayId, Id::UnnamedComposition,
                         [](Composition &c) { c.number = 4; });
        put<Composition>(Composition::ArrayId, Id::MainComposition, [](Composition &c) {
            c.number = 5;
            c.name = QStringLiteral("Main");
        });
        // The line break stays in the name, and the tests expect it back unchanged.
        put<Composition>(Composition::ArrayId, Id::TwoLineComposition, [](Composition &c) {
            c.number = 6;
            c.name = QStringLiteral("Line one\nLine two");
        });
        // An object of another class where a composition should be.
        NameTestStore::put(Composition::ArrayId, 40, new Layout);

        // The desk's name holds a literal %1, which the tests expect back as it is rather than
        // filled with a number.
        NameTestStore::controller(Id::Desk, HardwareType_GRD, 1, QStringLiteral("Desk %1"));
        // No name: the touch device is named from its type and number 3.
        NameTestStore::controller(Id::TouchDevice, HardwareType_FYB, 3);
        auto *video = new Controller;
        video->setType(HardwareType_YMR);
        video->number = 7;
        // Slot 0 gets a mask with an empty name, slot 1 a mask named Logo, and slot 2 stays empty,
        // so the mask tests see a default, a name and no mask.
        video->insertMask(0, ContentMask());
        ContentMask logo;
        logo.name = QStringLiteral("Logo");
        video->insertMask(1, logo);
        NameTestStore::put(Controller::ArrayId, Id::VideoController, video);

        // Only ControllerLayout is linked to a controller below, so FreeLayout keeps its own
        // default name, Layout 5.
        put<Layout>(23, Id::ControllerLayout, [](Layout &l) { l.number = 1; });
        put<Layout>(23, Id::FreeLayout, [](Layout &l) { l.number = 5; });
        put<Layout>(23, Id::NamedLayout, [](Layout &l) {
            l.number = 6;
            l.name = QStringLiteral("Stage");
        });
        // With this link the unnamed ControllerLayout takes the video controller's bare name,
        // Controller 7, instead of Layout 1.
        NameTestStore::layoutUsedByController(Id::ControllerLayout, Id::VideoController);

        // Supply 1 has only its spec name, which the tests expect as its type-name fallback;
        // supply 2 is named Truss.
        put<KinetPowerSupply>(KinetPowerSupply::ArrayId, 1, [](KinetPowerSupply &k) {
            k.spec.name = QStringLiteral("PDS-150e");
            k.number = 4;
        });
        put<KinetPowerSupply>(KinetPowerSupply::ArrayId, 2, [](KinetPowerSupply &k) {
            k.spec.name = QStringLiteral("PDS-150e");
            k.number = 5;
            k.name = QStringLiteral("Truss");
        });
        // Replications 0 and 7 are unnamed, and the tests expect them as Default and Replication
        // 7; 8 is named Tour.
        put<ProjectReplication>(ProjectReplication::ArrayId, 0, [](ProjectReplication &) {});
        put<ProjectReplication>(ProjectReplication::ArrayId, 7, [](ProjectReplication &) {});
        put<ProjectReplication>(ProjectReplication::ArrayId, 8,
                                [](ProjectReplication &r) { r.name = QStringLiteral("Tour"); });
    }

    void seedFixtures()
    {
        // Par's elements 0 and 1 are named Cell 1 and Cell 2.
        NameTestStore::fixtureModel(Id::ParModel, QStringLiteral("Par"),
                                    {QStringLiteral("Cell 1"), QStringLiteral("Cell 2")});
        // One patch point type, named.
        auto *single = new FixtureModel;
        single->spec.name = QStringLiteral("Mover");
        single->elements.resize(1);
        single->elements[0].patchPoints.push_back(PatchPointData{0, 4});
        single->patchPointNames[0] = QStringLiteral("Main");
        NameTestStore::put(FixtureModel::ArrayId, Id::SingleModel, single);
        // Two patch point types, only type 1 named.
        auto *pixels = new FixtureModel;
        pixels->spec.name = QStringLiteral("Batten");
        pixels->elements.resize(2);
        pixels->elements[0].patchPoints.push_back(PatchPointData{0, 1});
        pixels->elements[1].patchPoints.push_back(PatchPointData{1, 3});
        // Type 0 stays unnamed, so its patch point lookup gives Unknown.
        pixels->patchPointNames[1] = QStringLiteral("Pixels");
        NameTestStore::put(FixtureModel::ArrayId, Id::PixelModel, pixels);
        NameTestStore::fixtureModel(Id::TileModel, QStringLiteral("LED Tile"),
                                    {QStringLiteral("Tile")}, {{2, QStringLiteral("Colour")}});

        NameTestStore::fixture(Id::Wash, 5, QStringLiteral("Wash"), Id::ParModel);
        // No model 99 is ever stored.
        NameTestStore::fixture(Id::Spot, 6, QStringLiteral("Spot"), 99); // its model is gone
        NameTestStore::fixture(8, 8, QStringLiteral("Batten 8"), Id::PixelModel);
        NameTestStore::fixtureElement(Id::Cell2, Id::Wash, 1);
        NameTestStore::fixtureElement(Id::SpotCell, Id::Spot, 0);
        NameTestStore::fixtureElement(Id::MissingCell, Id::Wash, 9); // beyond its model

        // Four slots, 0 to 3: slot 0 keeps its default pixture, and an index of 4 lies past the
        // container.
        auto *container = new PixtureContainer(4);
        *container->getPixture(1) = pixtureOf(3, Id::TileModel);
        *container->getPixture(2) = pixtureOf(4, Pixture::NoModel); // removed
        *container->getPixture(3) = pixtureOf(8, 98);               // its model is gone
        NameTestStore::put(PixtureContainer::ArrayId, Id::Container, container);
    }

    void seedGroupsAndDali()
    {
        // Group number 0 is expected without a number prefix, and the literal %2 in PercentGroup's
        // name must survive as text.
        NameTestStore::group(Id::EverythingGroup, 0, QStringLiteral("Everything"));
        NameTestStore::group(Id::FrontGroup, 12, QStringLiteral("Front"));
        NameTestStore::group(Id::UnnamedGroup, 3, QString());
        NameTestStore::group(Id::PercentGroup, 9, QStringLiteral("50%2 off"));

        // Hall, number 2 and unnamed, maps address 0 to Spot and holds DALI groups 5, unnamed, and
        // 6, named Stairs; it has no group 7.
        NameTestStore::daliInterface(Id::Hall, 2, QString(), {{0, Id::Spot}},
                                     {{5, NameTestStore::daliGroup(QString(), {0, 5})},
                                      {6, NameTestStore::daliGroup(QStringLiteral("Stairs"), {})}});
        NameTestStore::daliInterface(Id::Stairs, 3, QStringLiteral("Hall B"));
        // Stored with two address slots only: the group's address 5 has no slot.
        auto *shortInterface = new DaliInterface;
        shortInterface->shortAddresses = {Id::Wash, DaliInterface::NoFixture};
        shortInterface->insertGroup(0, NameTestStore::daliGroup(QString(), {0, 5, 63}));
        NameTestStore::put(12, Id::ShortInterface, shortInterface);

        // The scene directory is added inside committed, through Archive::addObject into array 0
        // under MiscDaliSceneDirectory; without it, scene names come out empty.
        NameTestStore::committed([] {
            auto *directory = new DaliSceneDirectory;
            addScene(*directory, 0.0, Id::SceneAt0, QString());
            // Directory number 15.7 is expected to show as Scene 16, and 0.0 as Scene 1.
            addScene(*directory, 15.7, Id::SceneAt15, QString());
            addScene(*directory, 3.0, Id::NightScene, QStringLiteral("Night"));
            std::uint32_t directoryId = Quorvel::MiscDaliSceneDirectory;
            Archive::addObject(0, directoryId, Archive::ObjectPtr<Archive::ObjectBase>(directory));
        });
        // Stored in array 13 with no directory entry, so its name lookup gives the empty text.
        put<DaliScene>(13, Id::UnlistedScene, [](DaliScene &) {});

        auto *matrix = new PixelMatrix;
        matrix->number = 9;
        matrix->setSize(QSize(4, 4));
        // Wash is added as a whole fixture, and Spot through its element SpotCell.
        matrix->addFixture(PixmatFixtureInfo({Id::Wash, PixelMatrixContentKey::WholeFixture}, {}));
        matrix->addFixture(PixmatFixtureInfo({Id::Spot, Id::SpotCell}, {1, 1}));
        NameTestStore::put(PixelMatrix::ArrayId, Id::Matrix, matrix);
    }

    void seedProgramming()
    {
        put<Timeline>(14, 12, [](Timeline &t) { t.number = 12; });
        // Font object id 0 carries font number 3, and the expected default name, Font 3, uses the
        // number rather than the id.
        put<FontData>(11, 0, [](FontData &f) { f.fontNumber = 3; });
        put<MediaClip>(MediaClip::ArrayId, 6, [](MediaClip &m) { m.number = 6; });
        put<TriggerScript>(29, 8, [](TriggerScript &t) { t.number = 8; });
        put<Scene>(Scene::ArrayId, 3, [](Scene &s) { s.number = 3; });
        // Preset 1 is unnamed and preset 2 is named Strobe; folder 1 is unnamed, and no folder 2
        // is stored.
        put<CustomPreset>(10, 1, [](CustomPreset &) {});
        put<CustomPreset>(10, 2, [](CustomPreset &p) { p.name = QStringLiteral("Strobe"); });
        put<ObjectFolder>(ObjectFolder::ArrayId, 1, [](ObjectFolder &) {});
    }

    void seedPanelsAndModules()
    {
        put<InterfaceConfiguration>(InterfaceConfiguration::ArrayId, 1,
                                    [](InterfaceConfiguration &c) { c.number = 1; });
        put<InterfaceFont>(InterfaceFont::ArrayId, 2, [](InterfaceFont &f) { f.number = 2; });
        put<InterfacePage>(InterfacePage::ArrayId, 3, [](InterfacePage &p) { p.number = 3; });
        put<InterfacePageSwitcher>(InterfacePageSwitcher::ArrayId, 4,
                                   [](InterfacePageSwitcher &s) { s.number = 4; });

        // The tracker hands out type indices per kind as each module asks; every allocation is
        // made before the tracker is stored at the end.
        auto *tracker = new IoMTypeTracker;
        auto *weather = new IoModule;
        // The %1 in the package name stays literal in instance default names.
        weather->package.name = QStringLiteral("Weather %1");
        weather->configuration.name = QStringLiteral("Station");
        weather->configuration.setTemplates(IoMTypeKey::ConditionKind, {templateNamed("Rain")});
        // The two ConditionKind allocations give the keys that the tests use as 0 and 1, in call
        // order: 0 points at template 0, Rain, and 1 at index 5, past the single template.
        weather->setTemplateIndex(
            {IoMTypeKey::ConditionKind,
             tracker->allocateTypeForModuleId(IoMTypeKey::ConditionKind, Id::WeatherModule)},
            0);
        // A type whose template index lies beyond the module's templates.
        weather->setTemplateIndex(
            {IoMTypeKey::ConditionKind,
             tracker->allocateTypeForModuleId(IoMTypeKey::ConditionKind, Id::WeatherModule)},
            5);
        NameTestStore::put(IoModule::ArrayId, Id::WeatherModule, weather);
        auto *clock = new IoModule;
        // The clock's configuration has no name, so its template shows without a prefix.
        clock->configuration.setTemplates(IoMTypeKey::ActionKind, {templateNamed("Sunrise")});
        clock->setTemplateIndex(
            {IoMTypeKey::ActionKind,
             tracker->allocateTypeForModuleId(IoMTypeKey::ActionKind, Id::ClockModule)},
            0);
        NameTestStore::put(IoModule::ArrayId, Id::ClockModule, clock);
        // A TriggerKind type for module 30, which is never stored, so this key leads to no module.
        tracker->allocateTypeForModuleId(IoMTypeKey::TriggerKind, Id::GoneModule);
        // Stored last, after all of its allocations.
        NameTestStore::put(0, Quorvel::MiscIoMTypeTracker, tracker);

        // Unnamed, number 2: the expected default joins the module's package name and the number.
        put<IoMInstance>(IoMInstance::ArrayId, Id::Weather, [](IoMInstance &i) {
            i.moduleId = Id::WeatherModule;
            i.number = 2;
        });
        put<IoMInstance>(IoMInstance::ArrayId, Id::Clock, [](IoMInstance &i) {
            i.moduleId = Id::ClockModule;
            i.name = QStringLiteral("Roof");
        });
        // Refers to GoneModule, so no default name can be built for it.
        put<IoMInstance>(IoMInstance::ArrayId, Id::Orphan, [](IoMInstance &i) {
            i.moduleId = Id::GoneModule;
            i.number = 1;
        });
    }

    // Builds a pixture value for a container slot; passing NoModel or an id that is never stored
    // makes its model lookup fail.
    static Pixture pixtureOf(std::uint32_t number, std::uint16_t modelId)
    {
        Pixture pixture;
        pixture.number = number;
        pixture.modelId = modelId;
        return pixture;
    }

    // Creates a scene, named or unnamed, and adds it to the directory under both its directory
    // number and its object id.
    static void addScene(DaliSceneDirectory &directory, double number, std::uint32_t id,
                         const QString &name)
    {
        auto *scene = new DaliScene;
        scene->name = name;
        directory.add(number, Archive::ObjectPtr<Archive::ObjectBase>(scene), id);
    }

    static IoMTriggerConditionActionTemplate templateNamed(const char *name)
    {
        IoMTriggerConditionActionTemplate named;
        named.name = QString::fromLatin1(name);
        return named;
    }
};

} // namespace NamesTest
