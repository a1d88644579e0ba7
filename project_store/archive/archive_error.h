/*
 * Defines the error codes and the exception that the archive code throws. Each archive_exception
 * carries a code plus the ids of the object, array and database it concerns. getErrorString turns
 * a code into text for display.
 */
#pragma once

#include <cstdint>
#include <stdexcept>

#include <QString>

namespace Archive {

// The codes are passed around as plain ints, for example to getErrorString, so each name keeps a
// fixed number. Reserved29 and Reserved30 hold their numbers so that DirectoryNumberNotUsed stays
// 31.
enum Error {
    InternalError = 0,
    CommitFailure = 1,
    DatabaseAlreadyPresent = 2,
    DatabaseNotPresent = 3,
    DatabaseNotInitialised = 4,
    FileOpenError = 5,
    UnknownArray = 6,
    FileSaveError = 7,
    ArrayNotPresent = 8,
    ArrayLoadError = 9,
    RecoverIdFailed = 10,
    SwapError = 11,
    FindError = 12,
    EditTransactionAlreadyStarted = 13,
    EditTransactionNotStarted = 14,
    EditTransactionCallingTransponders = 15,
    IdAllocationFailedOnAdd = 16,
    AddedObjectAlreadyExists = 17,
    SequenceMismatchOnAdd = 18,
    RemovedInvalidObject = 19,
    SequenceMismatchOnRemove = 20,
    RestoredObjectHasPendingEdits = 21,
    RestoredObjectAlreadyExists = 22,
    RestoredInvalidObject = 23,
    IdAllocationFailedOnRestore = 24,
    ReplacedObjectHasPendingEdits = 25,
    ReplacedInvalidObject = 26,
    SequenceMismatchOnReplace = 27,
    DirectoryNumberAlreadyUsed = 28,
    Reserved29 = 29,
    Reserved30 = 30,
    DirectoryNumberNotUsed = 31,
};

// The translated text of an error code; "Unknown error" outside the table.
QString getErrorString(int code);

// The exception of every database operation. what() gives
// "Archive error %d (ObjId %u, ArrayId %u, dbId %u)".
class archive_exception : public std::runtime_error
{
public:
    // The arguments come in the order code, object id, array id, database id. Array::raise passes
    // 0xFFFFFFFF as the database id when the array has no database.
    archive_exception(Error code, std::uint32_t objectId, std::uint32_t arrayId,
                      std::uint32_t dbId);

    const char *what() const noexcept override;

    Error code() const noexcept { return m_code; }
    std::uint32_t objectId() const noexcept { return m_objectId; }
    std::uint32_t arrayId() const noexcept { return m_arrayId; }
    std::uint32_t dbId() const noexcept { return m_dbId; }

private:
    Error m_code;
    std::uint32_t m_objectId;
    std::uint32_t m_arrayId;
    std::uint32_t m_dbId;
    char m_text[128];
};

} // namespace Archive
