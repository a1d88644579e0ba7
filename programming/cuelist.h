#pragma once

#include <cstdint>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

// The compiled cues of one timeline (array 15, under the timeline's id). The builder outside
// this system compiles cues from a timeline's rebuild requests; here a cue list is created
// empty, stored, read back and emptied after a project load.
//
// This is the part of the cue list the timelines need. The cues themselves (each a look
// with its macros and time) come with the look records; until then a stored list that holds
// cues cannot be read and its load fails with a message saying so.
class Cuelist : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::Cuelist)

public:
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // Empties the list, so that the builder compiles it again. (A list read here holds no
    // cues yet.)
    void removeAllCues() {}
};
