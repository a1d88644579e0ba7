#pragma once

// The words a user sees for the values of the version-2 model's enumerations. None of these
// fails: a value outside its enumeration gives the fallback each function names.

#include <cstdint>

#include <QColor>
#include <QString>

#include "frelm_core/device_types.h"
#include "frelm_core/hardware.h"
#include "model/compositions/composition.h"
#include "model/fixtures/function.h"
#include "programming/contour_parameters.h"
#include "programming/text_properties.h"
#include "programming/time_code.h"
#include "programming/timeline_el_type.h"

namespace Quorvel {

// Table lookups. Their words are translated once, when the program starts; an index past
// the table (or a negative one) gives the table's last word, "Unknown".
QString getKindString(KindId kind);
QString getOffsetStyleString(unsigned int offsetStyle);
QString getCrossfadePathString(std::uint32_t crossfadePathId);
QString getSkewDirectionString(SkewDirection direction);
QString getSkewTypeString(SkewType type);
QString getSkew2DTypeString(std::int32_t skew2DType);
QString getEffectShapeName(unsigned int shape);
QString getDviResolutionString(DviResolution resolution);

// "Unknown" above 4 and for negative values.
const QString &getContentTargetPropertyName(std::int32_t property);
// The colour a content target is drawn in; 0 for a type without one.
QRgb getContentTargetColour(ContentTargetType type);
// "Unknown" for a type without a name.
QString getContentTargetName(ContentTargetType type);
// The video-controller rows carry the brand's name of the video controller; empty for a
// number without a row type.
QString getTimelineRowTypeString(TimelineRowType type, HardwareVariant variant);
// Empty for a number without a state.
QString getDigitalStateString(std::uint32_t state);
// State 1 found, 0 lost (or none, unless signalLost); lower case unless capitals. Empty for
// any other state.
QString getLiveVideoSignalStateString(std::uint32_t state, bool signalLost, bool capitals);
// The drivers' own names; a combination or unknown driver gives "Unknown".
QString getOutputDriverTypeString(std::uint32_t driverType, HardwareVariant variant);
// Empty for a number without a type, repeat or behaviour.
QString contourTypeToString(ContourType type);
QString contourRepeatToString(ContourRepeat repeat);
QString getTextChangeBehaviourString(TextChangeBehaviour behaviour);
QString getLogLevelString(int level);
QString getLogTypeString(int type);

} // namespace Quorvel
