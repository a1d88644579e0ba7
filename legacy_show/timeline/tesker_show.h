#pragma once

// The controller-level part of a version-1 show: the components that describe the controllers,
// their inputs and outputs, the programming that runs on them and the media, text and DALI data.

#include "legacy_show/ndy/ndy_component.h"
#include "legacy_show/show/custom_web_interface_component.h"
#include "legacy_show/show/dali_component.h"
#include "legacy_show/show/expansion_module_component.h"
#include "legacy_show/show/fixture_element_component.h"
#include "legacy_show/show/function.h"
#include "legacy_show/show/output_node_component.h"
#include "legacy_show/show/palette_component.h"
#include "legacy_show/show/qen_component.h"
#include "legacy_show/show/show_base.h"
#include "legacy_show/show/wnb_component.h"
#include "legacy_show/timeline/dynamic_text_component.h"
#include "legacy_show/timeline/group_fixel_cache.h"
#include "legacy_show/timeline/media_components.h"
#include "legacy_show/timeline/trigger_component.h"

namespace Zith {

// Frame arrays; no block of a show file fills them.
class FrameArrayShowComponent
{
public:
    FrameArrayShowComponent() : frameArrays(1000, 1000) {}
    ShowVector<FrameArray> frameArrays;
};

class PlaybackShowComponent
{};

class TeskerShow : public NDYShowComponent,
                   public CustomWebInterfaceShowComponent,
                   public DALIShowComponent,
                   public DynamicMediaShowComponent,
                   public DynamicTextShowComponent,
                   public FixtureElementShowComponent,
                   public FrameArrayShowComponent,
                   public FunctionShowComponent,
                   public ExpansionModuleShowComponent,
                   public OutputNodeShowComponent,
                   public PaletteShowComponent,
                   public PlaybackShowComponent,
                   public QENShowComponent,
                   public WNBShowComponent,
                   public TriggerShowComponent,
                   public ShowBase
{
public:
    TeskerShow() = default;
    ~TeskerShow() override = default;

    void initialise(HardwareType type) override;
    void clean() override;
    // The whole file is read by the design-level show.
    void load(ShowStreamer &, ProgressHandler &) override {}

    GlobalUniqueId showIdentity;
    GroupFixelIdCache groupFixelIdCache;
    UserNumFixelIdCache userNumFixelIdCache;
};

} // namespace Zith
