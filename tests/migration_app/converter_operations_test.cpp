/*
 * Calls a handful of ShowConverterApp operations once each, with inputs chosen so each result
 * proves the call reached its unit: ids passed through, a key and an entry mapped, a macro word
 * split, and a failed lookup logged.
 */
#include "legacy_show/show/fixture_model.h"
#include "legacy_show/timeline/trigger_values.h"
#include "migration_app/app_test_support.h"
#include "migration_app/show_converter_app.h"
#include "model/fixtures/fixture_model.h"
#include "model/keys/fix_or_group_key.h"

#include <gtest/gtest.h>

// The application's per-record operations reach the converter units and the conversion
// context; what each does is tested with its unit.
TEST(ConverterOperations, TheApplicationCallsIntoTheConverterUnits)
{
    ShowConverterApp &app = *ShowConverterApp::get();

    EXPECT_EQ(5, app.getQuorvelPixelMatrixId(5));
    EXPECT_EQ(12, app.getQuorvelSceneId(12));

    Zith::FixOrGroupKey matrix;
    matrix.kind = FixOrGroupKey::PixelMatrixKey;
    matrix.b1 = 1;
    matrix.b2 = 2;
    QString failure = QStringLiteral("kept");
    // The bytes b1 = 1 and b2 = 2 combine high byte first into 0x0102. On success the failure text
    // is left as it was.
    EXPECT_EQ(FixOrGroupKey::pixelMatrix(0x0102), app.convertFixOrGroupKey(matrix, failure));
    EXPECT_EQ(QStringLiteral("kept"), failure);

    Zith::PatchMapEntry entry;
    entry.patchPointType = 2;
    entry.index = 7;
    EXPECT_EQ(PatchMapEntry(PatchPoint::None, 7), ShowConverterApp::convertPatchMapEntry(entry));

    Zith::DaliMacro macro;
    macro.word = 0xAB123456u;
    const ConversionContext::QuorvelDaliMacro quorvelMacro =
        ShowConverterApp::getQuorvelDaliMacro(macro);
    EXPECT_EQ(0xAB123456u, quorvelMacro.word);
    // The macro keeps its whole word, and its top byte is 0xAB.
    EXPECT_EQ(0xABu, quorvelMacro.topByte);

    AppTest::LogCapture log;
    // An unknown node and universe pair yields -1, with one error naming both numbers.
    EXPECT_EQ(-1, app.getQuorvelQenUniverseId(4077, 9));
    EXPECT_EQ(QStringList{QStringLiteral("Couldn't find a v2 QEN universe id for v1 output node id "
                                         "4077, v1 QEN universe idx 9")},
              log.texts(LogLevel::Error));
}
