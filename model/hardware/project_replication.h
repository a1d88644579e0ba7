#pragma once

#include <QString>
#include <QUuid>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// One installation of the same show (array 42). Controllers and remote devices keep one
// serial number per replication id; object 0 is the project's default replication.
class ProjectReplication : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::ProjectReplication)

public:
    static constexpr std::uint32_t ArrayId = 42;
    static constexpr std::uint32_t DefaultReplicationId = 0;

    ProjectReplication() = default;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    QString name;
    QUuid uuid;
};
