#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include <QByteArray>
#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;
class ColourGradient;

// An effect the user writes as a Lua script. The record keeps the script, the properties the
// script declares (each with its type, default and limits) and, in memory only, the chunk the
// script engine compiled from it. Stored in array 10.
class CustomPreset : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::CustomPreset)

public:
    // The numbers are those of the streams and of the script globals of the same names.
    enum PropertyType : std::uint16_t {
        BOOLEAN = 0,
        INTEGER = 1,
        FLOAT = 2,
        COLOUR = 3,
        GRADIENT = 4,
        NoType = 5,
    };

    // One typed property value. Only the payload of the type is meaningful; a gradient value
    // owns its gradient.
    class PropertyValue
    {
        STREAM_VALUE_TAG(Quorvel::Tag::CustomPreset_PropertyValue)

    public:
        PropertyValue();
        PropertyValue(const PropertyValue &other);
        PropertyValue &operator=(const PropertyValue &other);
        ~PropertyValue();

        static PropertyValue makeBoolean(bool value);
        static PropertyValue makeInteger(std::int32_t value, std::int32_t minimum,
                                         std::int32_t maximum, std::int32_t step);
        static PropertyValue makeFloat(double value, double minimum, double maximum,
                                       std::uint8_t resolution);
        static PropertyValue makeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
        static PropertyValue makeGradient(const ColourGradient &gradient);

        // Equal index, type and payload of that type; the valid mark is not compared.
        bool operator==(const PropertyValue &other) const;
        bool operator!=(const PropertyValue &other) const { return !(*this == other); }

        // The body without a frame: index, type, the payload of the type.
        void load(InStream &in);
        void save(OutStream &out) const;

        std::uint16_t index = 0; // declaration order in the script
        std::uint16_t type = NoType;

        bool boolValue = false;

        std::int32_t intValue = 0;
        std::int32_t intMinimum = 0;
        std::int32_t intMaximum = 0;
        std::int32_t intStep = 0;

        double floatValue = 0.0;
        double floatMinimum = 0.0;
        double floatMaximum = 0.0;
        std::uint8_t floatResolution = 0;

        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;

        std::unique_ptr<ColourGradient> gradient; // set exactly when type is GRADIENT

        // Cleared by a multi-selection merge where the selected values differ; never stored.
        bool valid = true;

    private:
        void copyPayload(const PropertyValue &other);
    };

    // The declared properties by name. A timeline element of the script kind keeps its own
    // set: the user's values for one element.
    class Properties
    {
        STREAM_VALUE_TAG(Quorvel::Tag::CustomPreset_Properties)

    public:
        using Map = std::map<QString, PropertyValue>;

        bool operator!=(const Properties &other) const;
        bool operator==(const Properties &other) const { return !(*this != other); }

        // Brings the set into line with what the script declares now, keeping the user's
        // values of properties whose type did not change (not clamped to new limits).
        void setTemplate(const Properties &templateSet);
        // Folds one more selected element's set into this merge: entries that the other set
        // lacks or holds differently are no longer valid.
        void merge(const Properties &other);
        // Writes an edited merge back into one element's set: valid entries are taken, the
        // element keeps its own values of the others.
        void apply(const Properties &edited);

        // The body without a frame: a map of name to framed value.
        void load(InStream &in);
        void save(OutStream &out) const;

        Map values;
    };

    CustomPreset() = default;

    // name, source, the properties framed by their tag; archives up to version 69 hold the
    // compiled chunk between source and properties, which is dropped.
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override { return new CustomPreset(*this); }

    // Stores the text with every line feed as a blank.
    void setName(const QString &text);

    QString name;
    QString source;
    // Made by the script engine from the source; never stored, so a loaded preset has none
    // until it is compiled again.
    QByteArray compiled;
    Properties properties;
};
