/*
 * Checks how a trigger script saves and loads across archive versions, survives a text round trip,
 * and clones without keeping its object id.
 */
#include <gtest/gtest.h>

#include "programming/trigger_script.h"
#include "trigger_test_support.h"

using namespace TriggerTest;

namespace {

TEST(TriggerScript, StreamForm)
{
    TriggerScript script;
    script.name = QStringLiteral("A");
    script.number = 3;
    script.source = QStringLiteral("x");
    // Name "A" is written as a byte count of 2 and one 16-bit unit, then the number 3, then the
    // source "x" in the same way as the name.
    const QByteArray expected = hexBytes("00000002 0041 00000003 00000002 0078");
    EXPECT_TRUE(sameBytes(expected, savedBytes(script)));
    EXPECT_EQ(script, loadedFrom<TriggerScript>(expected));

    // Up to version 69 a byte array follows the source.
    EXPECT_EQ(script, loadedFrom<TriggerScript>(expected + hexBytes("00000002 0102"), 69));
    EXPECT_EQ(script, loadedFrom<TriggerScript>(expected, 70));

    TriggerScript text;
    textRoundTrip(script, text);
    EXPECT_EQ(script, text);

    script.setObjectId(4);
    std::unique_ptr<TriggerScript> clone(static_cast<TriggerScript *>(script.clone()));
    // The clone drops the id set above yet still compares equal, so equality ignores the object
    // id.
    EXPECT_EQ(0xFFFFFFFFu, clone->getObjectId());
    EXPECT_EQ(script, *clone);
}

} // namespace
