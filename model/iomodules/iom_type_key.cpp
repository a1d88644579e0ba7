/*
 * Streams a type key as its kind followed by its type number.
 */
#include "model/iomodules/iom_type_key.h"

#include "frelm_core/stream.h"

void IoMTypeKey::load(InStream &in)
{
    in >> kind >> type;
}

void IoMTypeKey::save(OutStream &out) const
{
    out << kind << type;
}
