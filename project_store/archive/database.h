#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUuid>

#include "frelm_core/critical_section.h"
#include "frelm_core/smart_ptr.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/array.h"
#include "project_store/archive/handles.h"

class ProgressHandler;
class QTimerEvent;

namespace Archive {

// Key of an edit record: array id, then object id (0xFFFFFFFF for a dependency).
struct EditKey
{
    std::uint32_t arrayId;
    std::uint32_t objectId;
    bool operator<(const EditKey &o) const
    {
        return arrayId != o.arrayId ? arrayId < o.arrayId : objectId < o.objectId;
    }
    bool operator==(const EditKey &o) const
    {
        return arrayId == o.arrayId && objectId == o.objectId;
    }
};

// One pending edit of a transaction.
struct EditRecord
{
    enum Kind {
        Modify = 0,
        Add = 1,
        Remove = 2,
        Dependency = 3,
        AddedThenRemoved = 4,
        Restore = 5
    };

    EditRecord() : kind(Modify), checkValue(0), forcedTime(0) {}
    EditRecord(int k, const PointerBase &v, std::uint32_t check = 0, std::uint32_t forced = 0)
        : kind(k),
          version(v),
          checkValue(check),
          forcedTime(forced)
    {}

    int kind;
    PointerBase version;
    std::uint32_t checkValue; // expected sequence number or checksum
    std::uint32_t forcedTime; // non-zero only in edits replayed from another copy
};

typedef std::map<EditKey, EditRecord> RecordList;

// Told of every id allocation and stored change, so that another copy of the database
// can be kept in step. Called with the database's locks held: it must not wait for
// another thread that uses the same database.
class Controller
{
public:
    virtual ~Controller();
    virtual void beginCommit(std::uint32_t time) = 0;
    virtual void endCommit() = 0;
    virtual void abortCommit() = 0;
    virtual void idAllocated(std::uint32_t arrayId, std::uint32_t objectId) = 0;
    virtual void idRecovered(std::uint32_t arrayId, std::uint32_t objectId) = 0;
    virtual void objectChanged(std::uint32_t arrayId, const PointerBase &stored) = 0;
    virtual void objectInserted(std::uint32_t arrayId, const PointerBase &stored) = 0;
    virtual void objectRemoved(std::uint32_t arrayId, std::uint32_t objectId,
                               std::uint32_t removedSeq) = 0;
};

struct DatabaseInitialiser
{
    QString name;
    bool singleFile = false;
    bool binary = true;
    QString binaryExtension;
    QString textExtension;
    QString hiddenFileName;
    std::uint16_t streamVersion = 0;
    int autoSaveDelay = 0;
    int longestAutoSaveDelay = 0;
};

// The arguments of Database::open. The file version and the metadata are written back.
struct OpenInitialiser
{
    QString path;                    // file or folder to open, or to create for a new database
    std::uint16_t streamVersion = 0; // the highest stream version accepted when reading
    bool openExisting = true;        // false starts a new database at a path that must not exist
    std::function<void(std::uint32_t)> commitCallback; // copied into the database when set
    ProgressHandler *progress = nullptr;
    mutable std::uint16_t fileVersion = 0; // out: the stream version found in the file(s)
    mutable QByteArray metadata;           // in: written from now on; out: what the file holds
};

// Argument of the save operations: 0 = the database's own setting, 1 = binary streams,
// any other value = text streams.
typedef int DiskFormat;
// 0 = the database's own setting, 1 = one stream file, any other value = database folder.
typedef int ArchiveFormat;

struct ArrayInitialiser
{
    std::uint32_t arrayId; // 0xFFFFFFFF ends a table
    std::uint32_t options;
    QString name;
    std::uint32_t capacity;
};

// One object database: arrays of one project, the threads' transactions on them and the
// four recursive locks (data, transactions, save, commit). A commit takes transactions,
// save and data in this order, and the commit lock only after releasing data.
class Database : public QObject
{
    Q_OBJECT
public:
    Database();
    ~Database() override;

    // Files (database_files.cpp). Every file of a save is written beside its target under a
    // hidden temporary name and renamed over it only once all files of that save were
    // written, so a failed or interrupted save leaves the previous files as they were.
    void open(const OpenInitialiser &init);
    void update(bool force);
    QUuid saveCopy(const QString &path, std::uint16_t version, DiskFormat diskFormat,
                   ArchiveFormat archiveFormat, const QUuid *uuid = nullptr);
    void saveAs(const QString &path, std::uint16_t version, DiskFormat diskFormat,
                ArchiveFormat archiveFormat, const QUuid *uuid = nullptr);
    bool package(const QString &path, std::uint16_t version, DiskFormat diskFormat,
                 ArchiveFormat archiveFormat);
    void close();
    std::uint32_t getLastUpdateTime() const;
    bool saveArray(std::uint32_t arrayId, const QString &folder);

    void initialise(const DatabaseInitialiser &init, const ArrayInitialiser *rows,
                    std::uint32_t dbId);
    void cleanup();

    bool isInitialised() const { return m_initialised; }
    std::uint32_t getDatabaseId() const { return m_dbId; }
    const QString &getName() const { return m_name; }
    bool isSingleFile() const { return m_singleFile; }
    bool isBinary() const { return m_binary; }
    const QString &getBinaryExtension() const { return m_binaryExtension; }
    const QString &getTextExtension() const { return m_textExtension; }
    const QString &getHiddenFileName() const { return m_hiddenFileName; }
    std::uint16_t getStreamVersion() const { return m_streamVersion; }
    int getAutoSaveDelay() const { return m_autoSaveDelay; }
    int getLongestAutoSaveDelay() const { return m_longestAutoSaveDelay; }

    QUuid getUniqueId() const;
    void mutateUuid(const QUuid &id);
    bool isModified() const { return m_modified; }
    void setDirty();

    const CriticalSection &dataLock() const { return m_dataLock; }
    const CriticalSection &transactionsLock() const { return m_transactionsLock; }
    const CriticalSection &saveLock() const { return m_saveLock; }
    const CriticalSection &commitLock() const { return m_commitLock; }

    // Arrays
    Array *findArray(std::uint32_t arrayId) const;
    const std::vector<Array *> &arraysInTableOrder() const { return m_arrayOrder; }

    // Access
    PointerBase get(std::uint32_t arrayId, std::uint32_t objectId) const;
    PointerBase getFromContext(std::uint32_t arrayId, std::uint32_t objectId) const;
    PointerBase getMod(std::uint32_t arrayId, std::uint32_t objectId);
    Array *getModIteratorArray(std::uint32_t arrayId);
    void addObject(std::uint32_t arrayId, std::uint32_t &objectId, const PointerBase &object);
    void removeObject(std::uint32_t arrayId, const PointerBase &object);

    // Transactions
    void createContext();
    void commitContext();
    void cancelContext();
    bool contextExists() const;
    bool commitInProgress() const;
    void destroyRecordList(std::uint32_t threadId);
    void setDependency(std::uint32_t arrayId);
    void restoreObject(std::uint32_t arrayId, std::uint32_t expectedSeq, const PointerBase &object);
    void replaceObject(std::uint32_t arrayId, std::uint32_t objectId, std::uint32_t expectedSeq,
                       const PointerBase &object);
    bool executeRecordList(RecordList &records, std::uint32_t time, bool remote);

    // Replication
    void setController(Controller *controller);
    Controller *getController() const { return m_controller; }
    void handleRemoteEdit(RecordList &records, std::uint32_t time);
    void handleRemoteIdAllocation(bool allocate, std::uint32_t arrayId, std::uint32_t objectId);
    void getArrayCrcs(std::vector<std::pair<std::uint32_t, std::uint32_t>> &list);

    void notifyAllocateId(std::uint32_t arrayId, std::uint32_t objectId);
    void notifyRecoverId(std::uint32_t arrayId, std::uint32_t objectId);
    void notifyObjectChanged(std::uint32_t arrayId, const PointerBase &stored);
    void notifyObjectInserted(std::uint32_t arrayId, const PointerBase &stored);
    void notifyObjectRemoved(std::uint32_t arrayId, std::uint32_t objectId, std::uint32_t seq);

    // Called after each commit's notifications with the database id.
    void setCommitCallback(std::function<void(std::uint32_t)> callback);

    // File settings kept for the file layer.
    QString path;
    QByteArray metadata;
    int autoSaveTimerId = 0;
    int longestAutoSaveTimerId = 0;

signals:
    void requestAutoSaveTimer();

public slots:
    void startAutoSaveTimer();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void writeFolder(const QString &folder, std::uint16_t version, int binaryOverride, bool all,
                     const QUuid &uuid, PendingFiles &pending);
    void writeSingleFile(const QString &target, std::uint16_t version, bool binary, bool all,
                         const QUuid &uuid, PendingFiles &pending, int binaryOverride);

    [[noreturn]] void raise(Error code, std::uint32_t objectId, std::uint32_t arrayId) const;
    void refuseInsideNotifications(std::uint32_t objectId, std::uint32_t arrayId) const;
    RecordList &recordListOrRaise(std::uint32_t objectId, std::uint32_t arrayId);
    void giveBackIds(const RecordList &records, RecordList::const_iterator from);
    void sendChanges(std::vector<ArrayChangeSet> &changes, const char *what);

    bool m_initialised = false;
    std::uint32_t m_dbId = 0xFFFFFFFFu;
    QString m_name;
    bool m_singleFile = true;
    bool m_binary = false;
    QString m_binaryExtension;
    QString m_textExtension;
    QString m_hiddenFileName;
    QUuid m_uniqueId;
    std::uint16_t m_streamVersion = 0;
    int m_autoSaveDelay = 0;
    int m_longestAutoSaveDelay = 0;

    CriticalSection m_dataLock;
    CriticalSection m_transactionsLock;
    CriticalSection m_saveLock;
    CriticalSection m_commitLock;

    std::map<std::uint32_t, Array *> m_arraysById;
    std::vector<Array *> m_arrayOrder; // owns the arrays

    bool m_modified = false;
    std::map<std::uint32_t, RecordList> m_recordLists; // by thread identity
    Controller *m_controller = nullptr;
    std::function<void(std::uint32_t)> m_commitCallback;
};

// ---------------------------------------------------------------------------------------
// Registry; database id 0 means the current database.

Database *getDb(std::uint32_t dbId = 0);
std::uint32_t getCurrentDatabase();
void setCurrentDatabase(std::uint32_t dbId);
std::uint32_t initialiseDatabase(const DatabaseInitialiser &init, const ArrayInitialiser *rows,
                                 std::uint32_t dbId = 0xFFFFFFFFu);
void cleanupDatabase(std::uint32_t dbId = 0);
QUuid getDatabaseUniqueId(std::uint32_t dbId = 0);

// Files of a database (database_files.cpp)
void openDatabase(const OpenInitialiser &init, std::uint32_t dbId = 0);
void updateDatabase(std::uint32_t dbId = 0, bool force = false);
void saveDatabaseAs(const QString &path, std::uint16_t version, DiskFormat diskFormat,
                    ArchiveFormat archiveFormat, const QUuid *uuid = nullptr,
                    std::uint32_t dbId = 0);
void saveDatabaseCopy(const QString &path, std::uint16_t version, DiskFormat diskFormat,
                      ArchiveFormat archiveFormat, const QUuid *uuid = nullptr,
                      std::uint32_t dbId = 0);
bool packageDatabase(const QString &path, std::uint16_t version, DiskFormat diskFormat,
                     ArchiveFormat archiveFormat, std::uint32_t dbId = 0);
bool saveArray(std::uint32_t arrayId, const QString &folder, std::uint32_t dbId = 0);
void closeDatabase(std::uint32_t dbId = 0);
std::uint32_t getDatabaseLastUpdateTime(std::uint32_t dbId = 0);

// Single-object files: one stored object outside any database.
PointerBase openFileObject(const QString &path, bool binary, std::uint16_t acceptedVersion);
bool saveFileObject(const PointerBase *object, const QString &path, bool binary,
                    std::uint16_t version);
void mutateDatabaseUniqueId(const QUuid &id, std::uint32_t dbId = 0);
bool isDatabaseModified(std::uint32_t dbId = 0);

Array *getArray(std::uint32_t arrayId, std::uint32_t dbId = 0);
QString getArrayName(std::uint32_t arrayId, std::uint32_t dbId = 0);
std::uint32_t getArrayCapacity(std::uint32_t arrayId, std::uint32_t dbId = 0);
std::uint32_t getArrayObjectCount(std::uint32_t arrayId, std::uint32_t dbId = 0);

// Reading
ConstObjectPtr<ObjectBase> get(std::uint32_t arrayId, std::uint32_t objectId,
                               std::uint32_t dbId = 0);
ConstObjectPtr<ObjectBase> get(const ObjectTag &tag);
ConstObjectPtr<ObjectBase> getFromContext(std::uint32_t arrayId, std::uint32_t objectId,
                                          std::uint32_t dbId = 0);
ConstObjectPtr<ObjectBase> getFromContext(const ObjectTag &tag);

// Changing, inside the calling thread's transaction
ObjectPtr<ObjectBase> getMod(std::uint32_t arrayId, std::uint32_t objectId, std::uint32_t dbId = 0);
ObjectPtr<ObjectBase> getMod(const ObjectTag &tag);
void addObject(std::uint32_t arrayId, std::uint32_t &objectId, const ObjectPtr<ObjectBase> &object,
               std::uint32_t dbId = 0);
void removeObject(std::uint32_t arrayId, const ConstObjectPtr<ObjectBase> &object,
                  std::uint32_t dbId = 0);
void setDependency(std::uint32_t arrayId, std::uint32_t dbId = 0);
void restoreObject(std::uint32_t arrayId, const ConstObjectPtr<ObjectBase> &object,
                   std::uint32_t expectedSeq, std::uint32_t dbId = 0);
void replaceObject(std::uint32_t arrayId, std::uint32_t objectId, std::uint32_t expectedSeq,
                   const ConstObjectPtr<ObjectBase> &object, std::uint32_t dbId = 0);

// ---------------------------------------------------------------------------------------
// Iterators

// Forward walk over one array: committed objects, or as the calling thread's transaction
// sees them. An object of another class ends the walk (arrays hold one class each).
template <class T>
class Iterator
{
public:
    Iterator(Array *array, bool fromContext) : m_array(array), m_fromContext(fromContext) {}

    bool next()
    {
        const std::uint32_t from = m_current.hasObject() ? m_current.objectId() : 0xFFFFFFFFu;
        m_current = m_fromContext ? findNextEdit(m_array, from) : findNext(m_array, from);
        return m_current.hasObject();
    }
    const ConstObjectPtr<T> &current() const { return m_current; }
    const T *operator->() const { return m_current.get(); }

private:
    ConstObjectPtr<T> m_current;
    Array *m_array;
    bool m_fromContext;
};

// Walks the calling thread's transaction view and hands out modifiable clones.
template <class T>
class ModIterator
{
public:
    explicit ModIterator(Array *array) : m_array(array) {}

    bool next()
    {
        const std::uint32_t from = m_current.hasObject() ? m_current.objectId() : 0xFFFFFFFFu;
        m_current = findNextEdit(m_array, from);
        return m_current.hasObject();
    }
    const ConstObjectPtr<T> &current() const { return m_current; }
    ObjectPtr<T> getMod() const
    {
        if (!m_current.hasObject())
            return ObjectPtr<T>();
        return ObjectPtr<T>(iteratorGetMod(m_array, m_current.objectId()));
    }

private:
    ConstObjectPtr<T> m_current;
    Array *m_array;
};

template <class T = ObjectBase>
Iterator<T> getIterator(std::uint32_t arrayId, std::uint32_t dbId = 0)
{
    Database *db = getDb(dbId);
    CriticalSectionGuard guard(db->dataLock());
    return Iterator<T>(db->findArray(arrayId), false);
}

template <class T = ObjectBase>
Iterator<T> getIteratorFromContext(std::uint32_t arrayId, std::uint32_t dbId = 0)
{
    Database *db = getDb(dbId);
    CriticalSectionGuard guard(db->dataLock());
    return Iterator<T>(db->findArray(arrayId), true);
}

template <class T = ObjectBase>
ModIterator<T> getModIterator(std::uint32_t arrayId, std::uint32_t dbId = 0)
{
    return ModIterator<T>(getDb(dbId)->getModIteratorArray(arrayId));
}

// ---------------------------------------------------------------------------------------
// The calling thread's edit transaction: construction opens it, commit() applies it,
// destruction without a commit cancels it.
class EditContext
{
public:
    explicit EditContext(std::uint32_t dbId = 0);
    ~EditContext();

    EditContext(const EditContext &) = delete;
    EditContext &operator=(const EditContext &) = delete;

    void commit();
    void cancel();
    bool isCommitted() const { return m_committed; }

    static bool contextExists(std::uint32_t dbId = 0);
    static bool commitInProgress(std::uint32_t dbId = 0);

private:
    bool m_committed;
    bool m_open;
    std::uint32_t m_dbId;
};

} // namespace Archive
