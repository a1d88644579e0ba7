/*
 * Declares an archive object that holds the project's emergency-test settings through
 * DaliTestSettingsHolder and streams and clones them.
 */
#pragma once

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "model/dali/dali_test_schedule.h"
#include "project_store/schema/class_tags.h"

// The project-wide emergency-test settings (misc object 9).
class DaliProjectProperties : public Archive::ObjectBase, public DaliTestSettingsHolder
{
    STREAM_CLASS_TAG(Quorvel::Tag::DaliProjectProperties)

public:
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;
};
