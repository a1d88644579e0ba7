/*
 * Streams the address, then the eight setting bytes in array order, then the flag; load and save
 * must keep this same order.
 */
#include "model/dali/dali_fixture_properties.h"

#include "frelm_core/stream.h"

void DaliFixtureProperties::load(InStream &in)
{
    in >> address;
    for (std::uint8_t &setting : settings)
        in >> setting;
    in >> daliFlag;
}

void DaliFixtureProperties::save(OutStream &out) const
{
    out << address;
    for (std::uint8_t setting : settings)
        out << setting;
    out << daliFlag;
}
