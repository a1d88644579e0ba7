#pragma once

// Timelines with their elements, which keep their version-1 ids.

class ConversionContext;

namespace Converters {

// Timelines and their elements.
void convertTimelineShowComponent(ConversionContext &context);

} // namespace Converters
