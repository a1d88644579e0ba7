// Apart from the other shows: the controller and fixture writers each have their own
// SpecValues.
#include "seed_writer/v1_show_seeds.h"

#include "support/v1_controller_writer.h"

namespace FuzzSeeds {

// The show has one output node with id 0 and an old MTC bus of 2, one remote device keyed by type
// word 1 and index 2 with default settings, and one media clip. These three blocks replace the
// blocks of the same name in the version's empty show, and every other block stays as it is there.
std::string controllerShow(uint16_t v)
{
    using namespace V1Test;
    NodeValues node;
    node.id = 0;
    // Files before version 95 had the buses in use worked out from the controllers.
    node.spec.oldMtcBus = 2;
    ShowBytes nodes(v);
    writeOutputNodeComponent(nodes, {node});
    RDKeyBytes key;
    key.typeWord = 1;
    key.index = 2;
    RDSettingsValues settings;
    ShowBytes remote(v);
    // Only the key and settings pair is given here, with no names, unlike the named unit in
    // daliShow.
    writeQENComponent(remote, {{key, settings}});
    ClipValues clip;
    clip.path = "clips/a.mov";
    return showWith(
        v, {{"output nodes", nodes.data()},
            {"remote devices", remote.data()},
            {"media clips", recordBlock(v, std::vector<ClipValues>{clip}, &writeMediaClip)}});
}

// One interface has address-table entry 0 set and one group, group 1 named "lobby", with number 2.
// The show also has one DALI fixture and one scene. A remote unit keyed by type word 6 and index 3
// is named "QEN-1" and points at DALI interface 0.
std::string daliShow(uint16_t v)
{
    using namespace V1Test;
    ShowBytes dali(v);
    DALIInterfaceValues interfaceValues;
    interfaceValues.addressTable[0] = 7;
    DALIGroupValues group;
    group.id = 1;
    group.groupNumber = 2;
    group.name = "lobby";
    group.members[0] = 0x01;
    interfaceValues.groups = {group};
    DALIFixtureValues fixture;
    fixture.id = 4;
    fixture.fixtureId = 30;
    DALISceneValues scene;
    scene.id = 3;
    scene.levels = {{4, 200}};
    // Interfaces, DALI fixtures and scenes, then the emergency-test settings.
    dali.raw(
        recordBlock(v, std::vector<DALIInterfaceValues>{interfaceValues}, &writeDALIInterface));
    dali.raw(recordBlock(v, std::vector<DALIFixtureValues>{fixture}, &writeDALIFixture));
    dali.raw(recordBlock(v, std::vector<DALISceneValues>{scene}, &writeDALIScene));
    dali.u8(1).u8(0);
    // The schedules are written straight into the DALI block after the three record blocks, so
    // their order follows the order of these calls.
    writeSchedule(dali, {0, {0x7F, 0x00}, 3, 15});
    writeSchedule(dali, {4, {}, 4, 0});

    RDKeyBytes key;
    key.typeWord = 6;
    key.index = 3;
    RDSettingsValues unit;
    unit.kind = 3;
    unit.daliByte = 1;
    unit.daliInterfaceId = 0;
    ShowBytes remote(v);
    writeQENComponent(remote, {{key, unit}}, {{key, "QEN-1"}});
    return showWith(v, {{"DALI", dali.data()}, {"remote devices", remote.data()}});
}

} // namespace FuzzSeeds
