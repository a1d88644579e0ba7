// Apart from the other shows: the controller and fixture writers each have their own
// SpecValues.
#include "seed_writer/v1_show_seeds.h"

#include "support/v1_controller_writer.h"

namespace FuzzSeeds {

std::string controllerShow(uint16_t v)
{
    using namespace V1Test;
    NodeValues node;
    node.id = 0;
    ShowBytes nodes(v);
    writeOutputNodeComponent(nodes, {node});
    RDKeyBytes key;
    key.typeWord = 1;
    key.index = 2;
    RDSettingsValues settings;
    ShowBytes remote(v);
    writeQENComponent(remote, {{key, settings}});
    ShowBytes clips(v);
    ClipValues clip;
    clip.path = "clips/a.mov";
    clips.u16(1);
    writeMediaClip(clips, clip);
    return showWith(v, {{"output nodes", nodes.data()},
                        {"remote devices", remote.data()},
                        {"media clips", clips.data()}});
}

} // namespace FuzzSeeds
