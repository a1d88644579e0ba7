#pragma once

// Fixtures with their fixture models, elements and patches.

class ConversionContext;

namespace Converters {

// Fixtures, their elements and patches.
void convertFixtureAndElementShowComponents(ConversionContext &context);

} // namespace Converters
