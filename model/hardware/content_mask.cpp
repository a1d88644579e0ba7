/*
 * Compares, reads and writes a content mask field by field in one fixed order: name, points, size,
 * values, then the four factors. Only load checks the archive version; before 77 the name is
 * absent, so it stays unchanged.
 */
#include "model/hardware/content_mask.h"

#include "frelm_core/stream.h"

bool ContentMask::operator==(const ContentMask &o) const
{
    return name == o.name && point1 == o.point1 && size == o.size && intValue == o.intValue
           && point2 == o.point2 && value1 == o.value1 && value2 == o.value2
           && factors == o.factors;
}

void ContentMask::load(InStream &in)
{
    if (in.version >= 77)
        in >> name;
    in >> point1 >> size >> intValue >> point2 >> value1 >> value2;
    for (float &factor : factors)
        in >> factor;
}

void ContentMask::save(OutStream &out) const
{
    out << name << point1 << size << intValue << point2 << value1 << value2;
    for (const float factor : factors)
        out << factor;
}
