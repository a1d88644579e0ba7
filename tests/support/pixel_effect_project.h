#pragma once

// A project for the pixel effects: fixtures whose elements mix colour (or not), pixel
// matrices with those fixtures placed on them, frame arrays, and frame files in a temporary
// working folder for the test's life.

#include <QPoint>
#include <QSize>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdint>
#include <utility>
#include <vector>

#include "model/pixels/pixel_matrix.h"
#include "model/placed_fixtures.h"
#include "programming/frame_array.h"
#include "programming/timeline_fragment.h"
#include "project_store/archive/database.h"
#include "support/file_bytes.h"

namespace PixelEffectTest {

// Makes the element mix colour with one range per cyan, magenta and yellow parameter.
inline void mixColour(FixtureModelElement &element, std::uint16_t low = 0, std::uint16_t high = 255,
                      bool inverted = false)
{
    element.flags |= FixtureModelElement::HasCmyFuncs;
    for (std::uint32_t function = 1; function <= 3; ++function) {
        element.parameters[function].ranges.clear();
        element.parameters[function].ranges.emplace_back(
            low, high, QString(), std::uint16_t(inverted ? ParamRange::Inverted : 0));
    }
}

// A fixture of a model with one element per geometry point, each changed by `shape`.
template <class Shape>
FixtureModel modelOf(const ModelTest::Geometry &geometry, Shape shape)
{
    FixtureModel model = ModelTest::modelWithGeometry(geometry);
    for (FixtureModelElement &element : model.elements)
        shape(element);
    return model;
}

// Big-endian 32-bit word of a frame file at the offset; all bits set past the end.
inline std::uint32_t wordAt(const QByteArray &bytes, int offset)
{
    return offset + 4 <= bytes.size() ? qFromBigEndian<quint32>(
               reinterpret_cast<const uchar *>(bytes.constData()) + offset)
                                      : 0xFFFFFFFFu;
}

class PixelEffectProject : public ModelTest::ProjectFixtures
{
protected:
    void SetUp() override { FrameArray::setWorkingFolderPath(working.path(), true); }
    void TearDown() override { FrameArray::setWorkingFolderPath(QString(), false); }

    // A committed fixture of the model; its id.
    std::uint32_t commitFixtureOf(const FixtureModel &model)
    {
        Archive::EditContext edit(database.id);
        const std::uint32_t id = addFixture(addModel(model))->getObjectId();
        edit.commit();
        return id;
    }

    // A committed pixel matrix of the size with whole fixtures placed at the positions.
    std::uint32_t commitMatrix(const QSize &size,
                               const std::vector<std::pair<std::uint32_t, QPoint>> &fixtures)
    {
        Archive::EditContext edit(database.id);
        auto *matrix = new PixelMatrix;
        matrix->setSize(size);
        for (const auto &placed : fixtures)
            matrix->addFixture(PixmatFixtureInfo(
                {placed.first, PixelMatrixContentKey::WholeFixture}, placed.second));
        const std::uint32_t id = ModelTest::addAt(PixelMatrix::ArrayId, 0xFFFFFFFFu, matrix);
        edit.commit();
        return id;
    }

    std::uint32_t commitFrameArray()
    {
        Archive::EditContext edit(database.id);
        const std::uint32_t id = ModelTest::addAt(FrameArray::ArrayId, 0xFFFFFFFFu, new FrameArray);
        edit.commit();
        return id;
    }

    // The bytes of the frame array's current frame file, as committed.
    QByteArray frameFile(std::uint32_t frameArrayId) const
    {
        const Archive::ConstObjectPtr<FrameArray> frames =
            Archive::get(FrameArray::ArrayId, frameArrayId);
        return TestFiles::readFile(FrameArray::getFileName(frameArrayId, frames->generation));
    }

    // Whether a player would take the frame array's current file.
    bool readable(std::uint32_t frameArrayId) const
    {
        const Archive::ConstObjectPtr<FrameArray> frames =
            Archive::get(FrameArray::ArrayId, frameArrayId);
        const bool acquired = frames->acquire();
        if (acquired)
            frames->release();
        return acquired;
    }

    // An element of the type placed on the pixel matrix from start to end (milliseconds).
    static TimelineFragment placedOn(const FixOrGroupKey &row, TimelineElType type,
                                     std::uint32_t frameArrayId, std::int32_t start = 0,
                                     std::int32_t end = 1000)
    {
        TimelineEl element;
        element.setType(type);
        element.linkedRows.insert(row);
        return TimelineFragment(element, frameArrayId, start, end, 0, 0);
    }

    QTemporaryDir working;
};

} // namespace PixelEffectTest
