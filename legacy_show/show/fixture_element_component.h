#pragma once

// Fixture elements of a version-1 show, with the colour calibrations stored around them.

#include "legacy_show/show/fixture.h"
#include "legacy_show/show/show_vector.h"

namespace Zith {

class FixtureElementShowComponent
{
public:
    static constexpr uint32_t elementSlots = 60000;

    FixtureElementShowComponent() : elements(elementSlots, elementSlots) {}
    virtual ~FixtureElementShowComponent() = default;

    void load(ShowStreamer &s);
    void removeFixtureElement(unsigned elementId);

    ShowVector<FixtureElement> elements;

private:
    void loadColourCalibrations(ShowStreamer &s);
};

} // namespace Zith
