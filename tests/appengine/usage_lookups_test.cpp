/*
 * Checks the usage lookups and the ordering of ControllerOutputKey. NumberLookup pairs an object
 * id (left) with a number (right) one to one, and it refuses an insert when either side is already
 * taken. SerialLookup does the same between an owner key and a hardware type with its serial text.
 * KinetUniverseLookup does the same between a universe id and a KiNET supply and port. Each test
 * builds a lookup, inserts into it, and then checks leftOf and rightOf, which return null for a
 * value that nothing holds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "appengine/usage_lookups.h"

namespace {

TEST(NumberLookup, RefusesAUsedNumberAndAUsedId)
{
    NumberLookup lookup;
    EXPECT_TRUE(lookup.insert(3, 5));
    EXPECT_FALSE(lookup.insert(8, 5)); // number 5 belongs to 3
    EXPECT_FALSE(lookup.insert(3, 6)); // 3 has a number
    // Both refused inserts leave the lookup as it was, so only the pair 3 and 5 remains.
    EXPECT_EQ(1u, lookup.size());
    ASSERT_NE(nullptr, lookup.leftOf(5));
    EXPECT_EQ(3u, *lookup.leftOf(5));
    ASSERT_NE(nullptr, lookup.rightOf(3));
    EXPECT_EQ(5u, *lookup.rightOf(3));
    EXPECT_EQ(nullptr, lookup.rightOf(8));
    EXPECT_EQ(nullptr, lookup.leftOf(6));
}

TEST(NumberLookup, ErasingFreesBothValues)
{
    NumberLookup lookup;
    lookup.insert(3, 5);
    lookup.insert(7, 1);
    // Erasing by id frees the id and its number together, so a second erase of 3 finds nothing and
    // returns false.
    EXPECT_TRUE(lookup.eraseLeft(3));
    EXPECT_FALSE(lookup.eraseLeft(3));
    EXPECT_EQ(nullptr, lookup.leftOf(5));
    // Number 5 was freed by the erase of 3, so another id may take it now.
    EXPECT_TRUE(lookup.insert(8, 5));
    // Erasing by number also frees the id, so 7 may take a fresh number afterwards.
    EXPECT_TRUE(lookup.eraseRight(1));
    EXPECT_EQ(nullptr, lookup.rightOf(7));
    EXPECT_TRUE(lookup.insert(7, 2));
}

TEST(NumberLookup, WalksInNumberOrder)
{
    NumberLookup lookup;
    lookup.insert(7, 1);
    lookup.insert(3, 5);
    lookup.insert(9, 2);
    std::vector<std::uint32_t> ids;
    // byRight yields pairs ordered by number, with the id in second. Numbers 1, 2 and 5 give the
    // ids 7, 9 and 3, whatever the insert order was.
    for (const auto &pair : lookup.byRight())
        ids.push_back(pair.second);
    EXPECT_EQ(std::vector<std::uint32_t>({7, 9, 3}), ids);
}

TEST(SerialLookup, UniqueOnOwnerAndOnTypedSerial)
{
    SerialLookup lookup;
    EXPECT_TRUE(lookup.insert({1, 0}, {HardwareType_GRD, QStringLiteral("A1")}));
    // The same text on another kind of hardware is another serial.
    EXPECT_TRUE(lookup.insert({2, 0}, {HardwareType_WNB, QStringLiteral("A1")}));
    // Same hardware type and same text as owner {1, 0}, so the serial is taken and the insert is
    // refused.
    EXPECT_FALSE(lookup.insert({3, 0}, {HardwareType_GRD, QStringLiteral("A1")}));
    // Owner {1, 0} already holds a serial, and an owner holds at most one.
    EXPECT_FALSE(lookup.insert({1, 0}, {HardwareType_GRD, QStringLiteral("B2")}));
    // {1, 4} is a different owner key from {1, 0}, so B2 is accepted.
    EXPECT_TRUE(lookup.insert({1, 4}, {HardwareType_GRD, QStringLiteral("B2")}));

    const SerialOwner *owner = lookup.leftOf({HardwareType_WNB, QStringLiteral("A1")});
    ASSERT_NE(nullptr, owner);
    EXPECT_EQ(2u, owner->objectId);
    // Three of the five inserts were accepted.
    EXPECT_EQ(3u, lookup.size());
}

// Builds a KiNET output from a power supply id and a port on it.
Universe::Output kinet(std::uint32_t supply, std::uint16_t port)
{
    return Universe::Output(Universe::DriverKinet, supply, port);
}

TEST(KinetUniverseLookup, PairsAUniverseWithOneSupplyPort)
{
    KinetUniverseLookup lookup;
    EXPECT_TRUE(lookup.insert(12, kinet(4, 0)));
    EXPECT_TRUE(lookup.insert(40, kinet(4, 2)));
    // Port 2 of supply 4 already belongs to universe 40.
    EXPECT_FALSE(lookup.insert(41, kinet(4, 2)));
    ASSERT_NE(nullptr, lookup.leftOf(kinet(4, 2)));
    EXPECT_EQ(40u, *lookup.leftOf(kinet(4, 2)));
    EXPECT_EQ(nullptr, lookup.leftOf(kinet(4, 1)));
    ASSERT_NE(nullptr, lookup.rightOf(12));
    // The output's index field holds the supply, which is 4 here.
    EXPECT_EQ(4u, lookup.rightOf(12)->index);
}

// A pair of keys where lower must sort strictly before higher; name labels a failure.
struct OutputOrderCase
{
    const char *name;
    ControllerOutputKey lower;
    ControllerOutputKey higher;
};

TEST(ControllerOutputKey, Order)
{
    using U = Universe;
    const OutputOrderCase cases[] = {
        {"controller first", {1, U::Output(U::DriverSacn, 9)}, {2, U::Output(U::DriverDmx, 0)}},
        {"then driver", {1, U::Output(U::DriverDmx, 9)}, {1, U::Output(U::DriverArtNet, 0)}},
        {"KiNET: supply", {1, kinet(2, 5)}, {1, kinet(3, 0)}},
        {"KiNET: then port", {1, kinet(3, 0)}, {1, kinet(3, 1)}},
        {"DMX: universe index", {1, U::Output(U::DriverDmx, 0)}, {1, U::Output(U::DriverDmx, 1)}},
        {"QEN DMX: 32-bit device id",
         {1, U::Output(U::DriverQenDmx, 0x10000)},
         {1, U::Output(U::DriverQenDmx, 0x10001)}},
        // The signed comparison puts a driver with the top bit set first.
        {"driver compared signed", {1, U::Output(0x80000000u, 0)}, {1, U::Output(U::DriverDmx, 0)}},
    };
    // Both directions are checked, so the pair proves strict order and not mere equivalence.
    for (const OutputOrderCase &c : cases) {
        EXPECT_TRUE(c.lower < c.higher) << c.name;
        EXPECT_FALSE(c.higher < c.lower) << c.name;
    }
}

TEST(ControllerOutputKey, WhatADriverDoesNotUseDoesNotOrder)
{
    using U = Universe;
    // DMX outputs are told apart by their 16-bit universe index alone.
    const ControllerOutputKey portOnly1{1, U::Output(U::DriverDmx, 3, 0)};
    // The ports differ (0 against 7), but DMX ignores the port, so neither key sorts before the
    // other.
    const ControllerOutputKey portOnly2{1, U::Output(U::DriverDmx, 3, 7)};
    EXPECT_FALSE(portOnly1 < portOnly2);
    EXPECT_FALSE(portOnly2 < portOnly1);
    // Only the low 16 bits of 0x10003 count, which gives 3, the same universe as portOnly1.
    const ControllerOutputKey high{1, U::Output(U::DriverDmx, 0x10003)};
    EXPECT_FALSE(portOnly1 < high);
    EXPECT_FALSE(high < portOnly1);
}

} // namespace
