#pragma once

// A project database for the usage tracker's tests: the project's array table with the usage
// array, in memory, made current (the tracker works on the current database).

#include <cstdint>
#include <functional>
#include <string>

#include "appengine/usage_record_access.h"
#include "appengine/usage_tracker.h"
#include "project_store/schema/project_schema.h"
#include "support/scratch_database.h"

namespace UsageTest {

// The store's error code of an operation, -1 when it raised none.
inline int errorOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const Archive::archive_exception &e) {
        return e.code();
    }
    return -1;
}

// The text of the store's error of an operation, empty when it raised none.
inline std::string errorTextOf(const std::function<void()> &operation)
{
    const int code = errorOf(operation);
    return code < 0 ? std::string() : Archive::getErrorString(code).toStdString();
}

// Database 0 of a project with the usage array, without records yet.
class UsageDatabase : public TestSupport::ScratchDatabase
{
public:
    explicit UsageDatabase(const Archive::ArrayInitialiser *rows = arrayInitWithUsage())
        : ScratchDatabase(rows, QStringLiteral("Usage"))
    {}

    // Creates the records in a transaction of its own and commits it.
    void createRecords() const
    {
        Archive::EditContext context;
        UsageTracker::ensureUsageRecords();
        context.commit();
    }

    // Runs a change in a transaction of its own and commits it.
    static void committed(const std::function<void()> &change)
    {
        Archive::EditContext context;
        change();
        context.commit();
    }
};

} // namespace UsageTest
