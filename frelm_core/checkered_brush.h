#pragma once

#include <QBrush>
#include <QColor>

#include <cstdint>
#include <map>

class QPixmap;

// A brush tiled with a two-colour checkerboard. Brushes with equal colours and square size
// share one texture pixmap from a process-wide cache for as long as one of them exists.
// GUI thread only; the cache is not locked.
class CheckeredBrush
{
public:
    struct Key
    {
        QColor first;
        QColor second;
        std::uint32_t squareSize;
        bool operator<(const Key &other) const;
    };
    struct Entry
    {
        QPixmap *pixmap; // owned by the entry
        int useCount;
    };
    using TextureCache = std::map<Key, Entry>;

    // Emptied when the process exits; pixmaps still in use then are not released, since
    // the toolkit may already be gone.
    static TextureCache textureCache;

    explicit CheckeredBrush(std::uint32_t squareSize);
    CheckeredBrush(const QColor &first, const QColor &second, std::uint32_t squareSize);
    CheckeredBrush(const CheckeredBrush &other);
    CheckeredBrush &operator=(const CheckeredBrush &other);
    ~CheckeredBrush();

    void init(const QColor &first, const QColor &second, std::uint32_t squareSize);

    const QBrush &brush() const { return m_brush; }
    operator const QBrush &() const { return m_brush; }

    QColor firstColour() const { return m_first; }
    QColor secondColour() const { return m_second; }
    std::uint32_t squareSize() const { return m_squareSize; }

private:
    void release();

    QBrush m_brush;
    QColor m_first;
    QColor m_second;
    std::uint32_t m_squareSize = 0;
    bool m_holdsTexture = false;
};
