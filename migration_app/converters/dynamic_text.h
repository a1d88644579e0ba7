#pragma once

// Dynamic text presets, text slots and fonts.

class ConversionContext;

namespace Converters {

// Dynamic text and its fonts, numbered from the free font numbers.
void convertDynamicTextShowComponent(ConversionContext &context);

} // namespace Converters
