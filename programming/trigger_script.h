#pragma once

#include <cstdint>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"

// A Lua script that a condition of kind 5 or an action of kind 11 names by object id.
// Stored in array 29.
class TriggerScript : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(187)

public:
    TriggerScript() = default;

    // Stores the text with every line feed as a blank.
    void setName(const QString &text);

    QString name;
    std::uint32_t number = 0;
    QString source; // the Lua text

    // name, number, source; archives up to version 69 follow them with a byte array that
    // is dropped.
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override { return new TriggerScript(*this); }

    bool operator==(const TriggerScript &other) const;
    bool operator!=(const TriggerScript &other) const { return !(*this == other); }
};
