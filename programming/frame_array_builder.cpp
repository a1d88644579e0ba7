#include "programming/frame_array_builder.h"

#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"

FrameArrayBuilder::~FrameArrayBuilder()
{
    if (m_rendering)
        m_frameArray->discard();
}

int FrameArrayBuilder::initialise(std::uint32_t frameArrayId, std::uint32_t generation,
                                  const Archive::ConstObjectPtr<PixelMatrix> &matrix,
                                  std::uint32_t frames)
{
    if (m_frameArray)
        return -1;
    try {
        m_frameArray = Archive::getMod(FrameArray::ArrayId, frameArrayId);
    } catch (const Archive::archive_exception &) {
        return -1; // no such frame array, or no transaction to change it in
    }
    if (!m_frameArray)
        return -1;
    const int result = m_frameArray->initialise(generation, matrix, frames);
    m_rendering = result == 2;
    return result;
}

void FrameArrayBuilder::setPixelVal(std::uint32_t pixel, std::uint32_t frame, std::uint8_t first,
                                    std::uint8_t second, std::uint8_t third)
{
    if (m_rendering)
        m_frameArray->setPixelVal(pixel, frame, first, second, third);
}

void FrameArrayBuilder::finish()
{
    if (!m_rendering)
        return;
    m_rendering = false;
    m_frameArray->release();
}
