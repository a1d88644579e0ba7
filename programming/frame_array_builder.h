#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <QImage>

#include "model/pixels/pixel_matrix.h"
#include "programming/frame_array.h"
#include "programming/rgb_data.h"
#include "project_store/archive/handles.h"

class FixtureModelElement;
class TimelineFragment;

// A pixel effect that renders into a frame file: how many frames one loop has, and the colour
// of one pixel at one moment of the loop. Renderers live on the stack of the operation that
// uses them and are never deleted through this interface.
class FrameArrayRenderer
{
public:
    // The frames of one loop for an element lasting `duration` milliseconds.
    virtual int getFrameCount(int duration) const = 0;
    // The colour of pixel (x, y) at loop time t, 0 <= t < 1.
    virtual RGBData getColour(int x, int y, double t) const = 0;

protected:
    ~FrameArrayRenderer() = default;
};

// The frames of one loop at 30 frames a second of loop: the loop lasts `periodOrCount`
// milliseconds, or the element's `duration` (milliseconds) holds `periodOrCount` loops. A count
// of 0 (or a negative duration) gives no frames.
int loopFrameCount(bool usePeriod, std::uint32_t periodOrCount, int duration);

// The channel ranges a content pixel drives: those of the cyan, magenta and yellow parameters
// of the first colour-mixing fixel at its position.
struct PixelRanges
{
    enum Flag : std::uint32_t {
        Mapped = 0x1,
        CyanInverted = 0x2,
        MagentaInverted = 0x4,
        YellowInverted = 0x8,
    };

    std::uint16_t cyanLow = 0;
    std::uint16_t cyanHigh = 0;
    std::uint16_t magentaLow = 0;
    std::uint16_t magentaHigh = 0;
    std::uint16_t yellowLow = 0;
    std::uint16_t yellowHigh = 0;
    std::uint32_t flags = 0;
};

// Binds one frame array to a pixel matrix and fills its frame file: learns for every content
// pixel of the matrix (in the matrix's pixel order) which channel ranges its fixture element
// drives, and writes the cyan, magenta and yellow values of each pixel and frame through them.
// The frame array is taken for modification in the calling thread's edit transaction on the
// current database.
//
// A rendering counts only once finish is called: a builder destroyed in the middle of one
// (cancelled, or left by an error) spoils the file's header, so that half-made frames are
// never taken for current ones and the next initialise renders them again.
class FrameArrayBuilder
{
public:
    FrameArrayBuilder() = default;
    ~FrameArrayBuilder();
    FrameArrayBuilder(const FrameArrayBuilder &) = delete;
    FrameArrayBuilder &operator=(const FrameArrayBuilder &) = delete;

    // -1 when the builder is already bound; otherwise FrameArray::initialise's result: -1 the
    // frame array is in use, too large or not writable, 0 the frames of this key are current,
    // 1 they are valid and the key changed, 2 every pixel of every frame must be written now
    // (the pixel ranges are then learnt). The builder is bound to the frame array whatever it
    // answered. The store's errors pass on to the caller (Archive::archive_exception): no
    // edit transaction open, or no frame array of that id (FindError).
    int initialise(std::uint32_t frameArrayId, std::uint32_t contentKey,
                   const Archive::ConstObjectPtr<PixelMatrix> &matrix, std::uint32_t frames);
    // Maps the pixel to the element's ranges unless it is mapped already, the fixel names no
    // fixture element, or the element mixes no colour or lacks a cyan, magenta or yellow range.
    void addFixelIdToPixel(std::uint32_t pixel, std::uint32_t fixelId,
                           const FixtureModelElement &element);
    // The cyan, magenta and yellow values (0..255) of one pixel in one frame; unmapped pixels
    // and builders that are not rendering write nothing.
    void setPixelVal(std::uint32_t pixel, std::uint32_t frame, unsigned cyan, unsigned magenta,
                     unsigned yellow);
    // Every pixel of every frame is written: the file is released as current.
    void finish();

    // Renders one loop of a pixel element into its frame file. The pixel matrix is the target
    // of the element's first key. True when the frames the element shows have changed (a
    // complete new rendering, or valid frames of another key); false when nothing changed,
    // when the element cannot be rendered (no such pixel matrix, frame array refused) and
    // when the cancel flag stopped the rendering, which then leaves no valid frames. The
    // store's errors pass on, as from initialise.
    static bool rebuildFrameArray(const TimelineFragment &fragment, std::uint32_t contentKey,
                                  const std::atomic<bool> &cancel,
                                  const FrameArrayRenderer &renderer);

    // The committed pixel matrix that the element's first key names; a null handle when the
    // key is no pixel-matrix key or the matrix does not exist. The store's errors (no such
    // database or array) pass on.
    static Archive::ConstObjectPtr<PixelMatrix> targetPixelMatrix(const TimelineFragment &fragment);

    // A preview: pixel (x, y) of the image is the renderer's colour of (x, y) at time t when
    // that colour has red, green, blue and alpha set; other pixels stay black.
    static QImage renderImage(unsigned width, unsigned height, const FrameArrayRenderer &renderer);
    static QImage renderImage(unsigned width, unsigned height, const FrameArrayRenderer &renderer,
                              double t);

    const std::vector<PixelRanges> &getPixels() const { return m_pixels; }

private:
    Archive::ObjectPtr<FrameArray> m_frameArray;
    std::vector<PixelRanges> m_pixels;
    bool m_rendering = false;
};
