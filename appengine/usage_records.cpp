/*
 * Sizes the bit sets of the controller and function records.
 */
#include "appengine/usage_records.h"

ControllerUsage::ControllerUsage() : proxiedWnbIds(UsageRecords::ControllerCapacity) {}

FunctionUsage::FunctionUsage() : freeFunctionIds(UsageRecords::FunctionCapacity) {}
