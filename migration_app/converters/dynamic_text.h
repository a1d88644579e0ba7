#pragma once

// Dynamic text: the values of the text slots and the fonts, which keep their version-1 ids.
// Version-1 dynamic-text presets become no objects of their own: the text elements that use
// them copy their properties.

#include "legacy_show/timeline/timeline_element.h"

#include <cstdint>
#include <vector>

class ConversionContext;

namespace Converters {

// Text-slot values and fonts, numbered from the free font numbers.
void convertDynamicTextShowComponent(ConversionContext &context);

// Converts version-1 fonts as they come in the component's order: each keeps its id and
// takes the font number of its place in the list (1, 2, 3 ...). A font whose place has no
// number in the pool (128 and on), or that the project has no room for, is left out with a
// line in the Errors pane.
void convertZithFonts(ConversionContext &context, const std::vector<const Zith::FontData *> &fonts);

// The font of a version-1 text element, which names its font by family and sizes it in
// percent of the height of its pixel matrix. Takes the lowest free font number; -1, with
// "Too many fonts used in project" in the Errors pane and nothing added, when none is left,
// and -1 with a line of its own when the project has no room for the font. Answers the new
// font's id. Runs inside the conversion's edit transaction.
std::int32_t addQuorvelFont(ConversionContext &context, const Zith::Utf8String &fontName,
                            const Zith::TimelineEl::Parameters::TextParameters &parameters,
                            int pixelMatrixHeight);
// Takes the lowest free font number; -1 when none is left.
int takeNextQuorvelFontNumber(ConversionContext &context);

} // namespace Converters
