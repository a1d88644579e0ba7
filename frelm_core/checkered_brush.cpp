/*
 * Builds checkerboard brushes and reference-counts their texture pixmaps in the static cache,
 * keyed by both colours and the square size. init either raises an existing entry's count or
 * paints a new pixmap, and release lowers the count and deletes the pixmap at zero. Copying and
 * assignment rerun init with the source's settings, so each copy holds its own count.
 */
#include "frelm_core/checkered_brush.h"

#include <QPainter>
#include <QPixmap>

CheckeredBrush::TextureCache CheckeredBrush::textureCache;

bool CheckeredBrush::Key::operator<(const Key &other) const
{
    if (first != other.first)
        return first.rgba() < other.first.rgba();
    if (second != other.second)
        return second.rgba() < other.second.rgba();
    return squareSize < other.squareSize;
}

CheckeredBrush::CheckeredBrush(std::uint32_t squareSize)
    : CheckeredBrush(QColor(128, 128, 128), QColor(192, 192, 192), squareSize)
{}

CheckeredBrush::CheckeredBrush(const QColor &first, const QColor &second, std::uint32_t squareSize)
{
    init(first, second, squareSize);
}

CheckeredBrush::CheckeredBrush(const CheckeredBrush &other)
{
    init(other.m_first, other.m_second, other.m_squareSize);
}

CheckeredBrush &CheckeredBrush::operator=(const CheckeredBrush &other)
{
    if (this != &other)
        init(other.m_first, other.m_second, other.m_squareSize);
    return *this;
}

CheckeredBrush::~CheckeredBrush()
{
    release();
}

void CheckeredBrush::release()
{
    if (!m_holdsTexture)
        return;
    // Cleared before the lookup, so the release that init does and the one the destructor does
    // never lower the same count twice.
    m_holdsTexture = false;
    auto it = textureCache.find(Key{m_first, m_second, m_squareSize});
    if (it == textureCache.end())
        return;
    if (--it->second.useCount <= 0) {
        delete it->second.pixmap;
        textureCache.erase(it);
    }
}

void CheckeredBrush::init(const QColor &first, const QColor &second, std::uint32_t squareSize)
{
    // A brush that is initialised again gives up the texture it held before.
    release();
    // release finds the old entry by these fields, so they may change only after it has run.
    m_first = first;
    m_second = second;
    m_squareSize = squareSize;

    const Key key{first, second, squareSize};
    auto it = textureCache.find(key);
    if (it != textureCache.end()) {
        ++it->second.useCount;
        m_brush.setTexture(*it->second.pixmap);
        m_holdsTexture = true;
        return;
    }

    // A square size of 0 would give an empty pixmap, which a brush cannot tile.
    const int size =
        static_cast<int>(qMin<std::uint32_t>(qMax<std::uint32_t>(squareSize, 1), 4096));
    // The pixmap is a 2 x 2 grid of squares, so size 10 gives 20 x 20, and sizes above 4096 are
    // cut to 4096.
    auto *pixmap = new QPixmap(2 * size, 2 * size);
    pixmap->fill(first);
    {
        QPainter painter(pixmap);
        // Source mode writes the second colour as it is, alpha included, instead of blending it
        // over the first.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(0, 0, size, size, second);
        painter.fillRect(size, size, size, size, second);
    }
    textureCache.emplace(key, Entry{pixmap, 1});
    m_brush.setTexture(*pixmap);
    m_holdsTexture = true;
}
