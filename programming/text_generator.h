#pragma once

#include "programming/font_data.h"

class QFont;

// The process-wide text service of dynamic texts: its font services turn a font record
// into the toolkit's font and into the bitmap font that texts are drawn with. Both need the
// toolkit's GUI application (any platform plugin, the offscreen one included).
class TextGenerator
{
public:
    // Family and pixel size of the record, bold weight for style bit 0, italic for bit 1,
    // no antialiasing without bit 2.
    static void fontDataToQFont(const FontData &fontData, QFont &font);

    // Rasterises the characters of the record's character sets that the font has, and
    // always the replacement character U+FFFD, so that every text can be drawn.
    static BitmapFont fontDataToBitmapFont(const FontData &fontData);
};
