#pragma once

#include <cstdint>

#include "model/pixels/pixel_matrix.h"
#include "programming/frame_array.h"
#include "project_store/archive/handles.h"

// Binds one frame array for rendering: makes its frame file ready through
// FrameArray::initialise and writes pixels into it. The frame array is taken for
// modification in the calling thread's edit transaction on the current database.
//
// A render is complete only once finish is called: a builder destroyed during a render
// (cancelled, or left by an error) discards the file, so that half-made frames are never
// taken for current ones.
class FrameArrayBuilder
{
public:
    FrameArrayBuilder() = default;
    ~FrameArrayBuilder();
    FrameArrayBuilder(const FrameArrayBuilder &) = delete;
    FrameArrayBuilder &operator=(const FrameArrayBuilder &) = delete;

    // -1 when the builder is already bound or the frame array cannot be had; otherwise the
    // result of FrameArray::initialise (2: render every pixel of every frame now).
    int initialise(std::uint32_t frameArrayId, std::uint32_t generation,
                   const Archive::ConstObjectPtr<PixelMatrix> &matrix, std::uint32_t frames);
    // The three components of a content pixel (numbered in the matrix's pixel order) in one
    // frame; pixels and frames outside the render are skipped.
    void setPixelVal(std::uint32_t pixel, std::uint32_t frame, std::uint8_t first,
                     std::uint8_t second, std::uint8_t third);
    // Every pixel of every frame is written: the file is released as current.
    void finish();

private:
    Archive::ObjectPtr<FrameArray> m_frameArray;
    bool m_rendering = false;
};
