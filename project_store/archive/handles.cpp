/*
 * Supplies the out-of-line parts of the archive's handle and address types: the shared sentinel
 * behind every removal marker, the streaming of ObjectTag, the stream factories, the error texts
 * and the archive exception. Every removal marker shares one static count whose deleter does
 * nothing, so copying and releasing markers never touches the sentinel. Error codes index a fixed
 * table of 32 texts. During static initialisation the store's stream tags are registered by name,
 * with factories only for plain objects and for tags, the latter boxed as registry objects.
 */
#include "project_store/archive/handles.h"

#include <QCoreApplication>

#include "frelm_core/stream.h"
#include "frelm_core/tag_registry.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/value_record_box.h"

#include <cstdio>
#include <vector>

namespace Archive {

// Function-local static, so it is built on the first call and lives to program exit; hasObject and
// isRemovalMarker compare against this one address.
ObjectBase *PointerBase::sentinel() noexcept
{
    // A real object that is never handed out as one; only its address matters.
    static ObjectBase marker;
    return &marker;
}

PointerBase PointerBase::removalMarker(std::uint32_t seq, std::uint32_t time)
{
    // One count is shared by every removal marker, and its deleter does nothing, so dropping the
    // last marker never deletes the sentinel. Markers differ only in sequence number and time.
    static const std::shared_ptr<ObjectBase> marker(sentinel(), CustomDeleter());
    PointerBase handle;
    handle.m_object = marker;
    handle.m_seq = seq;
    handle.m_time = time;
    return handle;
}

// Fields are read in the order save writes them: array id, object id, database id. This is not the
// constructor's order, which is db, array, object.
void ObjectTag::load(InStream &in)
{
    in >> arrayId >> objectId >> dbId;
}

void ObjectTag::save(OutStream &out) const
{
    out << arrayId << objectId << dbId;
}

// The caller owns the returned object; makeObjectTagRecord below boxes it.
ObjectTag *_stream_createObjectTag()
{
    return new ObjectTag;
}

ObjectBase *_stream_createObjectBase()
{
    return new ObjectBase;
}

namespace {

// Indexed by error code, so code 6 reads Unknown array. QT_TRANSLATE_NOOP only marks the texts for
// extraction; translation happens in getErrorString.
const char *const kErrorTexts[32] = {
    QT_TRANSLATE_NOOP("QObject", "Internal error"),
    QT_TRANSLATE_NOOP("QObject", "Commit failure"),
    QT_TRANSLATE_NOOP("QObject", "Database already present"),
    QT_TRANSLATE_NOOP("QObject", "Database not present"),
    QT_TRANSLATE_NOOP("QObject", "Database not initialised"),
    QT_TRANSLATE_NOOP("QObject", "File open error"),
    QT_TRANSLATE_NOOP("QObject", "Unknown array"),
    QT_TRANSLATE_NOOP("QObject", "File save error"),
    QT_TRANSLATE_NOOP("QObject", "Array not present"),
    QT_TRANSLATE_NOOP("QObject", "Array load error"),
    QT_TRANSLATE_NOOP("QObject", "Recover ID failed"),
    QT_TRANSLATE_NOOP("QObject", "Swap error"),
    QT_TRANSLATE_NOOP("QObject", "Find error"),
    QT_TRANSLATE_NOOP("QObject", "Edit transaction already started"),
    QT_TRANSLATE_NOOP("QObject", "Edit transaction not started"),
    QT_TRANSLATE_NOOP("QObject", "Edit transaction calling transponders"),
    QT_TRANSLATE_NOOP("QObject", "ID allocation failed on add"),
    QT_TRANSLATE_NOOP("QObject", "Added object already exists"),
    QT_TRANSLATE_NOOP("QObject", "Sequence number mismatch on add"),
    QT_TRANSLATE_NOOP("QObject", "Removed invalid object"),
    QT_TRANSLATE_NOOP("QObject", "Sequence number mismatch on remove"),
    QT_TRANSLATE_NOOP("QObject", "Restored object has pending edits"),
    QT_TRANSLATE_NOOP("QObject", "Restored object already esixts"),
    QT_TRANSLATE_NOOP("QObject", "Restored invalid object"),
    QT_TRANSLATE_NOOP("QObject", "ID allocation failed on restore"),
    QT_TRANSLATE_NOOP("QObject", "Replaced object has pending edits"),
    QT_TRANSLATE_NOOP("QObject", "Replaced invalid object"),
    QT_TRANSLATE_NOOP("QObject", "Sequence number mismatch on replace"),
    QT_TRANSLATE_NOOP("QObject", "Directory number already used"),
    QT_TRANSLATE_NOOP("QObject", "Reserved error 29"),
    QT_TRANSLATE_NOOP("QObject", "Reserved error 30"),
    QT_TRANSLATE_NOOP("QObject", "Directory number not used"),
};

} // namespace

QString getErrorString(int code)
{
    // Translated once, on first use; only read afterwards.
    static const std::vector<QString> table = [] {
        std::vector<QString> t;
        for (const char *text : kErrorTexts)
            t.push_back(QCoreApplication::translate("QObject", text));
        return t;
    }();
    // Codes outside 0 to 31, such as -1 or 32, get a generic text instead of reading past the
    // table.
    if (code < 0 || code >= 32)
        return QCoreApplication::translate("QObject", "Unknown error");
    return table[static_cast<std::size_t>(code)];
}

// The base class gets an empty message; what() is overridden to return the formatted text instead.
archive_exception::archive_exception(Error code, std::uint32_t objectId, std::uint32_t arrayId,
                                     std::uint32_t dbId)
    : std::runtime_error(std::string()),
      m_code(code),
      m_objectId(objectId),
      m_arrayId(arrayId),
      m_dbId(dbId)
{
    // snprintf cuts the text to fit the buffer and terminates it. For code 6, object 12, array 3
    // and database 1 it gives Archive error 6 (ObjId 12, ArrayId 3, dbId 1).
    std::snprintf(m_text, sizeof m_text, "Archive error %d (ObjId %u, ArrayId %u, dbId %u)",
                  static_cast<int>(m_code), m_objectId, m_arrayId, m_dbId);
}

const char *archive_exception::what() const noexcept
{
    return m_text;
}

} // namespace Archive

// The store's own stream tags. DirectoryBase (53) registers itself with its class.
static RegObject _ArchiveDatabaseRegObject(Archive::TAG_ArchiveDatabase,
                                           QStringLiteral("ArchiveDatabase"), nullptr);
// Registered by name only, with no factory.
static RegObject _ArchiveArrayRegObject(Archive::TAG_ArchiveArray, QStringLiteral("ArchiveArray"),
                                        nullptr);
static RegObject _ArchiveFileObjectPtrRegObject(Archive::TAG_ArchiveFileObjectPtr,
                                                QStringLiteral("ArchiveFileObjectPtr"), nullptr);
static RegObject _ObjectBaseRegObject(Archive::TAG_ArchiveObject, QStringLiteral("ObjectBase"),
                                      &Archive::_stream_createObjectBase);
// The tag is a plain value, not an ObjectBase, so the registry makes it boxed.
static Archive::ObjectBase *makeObjectTagRecord()
{
    // The box moves the tag out of the factory's object, which the unique_ptr then deletes.
    return new Archive::ValueRecordBox<Archive::ObjectTag>(
        std::unique_ptr<Archive::ObjectTag>(Archive::_stream_createObjectTag()));
}
// Registered under the tag's own class tag, 55.
static RegObject _ObjectTagRegObject(Archive::ObjectTag::_getClassTag(),
                                     QStringLiteral("ObjectTag"), &makeObjectTagRecord);
