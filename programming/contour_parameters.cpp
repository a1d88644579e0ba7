#include "programming/contour_parameters.h"

#include "frelm_core/stream.h"

namespace {

template <class T>
void mergeField(T &value, const T &other, T mixed)
{
    if (value != other)
        value = mixed;
}

template <class T>
void applyField(T &value, const T &edited, T mixed)
{
    if (edited != mixed)
        value = edited;
}

} // namespace

bool ContourParameters::operator==(const ContourParameters &o) const
{
    if (type != o.type || type >= ContourTypeMixed)
        return false;
    if (isNoiseType(type))
        return xScale == o.xScale && yScale == o.yScale && octaves == o.octaves && seed == o.seed;
    return angle == o.angle && twist == o.twist && repeatCount == o.repeatCount
           && repeat == o.repeat;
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
    if (isGeometricType(type)) {
        mergeField(angle, o.angle, MixedAngle);
        mergeField(twist, o.twist, MixedTwist);
        mergeField(repeatCount, o.repeatCount, MixedRepeatCount);
        mergeField<std::uint16_t>(repeat, o.repeat, ContourRepeatMixed);
    } else if (isNoiseType(type)) {
        mergeField(xScale, o.xScale, MixedNoiseValue);
        mergeField(yScale, o.yScale, MixedNoiseValue);
        mergeField(octaves, o.octaves, MixedNoiseValue);
        mergeField(seed, o.seed, MixedNoiseValue);
    }
}

void ContourParameters::apply(const ContourParameters &o)
{
    if (o.type != ContourTypeMixed)
        type = o.type;
    if (isGeometricType(type)) {
        applyField(angle, o.angle, MixedAngle);
        applyField(twist, o.twist, MixedTwist);
        applyField(repeatCount, o.repeatCount, MixedRepeatCount);
        applyField<std::uint16_t>(repeat, o.repeat, ContourRepeatMixed);
    } else if (isNoiseType(type)) {
        applyField(xScale, o.xScale, MixedNoiseValue);
        applyField(yScale, o.yScale, MixedNoiseValue);
        applyField(octaves, o.octaves, MixedNoiseValue);
        applyField(seed, o.seed, MixedNoiseValue);
    }
}

void ContourParameters::load(InStream &in)
{
    in >> type;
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
