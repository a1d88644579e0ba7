// Registration of the programming classes of this library with the tag registry, in the
// order of the class tag table (several nested records share the name of their enclosing
// class, and a lookup by name answers with the first registration under it).

#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_registration.h"

QUORVEL_REGISTRATION_ANCHOR(programming)
