/*
 * Streams a replication as its name followed by its UUID; clone copies every member.
 */
#include "model/hardware/project_replication.h"

#include "frelm_core/stream.h"

void ProjectReplication::load(InStream &in)
{
    in >> name >> uuid;
}

void ProjectReplication::save(OutStream &out) const
{
    out << name << uuid;
}

Archive::ObjectBase *ProjectReplication::clone() const
{
    return new ProjectReplication(*this);
}
