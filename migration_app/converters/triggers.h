#pragma once

// Triggers with their conditions, actions and scripts.

class ConversionContext;

namespace Converters {

// Triggers.
void convertTriggerShowComponent(ConversionContext &context);

} // namespace Converters
