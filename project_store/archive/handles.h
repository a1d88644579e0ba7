#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "frelm_core/object_base.h"

class InStream;
class OutStream;

namespace Archive {

// Shared handle of a stored object: the object with its shared count, the version
// (sequence number) of the object in its slot and the commit time of that version.
//
// A handle is null, holds an object, or is the removal marker: the pending version of an
// object that the calling thread's transaction removed. The marker is a real sentinel
// object owned by nobody, so it can be copied and released like any handle but is never
// mistaken for an object.
class PointerBase
{
public:
    // Deleter of the removal marker's count: the sentinel is never destroyed.
    struct CustomDeleter
    {
        void operator()(ObjectBase *) const {}
    };

    PointerBase() noexcept : m_seq(0), m_time(0) {}
    // Takes ownership of a newly created object.
    explicit PointerBase(ObjectBase *object, std::uint32_t seq = 0, std::uint32_t time = 0)
        : m_object(object),
          m_seq(seq),
          m_time(time)
    {}

    static PointerBase removalMarker(std::uint32_t seq = 0, std::uint32_t time = 0);

    bool hasObject() const noexcept { return m_object && m_object.get() != sentinel(); }
    bool isRemovalMarker() const noexcept { return m_object.get() == sentinel() && m_object; }
    bool isNull() const noexcept { return !m_object; }
    explicit operator bool() const noexcept { return hasObject(); }

    // The object, or null for a null handle and for the removal marker.
    ObjectBase *object() const noexcept { return hasObject() ? m_object.get() : nullptr; }

    std::uint32_t getSequenceNum() const noexcept { return m_seq; }
    void setSequenceNum(std::uint32_t seq) noexcept { m_seq = seq; }
    std::uint32_t getTime() const noexcept { return m_time; }
    void setTime(std::uint32_t time) noexcept { m_time = time; }

    // Object id of the held object, 0xFFFFFFFF without one.
    std::uint32_t objectId() const noexcept
    {
        return hasObject() ? m_object->getObjectId() : ObjectBase::InvalidId;
    }

    long useCount() const noexcept { return m_object.use_count(); }
    // Drops the object (and its count) but keeps the sequence number and time.
    void releaseObject() noexcept { m_object.reset(); }

    // Two handles of the same object and version.
    bool sameAs(const PointerBase &other) const noexcept
    {
        return m_object == other.m_object && m_seq == other.m_seq && m_time == other.m_time;
    }

    static ObjectBase *sentinel() noexcept;

protected:
    // The down-cast rule: an object of the wanted class (checked by the test) is shared,
    // the removal marker passes through, anything else becomes null; the sequence number
    // and time are always taken over.
    template <class T>
    static PointerBase castFrom(const PointerBase &source)
    {
        PointerBase result;
        result.m_seq = source.m_seq;
        result.m_time = source.m_time;
        if (source.hasObject()) {
            if (std::is_same<T, ObjectBase>::value
                || dynamic_cast<const T *>(source.m_object.get()) != nullptr)
                result.m_object = source.m_object;
        } else if (source.isRemovalMarker()) {
            result.m_object = source.m_object;
        }
        return result;
    }

    std::shared_ptr<ObjectBase> m_object;
    std::uint32_t m_seq;
    std::uint32_t m_time;
};

// Read-only typed handle. Made from any handle by the down-cast rule; null (keeping the
// source's sequence number and time) when the object is of another class.
template <class T>
class ConstObjectPtr : public PointerBase
{
public:
    ConstObjectPtr() noexcept = default;
    explicit ConstObjectPtr(T *object, std::uint32_t seq = 0, std::uint32_t time = 0)
        : PointerBase(object, seq, time)
    {}
    ConstObjectPtr(const PointerBase &other) : PointerBase(castFrom<T>(other)) {}
    ConstObjectPtr &operator=(const PointerBase &other)
    {
        PointerBase::operator=(castFrom<T>(other));
        return *this;
    }

    const T *get() const noexcept { return static_cast<const T *>(object()); }
    const T *operator->() const noexcept { return get(); }
    const T &operator*() const noexcept { return *get(); }
};

// Modifiable typed handle: what the transaction operations hand out (copy-on-write clones
// and objects being added).
template <class T>
class ObjectPtr : public PointerBase
{
public:
    ObjectPtr() noexcept = default;
    explicit ObjectPtr(T *object, std::uint32_t seq = 0, std::uint32_t time = 0)
        : PointerBase(object, seq, time)
    {}
    ObjectPtr(const PointerBase &other) : PointerBase(castFrom<T>(other)) {}
    ObjectPtr &operator=(const PointerBase &other)
    {
        PointerBase::operator=(castFrom<T>(other));
        return *this;
    }

    T *get() const noexcept { return static_cast<T *>(object()); }
    T *operator->() const noexcept { return get(); }
    T &operator*() const noexcept { return *get(); }
};

// Storable address of an object. A plain value; streamed as array id, object id,
// database id with no frame of its own.
class ObjectTag
{
public:
    ObjectTag() : dbId(0xFFFFFFFFu), arrayId(0xFFFFFFFFu), objectId(0xFFFFFFFFu) {}
    ObjectTag(std::uint32_t db, std::uint32_t array, std::uint32_t object)
        : dbId(db),
          arrayId(array),
          objectId(object)
    {}

    void load(InStream &in);
    void save(OutStream &out) const;

    static std::uint32_t _getClassTag() { return 55; }
    std::uint32_t getInstanceTag() const { return 55; }

    bool operator==(const ObjectTag &o) const
    {
        return dbId == o.dbId && arrayId == o.arrayId && objectId == o.objectId;
    }
    bool operator!=(const ObjectTag &o) const { return !(*this == o); }

    std::uint32_t dbId;
    std::uint32_t arrayId;
    std::uint32_t objectId;
};

ObjectTag *_stream_createObjectTag();
ObjectBase *_stream_createObjectBase();

constexpr std::uint32_t TAG_ArchiveDatabase = 50;
constexpr std::uint32_t TAG_ArchiveArray = 51;
constexpr std::uint32_t TAG_ArchiveObject = 52;
constexpr std::uint32_t TAG_ArchiveFileObjectPtr = 54;

} // namespace Archive
