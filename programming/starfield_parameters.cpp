#include "programming/starfield_parameters.h"

#include "programming/parameter_fields.h"

using namespace ParameterFields;

namespace {
using Starfield = StarfieldParameters;
const auto starfieldFields = std::make_tuple(
    value(&Starfield::speed, 0xFFFF), value(&Starfield::starCount, 0xFFFF),
    // Added in version 86; older star fields all used one seed.
    storedWhen([](std::uint16_t version) { return version > 85; }, value(&Starfield::seed, 0xFFFF),
               12345),
    // Added in version 90; older archives kept both in the colours' fourth components,
    // which the element's parameters convert.
    storedWhen([](std::uint16_t version) { return version > 89; },
               value(&Starfield::spaceTransparent, MixedFlag), 0),
    storedWhen([](std::uint16_t version) { return version > 89; },
               value(&Starfield::opacity, MixedFloat), 1.0f));
} // namespace
DEFINE_PARAMETER_RECORD(StarfieldParameters, starfieldFields)

bool StarfieldParameters::isFrameArrayDirty(const StarfieldParameters &before,
                                            const StarfieldParameters &after)
{
    return before != after;
}
