/*
 * Merges per-array change sets and implements the two observer kinds that a commit's change
 * signals reach. On construction each transponder resolves its database id and joins the object or
 * array observer list of its array; it leaves that list on destruction. Delivered signals pass
 * through test, which keeps only the matching signal type (and, for object observers, only the
 * watched object id). It then emits the Qt signal and calls the optional plain callback.
 */
#include "project_store/archive/transponders.h"

#include "project_store/archive/database.h"

namespace Archive {

void mergeArrayChanges(ArrayChangeSet &accumulated, const ArrayChangeSet &later)
{
    // With nothing to merge into, the later set is taken whole.
    if (accumulated.empty()) {
        accumulated = later;
        return;
    }
    for (const ArrayObjectChange &change : later) {
        auto it = accumulated.find(change);
        if (it == accumulated.end()) {
            accumulated.insert(change);
        } else {
            // The entry for an id keeps its earliest old handle and takes the later new one: old A
            // new B, then old B new C, becomes old A new C.
            ArrayObjectChange merged(change.objectId, change.newHandle, it->oldHandle);
            // The entry is replaced rather than edited, and the iterator following the erased one
            // serves as the insert hint.
            it = accumulated.erase(it);
            accumulated.insert(it, merged);
        }
    }
}

namespace {
// Finds the array an observer is to join; errors 3 and 8 pass to the caller.
Array *observedArray(std::uint32_t &dbId, std::uint32_t arrayId)
{
    // Database id 0 is replaced through the reference, so the caller's member keeps the actual id.
    if (dbId == 0)
        dbId = getCurrentDatabase();
    return getDb(dbId)->findArray(arrayId);
}
} // namespace

ObjectTransponder::ObjectTransponder(std::uint32_t arrayId, std::uint32_t objectId,
                                     std::uint32_t dbId)
    : m_dbId(dbId),
      m_arrayId(arrayId),
      m_objectId(objectId),
      m_callback(nullptr),
      m_userData(nullptr)
{
    // Registers the signal type once per process, so it can be carried by queued Qt connections.
    static const int registered =
        qRegisterMetaType<Archive::ObjectChangeSignal>("Archive::ObjectChangeSignal");
    Q_UNUSED(registered);
    // Joining the list also lets the list clear our link if it goes first.
    Transponder::connect(observedArray(m_dbId, m_arrayId)->objectObservers());
}

ObjectTransponder::~ObjectTransponder()
{
    Transponder::disconnect();
}

void ObjectTransponder::setCallback(Callback callback, void *userData)
{
    m_callback = callback;
    m_userData = userData;
}

void ObjectTransponder::test(const Transponder::Signal &signal)
{
    const auto *change = dynamic_cast<const ObjectChangeSignal *>(&signal);
    // All object observers of an array share one list, so signals for other objects are dropped
    // here.
    if (!change || change->objectId != m_objectId)
        return;
    emit objectChanged(*change);
    if (m_callback)
        m_callback(m_userData, *change);
}

ArrayTransponder::ArrayTransponder(std::uint32_t arrayId, std::uint32_t dbId)
    : m_dbId(dbId),
      m_arrayId(arrayId),
      m_callback(nullptr),
      m_userData(nullptr)
{
    static const int registered =
        qRegisterMetaType<Archive::ArrayChangeSignal>("Archive::ArrayChangeSignal");
    Q_UNUSED(registered);
    Transponder::connect(observedArray(m_dbId, m_arrayId)->arrayObservers());
}

ArrayTransponder::~ArrayTransponder()
{
    Transponder::disconnect();
}

void ArrayTransponder::setCallback(Callback callback, void *userData)
{
    m_callback = callback;
    m_userData = userData;
}

void ArrayTransponder::test(const Transponder::Signal &signal)
{
    const auto *change = dynamic_cast<const ArrayChangeSignal *>(&signal);
    if (!change)
        return;
    emit arrayChanged(*change);
    if (m_callback)
        m_callback(m_userData, *change);
}

} // namespace Archive
