#pragma once

// The merge of KiNET power supplies that share one IP address.

class ConversionContext;

namespace Converters {

// Merges the power supplies the controller step made at one address.
void mergeDuplicateKinetPowerSupplies(ConversionContext &context);

} // namespace Converters
