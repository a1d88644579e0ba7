#pragma once

// Palettes of a version-1 show.

#include "legacy_show/show/palette.h"
#include "legacy_show/show/show_vector.h"

namespace Zith {

class PaletteShowComponent
{
public:
    PaletteShowComponent() : palettes(500, 500) {}
    ShowVector<Palette> palettes;
};

} // namespace Zith
