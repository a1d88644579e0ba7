/*
 * Converts each version-1 pixel matrix into a version-2 pixel matrix record, stored under the id
 * the context gives for its version-1 id. The name, number, size and fixture placements are copied
 * over before the record is added. Placements depend on the fixture and fixture element ids the
 * context already holds, so fixtures must be converted first. A placement whose fixture or element
 * has no version-2 id is reported and skipped. A matrix the project has no room for is reported
 * and left out.
 */
#include "migration_app/converters/pixel_matrices.h"

#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "migration_app/converters/target_keys.h"
#include "model/pixels/pixel_matrix.h"

namespace Converters {

namespace {

// Adds one placement per version-1 fixture entry, keyed by the converted fixture and element ids
// and keeping its position and rotation.
void addPlacements(const ConversionContext &context, const Zith::PixelMatrix &zithMatrix,
                   PixelMatrix &matrix)
{
    for (const Zith::PixmatFixtureInfo &placement : zithMatrix.fixtures) {
        const std::int32_t fixtureId = context.getQuorvelFixtureId(placement.fixtureId);
        const std::int32_t elementId = context.getQuorvelFixtureElementId(placement.elementId);
        // A negative id means no version-2 counterpart exists; the matrix keeps its other
        // placements.
        if (fixtureId < 0 || elementId < 0) {
            Logging::_gLog(
                LogLevel::Error,
                "Failed to add fixture %s to the pixel matrix %s, because the fixture and fixture "
                "elements weren't converted",
                zithFixtureLabel(context.zithShow(), placement.fixtureId).toUtf8().constData(),
                zithNameOrNumber(zithMatrix.name, zithMatrix.getId()).toUtf8().constData());
            continue;
        }
        // The casts come only after the negative check, so both ids are valid.
        const PixelMatrixContentKey key{std::uint32_t(fixtureId), std::uint32_t(elementId)};
        matrix.addFixture(
            PixmatFixtureInfo(key, QPoint(placement.x, placement.y), placement.rotation));
    }
}

} // namespace

void convertPixelMatrixShowComponent(ConversionContext &context)
{
    Zith::ZithShow &show = context.zithShow();
    if (show.pixelMatrices.count() == 0)
        return;
    Logging::_gLog(LogLevel::Info, "Converting pixel matrices...");

    // In ascending number, each under its version-1 number.
    for (const Zith::PixelMatrix &zithMatrix : show.pixelMatrices) {
        Archive::ObjectPtr<PixelMatrix> matrix(new PixelMatrix);
        matrix->setName(ConverterHelper::convertUtf8StringToQString(zithMatrix.name));
        matrix->number = zithMatrix.matrixValue;
        matrix->setSize(QSize(std::int16_t(zithMatrix.width), std::int16_t(zithMatrix.height)));
        addPlacements(context, zithMatrix, *matrix);

        const std::uint32_t matrixId =
            std::uint32_t(context.getQuorvelPixelMatrixId(zithMatrix.getId()));
        // Each refused matrix gets its own error line, and the loop goes on with the next one.
        if (!addRecord(PixelMatrix::ArrayId, matrix, matrixId)) {
            Logging::_gLog(
                LogLevel::Error,
                "Failed to convert the pixel matrix %s, because the project holds no more pixel "
                "matrices",
                zithNameOrNumber(zithMatrix.name, zithMatrix.getId()).toUtf8().constData());
        }
    }
}

} // namespace Converters
