/*
 * Lists each TextProperties field together with the value that marks it mixed in a
 * multi-selection, and hands that table to the parameter-record macro. Also gives each text change
 * behaviour its translated name.
 */
#include "programming/text_properties.h"

#include <QObject>

#include "programming/parameter_fields.h"

using namespace ParameterFields;

namespace {
using P = TextProperties;
const auto textPropertiesFields = std::make_tuple(
    value(&P::fontId, P::MixedFontId), value(&P::direction, P::MixedDirection),
    value(&P::seamless, P::MixedFlag), value(&P::alignment, P::MixedAlignment),
    value(&P::orientation, P::MixedFlag), value(&P::flip, P::MixedFlag),
    value(&P::mirror, P::MixedFlag), value(&P::verticalOffset, P::MixedVerticalOffset),
    value(&P::changeBehaviour, P::MixedChangeBehaviour), value(&P::blendWidth, P::MixedBlendWidth));
} // namespace
DEFINE_PARAMETER_RECORD(TextProperties, textPropertiesFields)

QString textChangeBehaviourName(std::uint8_t behaviour)
{
    switch (behaviour) {
    case TextChangeImmediately: return QObject::tr("Immediately");
    case TextChangeOnLoop: return QObject::tr("On Loop");
    case TextChangeOnRelease: return QObject::tr("On Release");
    default: return QString();
    }
}
