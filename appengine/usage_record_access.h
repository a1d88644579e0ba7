#pragma once

// How the usage tracker's operations reach its records in array 37 of database 0 (the
// current database). For the tracker's own source files; its callers use UsageTracker.
//
// A record that is not there (the tracker was never activated on the database) is an error
// of the store, "Find error" (12), never an absent object to read or change. A missing
// array 37 raises the store's "Array not present" (8) and a change outside a transaction
// its "Edit transaction not started" (14).

#include <cstdint>
#include <optional>
#include <utility>

#include <QString>

#include "appengine/usage_records.h"
#include "project_store/archive/database.h"

[[noreturn]] void raiseMissingUsageRecord(std::uint32_t recordId);

// The handle when it holds the record, else the store's error for a missing record.
template <class Handle>
Handle requireUsageRecord(Handle record, std::uint32_t recordId)
{
    if (!record.hasObject())
        raiseMissingUsageRecord(recordId);
    return record;
}

// The record as the calling thread's transaction sees it (its own pending copy, else the
// committed record).
template <class Record>
Archive::ConstObjectPtr<Record> readUsageRecord()
{
    return requireUsageRecord<Archive::ConstObjectPtr<Record>>(
        Archive::getFromContext(UsageRecords::ArrayId, Record::RecordId, 0), Record::RecordId);
}

// The committed record, whatever the calling thread's transaction holds.
template <class Record>
Archive::ConstObjectPtr<Record> readCommittedUsageRecord()
{
    return requireUsageRecord<Archive::ConstObjectPtr<Record>>(
        Archive::get(UsageRecords::ArrayId, Record::RecordId, 0), Record::RecordId);
}

// The calling thread's private copy of the record, to change in place; the commit of the
// caller's transaction stores it.
template <class Record>
Archive::ObjectPtr<Record> modifyUsageRecord()
{
    return requireUsageRecord<Archive::ObjectPtr<Record>>(
        Archive::getMod(UsageRecords::ArrayId, Record::RecordId, 0), Record::RecordId);
}

// Every record with its start values, in the caller's transaction: a record that is there
// is set back, a missing one is added. What a rebuild starts from.
void renewUsageRecords();

// Writes the debug line of a change dropped because its own transaction failed.
void reportDroppedUsageChange(const QString &change, const Archive::archive_exception &error);

// A change that may be asked for outside a transaction: without the caller's transaction it
// runs in one of its own, which is committed, or cancelled with the change dropped when the
// store refuses it; describe() names the change for the debug line that notes the drop.
// Inside the caller's transaction it is part of that transaction and the store's errors
// reach the caller.
template <class Record, class Change, class Describe>
void changeUsageRecordInOwnTransaction(Change &&change, Describe &&describe)
{
    const bool ownTransaction = !Archive::EditContext::contextExists(0);
    std::optional<Archive::EditContext> own;
    try {
        // Opening counts as part of the change: a store that refuses a new transaction
        // (while it delivers change notifications, say) drops the change like a failed
        // commit.
        if (ownTransaction)
            own.emplace(0);
        std::forward<Change>(change)(*modifyUsageRecord<Record>());
        if (own)
            own->commit();
    } catch (const Archive::archive_exception &error) {
        if (!ownTransaction)
            throw;
        own.reset(); // cancels what the change did
        reportDroppedUsageChange(std::forward<Describe>(describe)(), error);
    }
}

template <class Record, class Change>
void changeUsageRecordInOwnTransaction(Change &&change)
{
    changeUsageRecordInOwnTransaction<Record>(std::forward<Change>(change),
                                              [] { return QStringLiteral("A usage change"); });
}

// Adds the record under its id, with its start values, unless the committed database holds
// an object there already. Reading the committed state means records added earlier in the
// same transaction are not seen: a rebuild asks once per record.
template <class Record>
void ensureUsageRecord(std::uint32_t arrayId, std::uint32_t recordId, std::uint32_t dbId)
{
    if (Archive::get(arrayId, recordId, dbId).hasObject())
        return;
    std::uint32_t id = recordId;
    Archive::addObject(arrayId, id, Archive::ObjectPtr<Archive::ObjectBase>(new Record), dbId);
}
