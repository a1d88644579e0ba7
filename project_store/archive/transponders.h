#pragma once

#include <cstdint>

#include <QMetaType>
#include <QObject>

#include "frelm_core/transponder.h"
#include "project_store/archive/array.h"

namespace Archive {

// One changed object of a commit, sent to the object observers of its array.
class ObjectChangeSignal : public Transponder::Signal
{
public:
    ObjectChangeSignal() : dbId(0xFFFFFFFFu), arrayId(0xFFFFFFFFu), objectId(0xFFFFFFFFu) {}
    ObjectChangeSignal(std::uint32_t db, std::uint32_t array, std::uint32_t object,
                       const PointerBase &newH, const PointerBase &oldH)
        : dbId(db),
          arrayId(array),
          objectId(object),
          newHandle(newH),
          oldHandle(oldH)
    {}

    std::uint32_t dbId;
    std::uint32_t arrayId;
    std::uint32_t objectId;
    PointerBase newHandle;
    PointerBase oldHandle;
};

// All changes of one array in one commit, sent to its array observers after the object
// signals.
class ArrayChangeSignal : public Transponder::Signal
{
public:
    ArrayChangeSignal() : dbId(0xFFFFFFFFu), arrayId(0xFFFFFFFFu) {}
    ArrayChangeSignal(std::uint32_t db, std::uint32_t array, const ArrayChangeSet &set)
        : dbId(db),
          arrayId(array),
          changes(set)
    {}

    std::uint32_t dbId;
    std::uint32_t arrayId;
    ArrayChangeSet changes;
};

// Folds later changes into accumulated ones: each id spans from its first old handle to
// its last new handle.
void mergeArrayChanges(ArrayChangeSet &accumulated, const ArrayChangeSet &later);

// Watches one object of one array. Database id 0 means the current database at
// construction; the actual id is kept.
class ObjectTransponder : public QObject, public Transponder
{
    Q_OBJECT
public:
    typedef void (*Callback)(void *userData, const ObjectChangeSignal &signal);

    ObjectTransponder(std::uint32_t arrayId, std::uint32_t objectId, std::uint32_t dbId = 0);
    ~ObjectTransponder() override;

    void setCallback(Callback callback, void *userData);

    std::uint32_t getDbId() const { return m_dbId; }
    std::uint32_t getArrayId() const { return m_arrayId; }
    std::uint32_t getObjectId() const { return m_objectId; }

    void test(const Transponder::Signal &signal) override;

signals:
    void objectChanged(const Archive::ObjectChangeSignal &signal);

private:
    std::uint32_t m_dbId;
    std::uint32_t m_arrayId;
    std::uint32_t m_objectId;
    Callback m_callback;
    void *m_userData;
};

// Watches one array.
class ArrayTransponder : public QObject, public Transponder
{
    Q_OBJECT
public:
    typedef void (*Callback)(void *userData, const ArrayChangeSignal &signal);

    explicit ArrayTransponder(std::uint32_t arrayId, std::uint32_t dbId = 0);
    ~ArrayTransponder() override;

    void setCallback(Callback callback, void *userData);

    std::uint32_t getDbId() const { return m_dbId; }
    std::uint32_t getArrayId() const { return m_arrayId; }

    void test(const Transponder::Signal &signal) override;

signals:
    void arrayChanged(const Archive::ArrayChangeSignal &signal);

private:
    std::uint32_t m_dbId;
    std::uint32_t m_arrayId;
    Callback m_callback;
    void *m_userData;
};

} // namespace Archive

Q_DECLARE_METATYPE(Archive::ObjectChangeSignal)
Q_DECLARE_METATYPE(Archive::ArrayChangeSignal)
