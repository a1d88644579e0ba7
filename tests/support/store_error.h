#pragma once

#include "project_store/archive/archive_error.h"

#include <functional>

namespace TestSupport {

// The code of the store's error that the call raised; -1 when it raised none.
inline int storeErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Archive::archive_exception &error) {
        return error.code();
    }
    return -1;
}

} // namespace TestSupport
