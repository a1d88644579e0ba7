#include "legacy_show/show/fixture_element_component.h"

namespace Zith {

void FixtureElementShowComponent::loadColourCalibrations(ShowStreamer &s)
{
    if (s.getVersion() >= 353) {
        requireNoEntries(s.readU16(), "colour calibration");
        requireNoEntries(s.readCount(), "colour calibration key");
    } else {
        requireNoEntries(s.readU16(), "colour calibration");
        requireNoEntries(s.readCount(), "colour calibration name");
    }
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
