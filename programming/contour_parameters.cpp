/*
 * Implements comparison, multi-selection merging and streaming of ContourParameters.
 * forFieldsOfType visits only the fields of the contour's type, handing each op the field, the
 * other's field and that field's mixed marker, so operator==, merge and apply differ only in their
 * op. Load and save handle the type, then either the four noise fields or the four geometric ones.
 */
#include "programming/contour_parameters.h"

#include "frelm_core/stream.h"

namespace {

// Calls op(field, other's field, mixed value) for each field of the contour's type.
template <class Contour, class Op>
void forFieldsOfType(Contour &contour, const ContourParameters &other, Op op)
{
    if (ContourParameters::isGeometricType(contour.type)) {
        op(contour.angle, other.angle, ContourParameters::MixedAngle);
        op(contour.twist, other.twist, ContourParameters::MixedTwist);
        op(contour.repeatCount, other.repeatCount, ContourParameters::MixedRepeatCount);
        op(contour.repeat, other.repeat, std::uint16_t(ContourRepeatMixed));
    } else if (ContourParameters::isNoiseType(contour.type)) {
        op(contour.xScale, other.xScale, ContourParameters::MixedNoiseValue);
        op(contour.yScale, other.yScale, ContourParameters::MixedNoiseValue);
        op(contour.octaves, other.octaves, ContourParameters::MixedNoiseValue);
        op(contour.seed, other.seed, ContourParameters::MixedNoiseValue);
    }
}

} // namespace

bool ContourParameters::operator==(const ContourParameters &o) const
{
    // A type of 7 or above compares unequal even to an identical copy.
    if (type != o.type || type >= ContourTypeMixed)
        return false;
    bool equal = true;
    forFieldsOfType(*this, o, [&](const auto &value, const auto &other, auto) {
        equal = equal && value == other;
    });
    return equal;
}

void ContourParameters::merge(const ContourParameters &o)
{
    if (type != o.type) {
        type = ContourTypeMixed;
        // The fields of the first contour say nothing about a selection of different
        // types: mark them all, so that applying the merge leaves every contour's own.
        angle = MixedAngle;
        twist = MixedTwist;
        repeatCount = MixedRepeatCount;
        repeat = ContourRepeatMixed;
        xScale = yScale = octaves = seed = MixedNoiseValue;
        return;
    }
    // With equal types, differing fields take their marker: angles 30 and 45 become 0xFFFF, while
    // equal twists stay.
    forFieldsOfType(*this, o, [](auto &value, const auto &other, auto mixed) {
        if (value != other)
            value = mixed;
    });
}

void ContourParameters::apply(const ContourParameters &o)
{
    // A merge of differing types keeps ContourTypeMixed and has every field marked, so applying it
    // unedited changes nothing. An edited repeat count of 0 equals its marker and is not copied.
    if (o.type != ContourTypeMixed)
        type = o.type;
    forFieldsOfType(*this, o, [](auto &value, const auto &edited, auto mixed) {
        if (edited != mixed)
            value = edited;
    });
}

void ContourParameters::load(InStream &in)
{
    in >> type;
    // Types above 6, the mixed one included, store nothing more; when loading, the other fields
    // keep their earlier values.
    if (type > ContourBilinear)
        return;
    if (isNoiseType(type)) {
        in >> xScale >> yScale >> octaves >> seed;
        // Up to version 83 the noise generator ignored octaves above 8.
        if (in.version <= 83 && octaves > 8)
            octaves = 8;
    } else {
        in >> angle >> twist >> repeatCount >> repeat;
    }
}

void ContourParameters::save(OutStream &out) const
{
    out << type;
    if (type > ContourBilinear)
        return;
    if (isNoiseType(type))
        out << xScale << yScale << octaves << seed;
    else
        out << angle << twist << repeatCount << repeat;
}
