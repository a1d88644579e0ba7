#pragma once

// The older name of the shared log capture.
#include "support/log_capture.h"

namespace V1Test {
using CapturedLog = TestSupport::LogCapture;
}
