/*
 * Streams a remote-device key as its type byte, then its number byte.
 */
#include "model/keys/rd_key.h"

#include "frelm_core/stream.h"

void RDKey::load(InStream &in)
{
    in >> type >> number;
}

void RDKey::save(OutStream &out) const
{
    out << type << number;
}
