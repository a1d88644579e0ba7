/*
 * A value of an address, eight setting bytes and a flag, compared field by field and streamed
 * under its own value tag rather than as an archive object.
 */
#pragma once

#include <array>
#include <cstdint>

#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// The DALI gear settings of a DALI fixture, held inline by the fixture.
class DaliFixtureProperties
{
    STREAM_VALUE_TAG(Quorvel::Tag::DaliFixtureProperties)

public:
    // The address of a value that was never given one; every new value starts with it.
    static constexpr std::uint32_t NoAddress = 0xFFFFFFFFu;

    bool operator==(const DaliFixtureProperties &other) const
    {
        return address == other.address && settings == other.settings && daliFlag == other.daliFlag;
    }
    bool operator!=(const DaliFixtureProperties &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

    std::uint32_t address = NoAddress;
    std::array<std::uint8_t, 8> settings = {255, 0, 254, 1, 255, 0, 7, 0};
    bool daliFlag = false;
};
