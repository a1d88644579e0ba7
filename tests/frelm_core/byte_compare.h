#pragma once

// Moved to the shared test support; kept so that older includes still find it.
#include "support/byte_compare.h"
