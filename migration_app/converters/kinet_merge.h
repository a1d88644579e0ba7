#pragma once

// The merge of KiNET power supplies that share one IP address.

#include <cstdint>

class ConversionContext;

namespace Converters {

// Merges the power supplies the controller step made at one address, or, where that is not
// safe, takes the address from all but the first of them.
void mergeDuplicateKinetPowerSupplies(ConversionContext &context);

// The reasons (failure bits 2, 4 and 8) why the supplies at an address were not merged, one
// line each.
void showLogMessagesForFailedPowerSupplyMerge(const std::uint32_t &address,
                                              const std::uint8_t &failureBits);

} // namespace Converters
