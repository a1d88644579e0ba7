/*
 * Renders a pixel effect into the frame file of a frame array. initialise binds the builder inside
 * the edit transaction and, only when every frame must be written, maps each content pixel to the
 * cyan, magenta and yellow ranges of the first colour-mixing fixel at its position. setPixelVal
 * then turns 0..255 values into channel values through those ranges, and finish releases the file.
 * rebuildFrameArray drives this order for one timeline element and polls a cancel flag, while the
 * destructor discards an unfinished file; renderImage previews the renderer without any frame
 * array.
 */
#include "programming/frame_array_builder.h"

#include <algorithm>
#include <limits>

#include "model/fixtures/fixture_model.h"
#include "model/keys/fix_or_group_key.h"
#include "model/patching/fixture.h"
#include "model/patching/fixture_element.h"
#include "programming/timeline_fragment.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"

namespace {

// The object as the calling thread's transaction sees it, or a null handle when there is
// none. The store's errors pass on: they are the caller's faults.
template <class T>
Archive::ConstObjectPtr<T> seenObject(std::uint32_t arrayId, std::uint32_t objectId)
{
    return Archive::getFromContext(arrayId, objectId);
}

// Caps the value at 255 and turns it into a fraction where 255 is 65536: 128 gives 128 * 65536 /
// 255 = 32896. That fraction goes to ParamRange::fractionToVal with the pixel's range and
// inversion.
std::uint8_t rangeValue(unsigned value, std::uint16_t low, std::uint16_t high, bool inverted)
{
    const std::uint32_t fraction = std::min(value, 255u) * 65536u / 255u;
    return static_cast<std::uint8_t>(ParamRange::fractionToVal(fraction, low, high, inverted));
}

} // namespace

// A tick is 10 ms, and every 100 ticks give 30 frames. Period 2000 gives 200 ticks and 60 frames;
// count 3 over a duration of 6000 gives 600 / 3 = 200 ticks and the same 60 frames. A period of 30
// gives 3 ticks and 0 frames.
int loopFrameCount(bool usePeriod, std::uint32_t periodOrCount, int duration)
{
    // Ticks of 10 ms per loop.
    std::int64_t ticks = 0;
    if (usePeriod)
        ticks = periodOrCount / 10;
    else if (periodOrCount != 0)
        ticks = std::int64_t(std::uint32_t(std::max(duration, 0) / 10) / periodOrCount);
    return int(std::min<std::int64_t>(ticks * 30 / 100, std::numeric_limits<int>::max()));
}

FrameArrayBuilder::~FrameArrayBuilder()
{
    if (m_rendering)
        m_frameArray->discard();
}

int FrameArrayBuilder::initialise(std::uint32_t frameArrayId, std::uint32_t contentKey,
                                  const Archive::ConstObjectPtr<PixelMatrix> &matrix,
                                  std::uint32_t frames)
{
    // A bound builder answers -1 without touching the store, the same value as a refused frame
    // array.
    if (m_frameArray)
        return -1;
    // Without an edit transaction the store raises. A frame array that does not exist is an
    // error of the caller's too, not a frame array in use: the store answers it with a null
    // handle, which is raised as its own error for a missing object.
    Archive::ObjectPtr<FrameArray> frameArray = Archive::getMod(FrameArray::ArrayId, frameArrayId);
    if (!frameArray)
        throw Archive::archive_exception(Archive::FindError, frameArrayId, FrameArray::ArrayId,
                                         Archive::getCurrentDatabase());
    // Bound from here on, whatever the frame array answers: a second initialise is refused.
    m_frameArray = frameArray;
    const int result = m_frameArray->initialise(contentKey, matrix, frames);
    // Only answer 2 goes on; for 0, 1 and -1 m_rendering stays false, so setPixelVal writes
    // nothing and the destructor discards nothing.
    if (result != 2)
        return result;
    // Set before the mapping, so a store error thrown during the fixture lookups still leaves the
    // destructor to discard the file.
    m_rendering = true;
    if (!matrix)
        return 2; // a file of no pixels: nothing to map

    const PixelContentCache::ContentMap &content = FrameArray::contentPixels(*matrix);
    // One PixelRanges per content position, indexed by its place in the map; rebuildFrameArray
    // walks contentPixels of the same matrix in the same order, so the indices agree.
    m_pixels.assign(content.size(), PixelRanges());
    std::uint32_t pixel = 0;
    // Start values: an element whose fixture id equals 0xFFFFFFFF finds model still null and is
    // skipped.
    std::uint32_t fixtureId = 0xFFFFFFFFu;
    Archive::ConstObjectPtr<FixtureModel> model;
    for (const auto &position : content) {
        for (const PixelMatrixContentKey &fixel : position.second) {
            const Archive::ConstObjectPtr<FixtureElement> element =
                seenObject<FixtureElement>(FixtureElement::ArrayId, fixel.elementId);
            if (!element)
                continue;
            // The fixels of one fixture come one after another: look its model up once.
            if (element->fixtureId != fixtureId) {
                fixtureId = element->fixtureId;
                const Archive::ConstObjectPtr<Fixture> fixture =
                    seenObject<Fixture>(Fixture::ArrayId, fixtureId);
                model = fixture ? seenObject<FixtureModel>(FixtureModel::ArrayId, fixture->modelId)
                                : Archive::ConstObjectPtr<FixtureModel>();
            }
            // Elements with no fixture, no model, or a model element index past the model's list
            // map nothing.
            if (!model || element->modelElementId >= model->elements.size())
                continue;
            // Several fixels can share a position; only the first that qualifies maps the pixel,
            // because addFixelIdToPixel ignores mapped pixels.
            addFixelIdToPixel(pixel, fixel.elementId, model->elements[element->modelElementId]);
        }
        // Advances once per position even when nothing was mapped, keeping pixel numbers aligned
        // with the map.
        ++pixel;
    }
    return 2;
}

void FrameArrayBuilder::addFixelIdToPixel(std::uint32_t pixel, std::uint32_t fixelId,
                                          const FixtureModelElement &element)
{
    if (pixel >= m_pixels.size() || (m_pixels[pixel].flags & PixelRanges::Mapped))
        return;
    if (!seenObject<FixtureElement>(FixtureElement::ArrayId, fixelId))
        return;
    if (!(element.flags
          & (FixtureModelElement::HasCmyFuncs | FixtureModelElement::HasVirtualNonIntensityParam)))
        return;

    const ParamRange *ranges[3] = {};
    // Functions 1, 2 and 3 fill ranges[0..2], read below as cyan, magenta and yellow; only the
    // first range of each parameter counts.
    for (std::uint32_t function = 1; function <= 3; ++function) {
        const Parameter *parameter = element.findParameter(function);
        if (!parameter || parameter->ranges.empty())
            return; // a colour the element cannot show: the pixel stays unmapped
        ranges[function - 1] = &parameter->ranges.front();
    }
    PixelRanges &mapped = m_pixels[pixel];
    mapped.cyanLow = ranges[0]->low;
    mapped.cyanHigh = ranges[0]->high;
    mapped.magentaLow = ranges[1]->low;
    mapped.magentaHigh = ranges[1]->high;
    mapped.yellowLow = ranges[2]->low;
    mapped.yellowHigh = ranges[2]->high;
    mapped.flags = PixelRanges::Mapped;
    if (ranges[0]->isInverted())
        mapped.flags |= PixelRanges::CyanInverted;
    if (ranges[1]->isInverted())
        mapped.flags |= PixelRanges::MagentaInverted;
    if (ranges[2]->isInverted())
        mapped.flags |= PixelRanges::YellowInverted;
}

void FrameArrayBuilder::setPixelVal(std::uint32_t pixel, std::uint32_t frame, unsigned cyan,
                                    unsigned magenta, unsigned yellow)
{
    // Nothing is written before initialise answered 2, after finish, or for a pixel past the
    // content; the frame number is passed on unchecked.
    if (!m_rendering || pixel >= m_pixels.size())
        return;
    const PixelRanges &ranges = m_pixels[pixel];
    if (!(ranges.flags & PixelRanges::Mapped))
        return;
    m_frameArray->setPixelVal(
        pixel, frame,
        rangeValue(cyan, ranges.cyanLow, ranges.cyanHigh, ranges.flags & PixelRanges::CyanInverted),
        rangeValue(magenta, ranges.magentaLow, ranges.magentaHigh,
                   ranges.flags & PixelRanges::MagentaInverted),
        rangeValue(yellow, ranges.yellowLow, ranges.yellowHigh,
                   ranges.flags & PixelRanges::YellowInverted));
}

void FrameArrayBuilder::finish()
{
    if (!m_rendering)
        return;
    // Cleared before release, so a second finish does nothing and the destructor leaves the
    // released file alone.
    m_rendering = false;
    m_frameArray->release();
}

Archive::ConstObjectPtr<PixelMatrix> FrameArrayBuilder::targetPixelMatrix(
    const TimelineFragment &fragment)
{
    const auto &keys = fragment.element.linkedRows;
    // Only the first linked key is looked at; a first key naming a fixture or group yields no
    // matrix even if later keys name one.
    const bool onMatrix = !keys.empty() && keys.begin()->getType() == FixOrGroupKey::PixelMatrixKey;
    if (!onMatrix)
        return Archive::ConstObjectPtr<PixelMatrix>();
    return Archive::get(PixelMatrix::ArrayId, keys.begin()->getNumber());
}

bool FrameArrayBuilder::rebuildFrameArray(const TimelineFragment &fragment,
                                          std::uint32_t contentKey, const std::atomic<bool> &cancel,
                                          const FrameArrayRenderer &renderer)
{
    const Archive::ConstObjectPtr<PixelMatrix> matrix = targetPixelMatrix(fragment);
    if (!matrix)
        return false;
    // end - start is taken in 64 bits and clamped to int; a start after the end gives a negative
    // duration, left to the renderer's frame count.
    const std::int64_t duration =
        std::clamp<std::int64_t>(std::int64_t(fragment.end) - fragment.start,
                                 std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    const int counted = renderer.getFrameCount(static_cast<int>(duration));
    const std::uint32_t frames = counted > 0 ? static_cast<std::uint32_t>(counted) : 0;

    FrameArrayBuilder builder;
    // A changed pixel matrix has another sequence number and so gives another key.
    const int prepared = builder.initialise(fragment.frameArrayId,
                                            contentKey + matrix.getSequenceNum(), matrix, frames);
    // Answer 1 (valid frames, changed key) returns true; 0 and -1 return false without rendering.
    if (prepared != 2)
        return prepared > 0;
    // With no frames the file is released at once and still counts as a change.
    if (frames == 0) {
        builder.finish();
        return true;
    }

    const PixelContentCache::ContentMap &content = FrameArray::contentPixels(*matrix);
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        if (cancel.load())
            return false; // the builder spoils the unfinished file
        // t runs from 0 up to, but never reaching, 1: with 60 frames, frame 30 gets 0.5.
        const double t = double(frame) / double(frames);
        std::uint32_t pixel = 0;
        for (const auto &position : content) {
            const RGBData colour = renderer.getColour(position.first.x(), position.first.y(), t);
            // RGB becomes CMY by subtracting from 255: pure red (255, 0, 0) becomes cyan 0,
            // magenta 255, yellow 255.
            builder.setPixelVal(pixel++, frame, 255u - colour.red, 255u - colour.green,
                                255u - colour.blue);
        }
    }
    // Checked again after the last frame, so a cancel raised during it still leaves the file
    // unfinished and discarded.
    if (cancel.load())
        return false;
    builder.finish();
    return true;
}

QImage FrameArrayBuilder::renderImage(unsigned width, unsigned height,
                                      const FrameArrayRenderer &renderer)
{
    return renderImage(width, height, renderer, 0.0);
}

QImage FrameArrayBuilder::renderImage(unsigned width, unsigned height,
                                      const FrameArrayRenderer &renderer, double t)
{
    constexpr unsigned largest = unsigned(std::numeric_limits<int>::max());
    // QImage takes int sizes; larger requests give a null image instead of a wrapped size.
    if (width > largest || height > largest)
        return QImage();
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(0xFF000000u);
    constexpr std::uint8_t colourBits =
        RGBData::RedBit | RGBData::GreenBit | RGBData::BlueBit | RGBData::FourthBit;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const RGBData colour = renderer.getColour(x, y, t);
            // Pixels whose mask lacks any of the four bits keep the black fill.
            if ((colour.mask & colourBits) == colourBits)
                image.setPixel(x, y, qRgba(colour.red, colour.green, colour.blue, colour.fourth));
        }
    }
    return image;
}
