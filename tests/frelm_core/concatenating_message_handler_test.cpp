/*
 * Checks that ConcatenatingMessageHandler, used through its MessageHandler base, keeps each
 * message text in arrival order, drops the title of the two-argument form and keeps even a null
 * text.
 */
#include <gtest/gtest.h>

#include "frelm_core/concatenating_message_handler.h"

TEST(ConcatenatingMessageHandler, CollectsTextsInOrderThroughTheBase)
{
    ConcatenatingMessageHandler collected;
    MessageHandler &handler = collected;
    handler.message(QStringLiteral("first"));
    handler.message(QStringLiteral("Warning"), QStringLiteral("second"));
    handler.message(QString());

    const QStringList expected = {QStringLiteral("first"), QStringLiteral("second"), QString()};
    EXPECT_EQ(expected, static_cast<const QStringList &>(collected));
}
