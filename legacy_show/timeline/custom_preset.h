#pragma once

// Custom presets of a version-1 show: a named Lua script with the values of the properties it
// declares. Timeline elements of custom presets carry property values in the same form.

#include "legacy_show/show/showthing.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zith {

class ColourGradient;
class ShowStreamer;

class CustomPreset : public ShowThing
{
public:
    class PropertyValue
    {
    public:
        enum Type : uint32_t {
            BOOL = 0,
            INTEGER = 1,
            REAL = 2,
            COLOUR = 3,
            GRADIENT = 4,
            NONE = 5
        };

        struct IntegerValue
        {
            int32_t value, minimum, maximum, fourth;
        };
        struct RealValue
        {
            double value, minimum, maximum;
            uint8_t byte;
        };
        struct ColourValue
        {
            uint8_t red, green, blue;
        };

        PropertyValue();
        PropertyValue(const PropertyValue &o);
        PropertyValue &operator=(const PropertyValue &o);
        ~PropertyValue();

        // Frees the gradient of a gradient value.
        void clean();

        // Values of an unknown type never compare equal, nor unequal.
        bool operator==(const PropertyValue &o) const;
        bool operator!=(const PropertyValue &o) const;

        const ColourGradient *gradient() const { return m_gradient.get(); }
        ColourGradient *gradient() { return m_gradient.get(); }
        // Takes ownership; the value becomes a gradient value.
        void setGradient(std::unique_ptr<ColourGradient> gradient);

        uint32_t number = 0;
        uint32_t type = NONE;
        union {
            bool boolValue;
            IntegerValue integer;
            RealValue real;
            ColourValue colour;
        };

    private:
        bool payloadEqual(const PropertyValue &o) const;
        std::unique_ptr<ColourGradient> m_gradient; // the payload of a gradient value
    };

    using Properties = std::map<std::string, PropertyValue>;

    void load(ShowStreamer &s, ProgressHandler *progress) override;

    Utf8String name;
    std::vector<uint8_t> data; // carried, not interpreted
    std::string script;        // Lua source
    Properties properties;
    uint32_t value = 0; // carried, not interpreted
};

// Reads a property list; a name stored twice keeps the value read last. Also used by the
// custom-preset elements of timelines.
void loadCustomPresetProperties(ShowStreamer &s, CustomPreset::Properties &properties);
// Reads one value into an existing one, freeing a gradient it held.
void loadCustomPresetPropertyValue(ShowStreamer &s, CustomPreset::PropertyValue &value);

} // namespace Zith
