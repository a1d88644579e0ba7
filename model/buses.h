#pragma once

#include <cstdint>
#include <vector>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"

class InStream;
class OutStream;

// The project's timecode buses (misc object 3): 12 buses that timelines can follow.
class TimecodeBuses : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(104)

public:
    static constexpr std::size_t BusCount = 12;

    struct Settings
    {
        STREAM_VALUE_TAG(117)

    public:
        void load(InStream &in);
        void save(OutStream &out) const;
        bool operator==(const Settings &o) const
        {
            return isUsed == o.isUsed && regenFrames == o.regenFrames
                   && ignoreJumpFrames == o.ignoreJumpFrames;
        }

        bool isUsed = false;
        std::uint16_t regenFrames = 0;
        std::uint16_t ignoreJumpFrames = 0;
    };

    TimecodeBuses();

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // Taking a bus in use or releasing a free one is reported as a logic error and then
    // carried out; an index beyond the table is ignored.
    void takeBus(std::uint32_t index);
    void releaseBus(std::uint32_t index);
    bool isUsed(std::uint32_t index) const; // true beyond the table
    std::uint16_t getRegenFrames(std::uint32_t index) const;
    std::uint16_t getIgnoreJumpFrames(std::uint32_t index) const;
    void setRegenFrames(std::uint32_t index, std::uint16_t frames);
    void setIgnoreJumpFrames(std::uint32_t index, std::uint16_t frames);
    void clean();

    std::vector<Settings> settings;
};

// The project's audio buses (misc object 4).
class AudioBuses : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(105)

public:
    static constexpr std::size_t BusCount = 4;

    struct Settings
    {
        bool isUsed = false;
        std::uint8_t bandCount = 0;
    };

    AudioBuses();

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    void takeBus(std::uint32_t index);
    void releaseBus(std::uint32_t index);
    bool isUsed(std::uint32_t index) const; // false beyond the table
    std::uint8_t getBandCount(std::uint32_t index) const;
    void setBandCount(std::uint32_t index, std::uint8_t count);
    void clean();

    std::vector<Settings> settings;
};

// The project's Ethernet sources of external data (misc object 5).
class EthernetSources : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(106)

public:
    static constexpr std::size_t SourceCount = 5;

    // The source show's type numbers 0-4, carried over unchanged.
    enum Type : int { Type0 = 0, Type1 = 1, Type2 = 2, Type3 = 3, Type4 = 4 };

    struct Source
    {
        Type type = Type0;
        std::uint32_t address = 0xE0000001u; // 224.0.0.1
        std::uint16_t port = 0;
    };

    EthernetSources();

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    Type getType(std::uint32_t index) const;
    void setType(std::uint32_t index, Type type);
    std::uint32_t getAddress(std::uint32_t index) const;
    void setAddress(std::uint32_t index, std::uint32_t address);
    std::uint16_t getPort(std::uint32_t index) const;
    void setPort(std::uint32_t index, std::uint16_t port);
    void clean();

    std::vector<Source> sources;
};
