#pragma once

// Media clips and media slots, both of which become version-2 media clips.

class ConversionContext;

namespace Converters {

// Media clips and slots, filling the clip and slot maps.
void convertMediaClipsAndSlots(ConversionContext &context);

} // namespace Converters
