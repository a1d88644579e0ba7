#include "legacy_show/show/fixture_element_component.h"

#include "legacy_show/show/colour_calibration.h"

namespace Zith {

void FixtureElementShowComponent::loadColourCalibrations(ShowStreamer &s)
{
    ColourCalibration::load(s);
}

void FixtureElementShowComponent::load(ShowStreamer &s)
{
    const uint16_t v = s.getVersion();
    // Calibrations moved in front of the elements at version 353; they appeared at 304.
    if (v >= 353)
        loadColourCalibrations(s);
    elements.load(s, nullptr);
    if (v >= 304 && v <= 352)
        loadColourCalibrations(s);
}

} // namespace Zith
