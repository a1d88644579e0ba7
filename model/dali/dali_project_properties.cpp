/*
 * The project properties stream nothing but their test settings, and a clone is a plain copy of
 * the object.
 */
#include "model/dali/dali_project_properties.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

void DaliProjectProperties::load(InStream &in)
{
    in >> testSettings;
}

void DaliProjectProperties::save(OutStream &out) const
{
    out << testSettings;
}

Archive::ObjectBase *DaliProjectProperties::clone() const
{
    return new DaliProjectProperties(*this);
}
