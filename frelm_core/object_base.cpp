/*
 * Out-of-line bodies of ObjectBase's virtual members; getInstanceTag forwards to the static,
 * non-virtual _getClassTag.
 */
#include "frelm_core/object_base.h"

namespace Archive {

void ObjectBase::load(InStream &) {}

void ObjectBase::save(OutStream &) const {}

std::uint32_t ObjectBase::getInstanceTag() const
{
    return _getClassTag();
}

ObjectBase::~ObjectBase() = default;

ObjectBase *ObjectBase::clone() const
{
    return nullptr;
}

} // namespace Archive
