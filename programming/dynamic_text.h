#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"

class InStream;
class OutStream;

// One piece of a dynamic text: static text, or the name of a text slot whose value is shown.
class DynamicTextPart
{
    STREAM_VALUE_TAG(198)

public:
    enum Kind : std::uint8_t {
        Invalid = 0, // marks the mixed text of a multi-selection
        Static = 1,
        Dynamic = 2,
    };

    static DynamicTextPart makeStaticPart(const QString &text) { return {Static, text}; }
    static DynamicTextPart makeDynamicPart(const QString &name) { return {Dynamic, name}; }

    bool operator==(const DynamicTextPart &other) const
    {
        return kind == other.kind && text == other.text;
    }
    bool operator!=(const DynamicTextPart &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

    std::uint8_t kind = Invalid;
    QString text;
};

// A text as the user typed it, with slot names between "<" and ">", and the parts it splits
// into. A backslash makes the next "<" or backslash literal.
class DynamicText
{
    STREAM_VALUE_TAG(197)

public:
    // Stores the source and splits it into parts again.
    void setText(const QString &source);
    const QString &getText() const { return text; }
    const std::vector<DynamicTextPart> &getParts() const { return parts; }

    // The mixed text of a multi-selection: no source and one part of the invalid kind.
    bool isInvalid() const
    {
        return !parts.empty() && parts.front().kind == DynamicTextPart::Invalid;
    }
    void setInvalid();

    void insertStaticPart(const QString &text);
    void insertDynamicPart(const QString &name);

    // Equal sources and equal parts.
    bool operator==(const DynamicText &other) const;
    bool operator!=(const DynamicText &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

    QString text;
    std::vector<DynamicTextPart> parts;
};

// The values of the text slots of a project, by slot name (misc object 11). A slot without
// a value is not kept.
class TextSlotValues : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(207)

public:
    // Empty for a slot without a value.
    QString getValue(const QString &name) const;
    // An empty value removes the slot.
    void setValue(const QString &name, const QString &value);
    const std::map<QString, QString> &getValues() const { return m_values; }

    bool operator==(const TextSlotValues &other) const { return m_values == other.m_values; }
    bool operator!=(const TextSlotValues &other) const { return !(*this == other); }

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override { return new TextSlotValues(*this); }

private:
    std::map<QString, QString> m_values;
};
