/*
 * Checks the DALI frame builders bit by bit, the fade time and rate tables, the command name
 * tables and the fatal checks on bad arguments. Frames are compared as hex text so a failure
 * prints both values readably. A 16-bit frame is an address byte followed by a data byte. The
 * address byte's lowest bit is set for commands and clear for a direct level. Commands from 256 up
 * replace the address byte with a code of their own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "frelm_core/dali.h"

namespace {

// Prints at least four hex digits so 8-bit and 16-bit values look alike.
std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

} // namespace

struct CommandFrameCase
{
    const char *what;
    std::uint32_t addressType;
    std::uint32_t address;
    Dali::Command command;
    std::uint32_t value;
    std::uint32_t frame;
    bool answerExpected;
};

TEST(Dali, CommandFrames)
{
    // Short address 5 is the byte 5<<1 = 0x0A, plus the command bit gives 0x0B, and Go To Scene 16
    // + 3 gives data 0x13. Group 3 is 0x80 | 3<<1 | 1 = 0x87 and broadcast is 0xFF. From 256 the
    // first byte is 0xA1 + 2*(command - 256), so 264 gives 0xB1. Initialise carries its address in
    // the second byte: 0xFF unaddressed, 0x00 broadcast. Program Short Address 10 sends 10<<1 | 1
    // = 0x15. Queries expect an answer; 128 does not and ignores its value.
    const std::vector<CommandFrameCase> cases = {
        {"Go To Scene 3 on short address 5", 1, 5, 16, 3, 0x0B13, false},
        {"scene number keeps its low four bits", 1, 5, 16, 0x13, 0x0B13, false},
        {"Off to group 3", 2, 3, 0, 0, 0x8700, false},
        {"Query Status broadcast", 3, 0, 144, 0, 0xFF90, true},
        {"last query 196", 3, 0, 196, 0, 0xFFC4, true},
        {"Add to group 2", 1, 1, 96, 2, 0x0362, false},
        {"Store DTR as scene 15", 1, 0, 64, 15, 0x014F, false},
        {"Query Scene Level 7", 1, 0, 176, 7, 0x01B7, true},
        {"configuration 128", 3, 0, 128, 9, 0xFF80, false},
        {"application extended 224", 1, 2, 224, 0, 0x05E0, false},
        {"application extended 240 no answer", 1, 2, 240, 0, 0x05F0, false},
        {"application extended query 241", 1, 2, 241, 0, 0x05F1, true},
        {"Terminate", 3, 0, 256, 0x44, 0xA100, false},
        {"Data Transfer Register", 3, 0, 257, 0x55, 0xA355, false},
        {"Initialise short address 5", 1, 5, 258, 0, 0xA50B, false},
        {"Initialise unaddressed", 0, 0, 258, 0, 0xA5FF, false},
        {"Initialise broadcast", 3, 0, 258, 0, 0xA500, false},
        {"Randomise", 3, 0, 259, 0, 0xA700, false},
        {"Compare", 3, 0, 260, 0, 0xA900, true},
        {"Withdraw", 3, 0, 261, 0, 0xAB00, false},
        {"Search Address H", 3, 0, 264, 0x12, 0xB112, false},
        {"Search Address L", 3, 0, 266, 0x34, 0xB534, false},
        {"Program Short Address 10", 3, 0, 267, 10, 0xB715, false},
        {"Verify Short Address 10", 3, 0, 268, 10, 0xB915, true},
        {"Query Short Address", 3, 0, 269, 0, 0xBB00, true},
        {"Physical Selection", 3, 0, 270, 0, 0xBD00, false},
        {"Enable Device Type 8", 3, 0, 272, 8, 0xC108, false},
        {"Data Transfer Register 1", 3, 0, 273, 0x77, 0xC377, false},
        {"Data Transfer Register 2", 3, 0, 274, 0x88, 0xC588, false},
    };
    for (const auto &c : cases) {
        const Dali::Message message =
            Dali::buildCommandMessage(c.addressType, c.address, c.command, c.value);
        EXPECT_EQ(hex(c.frame), hex(message.frame)) << c.what;
        EXPECT_EQ(c.answerExpected, message.answerExpected) << c.what;
    }
}

TEST(Dali, AddressBytes)
{
    struct Case
    {
        std::uint32_t type, address;
        std::uint8_t byte;
    };
    // Short addresses keep their low six bits, so 70 gives 6<<1 = 0x0C. Groups keep their low four
    // bits, so 16 gives 0x80. Broadcast is 0xFE whatever the address.
    const std::vector<Case> cases = {
        {1, 5, 0x0A},  {1, 0, 0x00},  {1, 63, 0x7E}, {1, 70, 0x0C}, {2, 3, 0x86},
        {2, 15, 0x9E}, {2, 16, 0x80}, {3, 0, 0xFE},  {3, 77, 0xFE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hex(c.byte), hex(Dali::buildAddressByte(c.type, c.address)))
            << "type " << c.type << " address " << c.address;
}

TEST(Dali, LevelColourAndExtendedFrames)
{
    // A direct level clears the command bit: short address 5 gives 0x0A, then level 200 = 0xC8.
    const Dali::Message level = Dali::buildLevelMessage(1, 5, 200);
    EXPECT_EQ(hex(0x0AC8), hex(level.frame));
    EXPECT_FALSE(level.answerExpected);
    EXPECT_EQ(hex(0xFEFE), hex(Dali::buildLevelMessage(3, 0, 254).frame));

    // A colour message sets the command bit on the address byte, so group 1 gives 0x83, and puts
    // the value in the data byte.
    const Dali::Message colour = Dali::buildColourMessage(2, 1, 0xE2);
    EXPECT_EQ(hex(0x83E2), hex(colour.frame));
    EXPECT_FALSE(colour.answerExpected);

    // class 2 << 17 | (0x0A | 1) << 9 | 1 << 8 | 0x10
    const Dali::Message extended = Dali::buildEDaliMessage(2, 1, 5, 0x10);
    EXPECT_EQ(0x41710u, extended.frame);
    EXPECT_FALSE(extended.answerExpected);
}

TEST(Dali, FadeTables)
{
    const float times[16] = {0.0f, 0.7f,  1.0f,  1.4f,  2.0f,  2.8f,  4.0f,  5.6f,
                             8.0f, 11.3f, 16.0f, 22.6f, 32.0f, 45.2f, 64.0f, 90.5f};
    // The 16 fade times grow by about the square root of two per step; any index from 16 up gives
    // 0 rather than failing.
    for (std::uint32_t i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(times[i], Dali::getDaliTime(i)) << "time " << i;
    EXPECT_EQ(0.0f, Dali::getDaliTime(16));
    EXPECT_EQ(0.0f, Dali::getDaliTime(0xFFFFFFFF));

    // Rate 0 and rates past 15 give 0; between them the rate falls as the index grows.
    EXPECT_EQ(0.0f, Dali::getDaliRate(0));
    EXPECT_FLOAT_EQ(357.8f, Dali::getDaliRate(1));
    EXPECT_FLOAT_EQ(89.4f, Dali::getDaliRate(5));
    EXPECT_FLOAT_EQ(2.8f, Dali::getDaliRate(15));
    EXPECT_EQ(0.0f, Dali::getDaliRate(16));
}

struct TextCase
{
    const char *table;
    std::uint32_t number;
    const char *text;
};

TEST(Dali, CommandTexts)
{
    const std::vector<TextCase> cases = {
        {"tx", 0, "Direct Level"},
        {"tx", 1, "Recall Scene"},
        {"tx", 5, "Start Emergency Test"},
        {"tx", 7, "Set XY Colour"},
        {"tx", 8, "Unknown"},
        {"command", 0, "Off"},
        {"command", 3, "Step up"},
        {"command", 7, "Step down and off"},
        {"command", 8, "Step up and on"},
        {"command", 9, "Unknown"},
        {"motion", 100, "Unknown"},
        {"motion", 101, "Off"},
        {"motion", 104, "Fading to Minimum"},
        {"motion", 107, "unused"},
        {"motion", 108, "Motion Detected"},
        {"motion", 109, "Unknown"},
        {"motion sensor", 117, "Send motion events (enable)"},
        {"motion sensor", 118, "Send motion events (disable)"},
        {"motion sensor", 116, "Unknown"},
        {"light sensor", 112, "Set light regulation point"},
        {"light sensor", 114, ""},
        {"light sensor", 116, ""},
        {"light sensor", 117, "Send luminance values (enable)"},
        {"light sensor", 118, "Send luminance values (disable)"},
        {"light sensor", 111, "Unknown"},
    };
    // The table name picks which lookup is called; any other name falls through to the light
    // sensor table.
    for (const auto &c : cases) {
        const std::string table = c.table;
        QString text;
        if (table == "tx")
            text = Dali::getDaliTxCommandString(c.number);
        else if (table == "command")
            text = Dali::getDaliCommandString(c.number);
        else if (table == "motion")
            text = Dali::getDaliMotionCommandNames(c.number);
        else if (table == "motion sensor")
            text = Dali::getDaliMotionSensorCommandNames(c.number);
        else
            text = Dali::getDaliLightSensorCommandNames(c.number);
        EXPECT_EQ(QString(c.text), text) << c.table << " " << c.number;
    }
    // Gaps in the light sensor table give an empty string, not a null one, and differ from
    // "Unknown".
    EXPECT_FALSE(Dali::getDaliLightSensorCommandNames(114).isNull());
}

TEST(DaliDeathTest, ArgumentsOutsideTheBusModelEndTheProgram)
{
    // This death test style runs each statement in a freshly started copy of the test program
    // rather than a forked one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Dali::buildLevelMessage(0, 0, 0), "Unsupported DALI AddressType\\.");
    EXPECT_DEATH(Dali::buildAddressByte(4, 0), "Unsupported DALI AddressType\\.");
    // Address type 0 fails for an ordinary command, while Initialise rejects a group address.
    // Commands 130, 200 and 275 are rejected, 200 through a trap with its own message text.
    EXPECT_DEATH(Dali::buildCommandMessage(0, 0, 0, 0), "Unsupported DALI AddressType\\.");
    EXPECT_DEATH(Dali::buildCommandMessage(2, 1, 258, 0),
                 "Incorrect address type for Initialise command\\.");
    EXPECT_DEATH(Dali::buildCommandMessage(3, 0, 130, 0), "Unsupported DALI Command\\.");
    EXPECT_DEATH(Dali::buildCommandMessage(3, 0, 275, 0), "Unsupported DALI Command\\.");
    EXPECT_DEATH(Dali::buildCommandMessage(3, 0, 200, 0),
                 "Trap: '\"Unsupported DALI Command\\.\"' is TRUE");
}
