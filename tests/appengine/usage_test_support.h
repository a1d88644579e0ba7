#pragma once

// A project database for the usage tracker's tests: the project's array table with the usage
// array, in memory, made current (the tracker works on the current database).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QStringList>
#include <QtGlobal>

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

// Adds a project object under the id (in the calling thread's transaction) and returns the
// id it got.
inline std::uint32_t addProjectObject(std::uint32_t arrayId, Archive::ObjectBase *object,
                                      std::uint32_t id)
{
    Archive::addObject(arrayId, id, Archive::ObjectPtr<Archive::ObjectBase>(object));
    return id;
}

// The usage records created and a transaction open for the test's changes.
class TrackerTest : public ::testing::Test
{
protected:
    TrackerTest()
    {
        database.createRecords();
        context.emplace();
    }

    // Commits the test's changes so far and opens a new transaction.
    void commitAndReopen()
    {
        context->commit();
        context.reset();
        context.emplace();
    }

    UsageDatabase database;
    std::optional<Archive::EditContext> context;
};

// The toolkit's debug lines written while it lives.
class DebugLines
{
public:
    DebugLines() : m_previous(qInstallMessageHandler(&DebugLines::collect)) { current() = this; }
    ~DebugLines()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    DebugLines(const DebugLines &) = delete;
    DebugLines &operator=(const DebugLines &) = delete;

    QStringList lines;

private:
    static DebugLines *&current()
    {
        static DebugLines *capture = nullptr;
        return capture;
    }
    static void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtDebugMsg && current())
            current()->lines << text;
    }

    QtMessageHandler m_previous;
};

} // namespace UsageTest
