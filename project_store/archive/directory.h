#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "frelm_core/object_base.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"
#include "project_store/archive/transponders.h"

class InStream;
class OutStream;
class Trigger;
class DaliScene;

// A user-facing number such as 1, 2 or 2.5.
typedef double decimal;

// Number directory of the objects of one array: number to object id and back. The two maps
// are inverse to each other; +infinity stands for "no number".
class DirectoryBase
{
public:
    DirectoryBase() = default;
    virtual ~DirectoryBase();

    static constexpr decimal noNumber() { return std::numeric_limits<decimal>::infinity(); }

    // The object id with exactly this number, or 0xFFFFFFFF.
    std::uint32_t getId(decimal number) const;

    const std::map<decimal, std::uint32_t> &numberToId() const { return m_numberToId; }
    const std::map<std::uint32_t, decimal> &idToNumber() const { return m_idToNumber; }

    void load(InStream &in);
    void save(OutStream &out) const;

    static std::uint32_t _getClassTag() { return 53; }

protected:
    // The lowest whole number 1, 2, 3, ... that no object has.
    decimal lowestFreeWholeNumber() const;
    void record(decimal number, std::uint32_t id);

    std::map<decimal, std::uint32_t> m_numberToId;
    std::map<std::uint32_t, decimal> m_idToNumber;
};

DirectoryBase *_stream_createDirectoryBase();

// The directory of the objects of class T in array ArrayId.
template <class T, std::uint32_t ArrayId>
class Directory : public DirectoryBase
{
public:
    // Adds the object to the array (inside the calling thread's transaction) and records it
    // under the number; +infinity (or a number that is not a number) takes the lowest free
    // whole number. Returns the number used; id is the wanted id in and the object's id
    // out. A number already used throws error 28 before anything is added.
    decimal addWithNumber(decimal number, const Archive::PointerBase &object, std::uint32_t &id,
                          std::uint32_t dbId = 0)
    {
        if (m_numberToId.count(number))
            throw Archive::archive_exception(Archive::DirectoryNumberAlreadyUsed, 0xFFFFFFFFu,
                                             ArrayId, resolvedDbId(dbId));
        if (std::isnan(number) || number == noNumber())
            number = lowestFreeWholeNumber();
        Archive::addObject(ArrayId, id, Archive::ObjectPtr<Archive::ObjectBase>(object), dbId);
        record(number, id);
        return number;
    }
    // The name under which the converters add their objects.
    decimal add(decimal number, const Archive::PointerBase &object, std::uint32_t &id,
                std::uint32_t dbId = 0)
    {
        return addWithNumber(number, object, id, dbId);
    }

    // Removes the object with this number from the array (inside the calling thread's
    // transaction) and from the directory. A number that no object has throws error 31.
    void removeWithNumber(decimal number, std::uint32_t dbId = 0)
    {
        auto found = m_numberToId.find(number);
        if (found == m_numberToId.end())
            throw Archive::archive_exception(Archive::DirectoryNumberNotUsed, 0xFFFFFFFFu, ArrayId,
                                             resolvedDbId(dbId));
        const std::uint32_t id = found->second;
        const Archive::ConstObjectPtr<Archive::ObjectBase> object =
            Archive::getFromContext(ArrayId, id, dbId);
        if (object.hasObject())
            Archive::removeObject(ArrayId, object, dbId);
        m_numberToId.erase(found);
        m_idToNumber.erase(id);
    }

    static constexpr std::uint32_t arrayId() { return ArrayId; }

private:
    static std::uint32_t resolvedDbId(std::uint32_t dbId)
    {
        return dbId == 0 ? Archive::getCurrentDatabase() : dbId;
    }
};

// The class tag of each stored directory; the two of the project are below.
template <class T, std::uint32_t ArrayId>
struct DirectoryClassTag;

template <>
struct DirectoryClassTag<Trigger, 16u>
{
    static constexpr std::uint32_t value = 170;
};
template <>
struct DirectoryClassTag<DaliScene, 13u>
{
    static constexpr std::uint32_t value = 201;
};

// A directory stored as an archive object, so that its numbering is committed, saved and
// restored with the objects it numbers.
template <class T, std::uint32_t ArrayId>
class ArchiveDirectory : public Archive::ObjectBase, public Directory<T, ArrayId>
{
public:
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    std::uint32_t getInstanceTag() const override { return _getClassTag(); }
    Archive::ObjectBase *clone() const override { return new ArchiveDirectory(*this); }

    static std::uint32_t _getClassTag() { return DirectoryClassTag<T, ArrayId>::value; }
};

// The stored body: the (empty) object base framed by tag 52, then the maps framed by 53.
void loadArchiveDirectory(InStream &in, DirectoryBase &directory);
void saveArchiveDirectory(OutStream &out, const DirectoryBase &directory);

template <class T, std::uint32_t ArrayId>
void ArchiveDirectory<T, ArrayId>::load(InStream &in)
{
    loadArchiveDirectory(in, *this);
}

template <class T, std::uint32_t ArrayId>
void ArchiveDirectory<T, ArrayId>::save(OutStream &out) const
{
    saveArchiveDirectory(out, *this);
}

typedef ArchiveDirectory<Trigger, 16u> TriggerDirectory;
typedef ArchiveDirectory<DaliScene, 13u> DaliSceneDirectory;

Archive::ObjectBase *_stream_createTriggerDirectory();
Archive::ObjectBase *_stream_createDaliSceneDirectory();

// Observes one directory object and reports every object whose number changed.
class DirectoryTransponderBase : public Archive::ObjectTransponder
{
    Q_OBJECT
public:
    using Archive::ObjectTransponder::ObjectTransponder;

    // Emits objectChanged (array, object, new number, old number) once per object whose
    // number differs, in ascending object id order; +infinity where it had or has none.
    void checkChanges(std::uint32_t arrayId, const DirectoryBase &oldDirectory,
                      const DirectoryBase &newDirectory);

signals:
    void objectChanged(std::uint32_t arrId, std::uint32_t objId, decimal newNum, decimal oldNum);
};
