/*
 * Gives indexed access to the six colour bytes, orders colours byte by byte, and streams them as
 * six bytes in a row, turning the old single flag into a full mask when reading streams of version
 * 102 or older.
 */
#include "programming/rgb_data.h"

#include "frelm_core/stream.h"

std::uint8_t RGBData::byte(int index) const
{
    // The const overload reuses the mutable one and only reads the reference it gets back.
    return const_cast<RGBData *>(this)->byte(index);
}

std::uint8_t &RGBData::byte(int index)
{
    switch (index) {
    case 0: return red;
    case 1: return green;
    case 2: return blue;
    case 3: return fourth;
    case 4: return fifth;
    // Any index other than 0 to 4, negative ones included, reaches the mask.
    default: return mask;
    }
}

bool RGBData::operator<(const RGBData &other) const
{
    for (int i = 0; i < 6; ++i) {
        if (byte(i) != other.byte(i))
            return byte(i) < other.byte(i);
    }
    return false;
}

InStream &operator>>(InStream &in, RGBData &colour)
{
    in >> colour.red >> colour.green >> colour.blue >> colour.fourth >> colour.fifth >> colour.mask;
    // Up to version 102 the mask was a single "colour given" flag.
    if (in.version <= 102)
        colour.mask = colour.mask == 1 ? RGBData::AllComponents : 0;
    return in;
}

OutStream &operator<<(OutStream &out, const RGBData &colour)
{
    return out << colour.red << colour.green << colour.blue << colour.fourth << colour.fifth
               << colour.mask;
}
