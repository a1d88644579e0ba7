#pragma once

#include <cstdint>
#include <vector>

#include <QStringList>

#include "project_store/schema/class_tags.h"

/*
 * Registration of the stored classes of the version-2 model.
 *
 * Every class of the class tag table (class_tags.h) is registered with the TagRegistry under
 * its tag and name before main runs, so that stored objects and polymorphic members can be
 * re-created from their tags. Each library registers the classes it defines:
 *
 *  1. One source file of the library holds all of its registrations, in the order of the
 *     class tag table, using the tag constants:
 *
 *         REGISTER_STREAM_CLASS(Universe, Universe, "Universe")       // tag 189
 *         REGISTER_STREAM_CLASS(Universe_Output, Universe::Output, "Universe") // 190
 *         ...
 *         QUORVEL_REGISTRATION_ANCHOR(model)
 *
 *     Several nested records share the name of their enclosing class; a lookup by name gives
 *     the first registration under it, which is why the order within the file matters.
 *
 *  2. The library's CMakeLists.txt calls, after creating the library,
 *
 *         qm_keep_registrations(model)
 *
 *     (defined in project_store/CMakeLists.txt). The linker takes an object file out of a
 *     static library only when something refers to one of its symbols, and a registration
 *     object is referred to by nobody: without this the registrations of classes that a
 *     program never names (but whose objects are in its files) would silently be dropped.
 *     qm_keep_registrations makes every program that links the library, directly or through
 *     another library, refer to the anchor symbol, so the registration file is always linked.
 *
 *  3. A start-up test of the library checks its classes with registrationProblems().
 */
#define QUORVEL_REGISTRATION_ANCHOR(library)                                                       \
    extern "C" void quorvel_registration_anchor_##library() {}

namespace Quorvel {

// Checks that each tag is registered as the class tag table says: under its name, with a
// factory exactly when the class has one, that factory making an object whose
// getInstanceTag is the tag, and a lookup by the name giving the first row of that name.
// Returns one line per problem; empty when all is well.
QStringList registrationProblems(const std::vector<std::uint32_t> &tags);

// The tags of the table rows of one subsystem (3 to 7).
std::vector<std::uint32_t> tagsOfSubsystem(int subsystem);

// Every tag of the table.
std::vector<std::uint32_t> allClassTags();

} // namespace Quorvel
