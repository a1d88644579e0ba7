#pragma once

#include <cstdint>

class InStream;
class OutStream;

namespace Archive {

// Base of every persisted object of the version-2 model. The tag registry's factories
// hand out objects of this type and the stream layout helpers use load, save,
// getInstanceTag and the virtual destructor; the object store adds the object id.
//
// The base itself is usable as a bare object: load and save do nothing, its tag is 52
// and clone gives null. Every class stored in an array overrides clone.
class ObjectBase
{
public:
    static constexpr std::uint32_t InvalidId = 0xFFFFFFFFu;

    ObjectBase() = default;
    // A copy is a new object that has not been added anywhere yet.
    ObjectBase(const ObjectBase &) : m_objectId(InvalidId) {}
    // Assignment copies contents, never the identity of the target.
    ObjectBase &operator=(const ObjectBase &) { return *this; }

    virtual void load(InStream &in);
    virtual void save(OutStream &out) const;
    virtual std::uint32_t getInstanceTag() const;
    virtual ~ObjectBase();
    virtual ObjectBase *clone() const;

    static std::uint32_t _getClassTag() { return 52; }

    std::uint32_t getObjectId() const { return m_objectId; }
    void setObjectId(std::uint32_t id) { m_objectId = id; }

private:
    std::uint32_t m_objectId = InvalidId;
};

} // namespace Archive
