#pragma once

// Groups made from the version-1 reference groups.

class ConversionContext;

namespace Converters {

// Groups.
void convertReferenceGroupShowComponent(ConversionContext &context);

} // namespace Converters
