/*
 * Registers the store's four stored classes with the TagRegistry through static RegObject
 * instances built before main, and provides checks that compare the registry with the class tag
 * table. registrationProblems looks up each given tag in three places: the table, the registry's
 * map by tag and its map by name. It writes one line per mismatch it finds. tagsOfSubsystem and
 * allClassTags build the tag lists it is given. Two classes that other code reads in place get
 * small factories here: a record wrapping a default MIDI message and a boxed empty directory base.
 */
#include "project_store/schema/class_registration.h"

#include <cstring>
#include <memory>

#include "frelm_core/midi.h"
#include "frelm_core/object_base.h"
#include "frelm_core/stream.h"
#include "frelm_core/tag_registry.h"
#include "project_store/archive/directory.h"
#include "project_store/archive/value_record_box.h"

namespace Quorvel {

QStringList registrationProblems(const std::vector<std::uint32_t> &tags)
{
    QStringList problems;
    // Taken by reference once; every later check reads the registration for the tag through this
    // map.
    const TagRegistry::IdMap &byTag = TagRegistry::idLookup();
    for (const std::uint32_t tag : tags) {
        const ClassTagRow *row = findClassTagRow(tag);
        // Without a row there is no name, class or factory flag to compare against, so the tag
        // gets a single line and its other checks are skipped.
        if (!row) {
            problems << QStringLiteral("Tag %1 is not in the class tag table").arg(tag);
            continue;
        }
        const auto registered = byTag.find(tag);
        if (registered == byTag.end()) {
            problems << QStringLiteral("%1 is not registered under tag %2")
                            .arg(QLatin1String(row->className))
                            .arg(tag);
            continue;
        }
        // The row's name is turned into a QString once; it is used both for the equality check and
        // as the key of the name lookup below.
        const QString name = QLatin1String(row->name);
        if (registered->second.name != name) {
            problems << QStringLiteral("Tag %1 is registered as \"%2\", not \"%3\"")
                            .arg(tag)
                            .arg(registered->second.name, name);
        }
        // A mismatch in either direction is one problem: no factory for a class the table says has
        // one, or a factory for an abstract class. A factory is called only when the registry and
        // the row both say it exists.
        if ((registered->second.factory != nullptr) != row->hasFactory) {
            problems << QStringLiteral("Tag %1 (%2) %3")
                            .arg(tag)
                            .arg(QLatin1String(row->className))
                            .arg(row->hasFactory ? QStringLiteral("has no factory")
                                                 : QStringLiteral("is abstract but has a factory"));
        } else if (registered->second.factory) {
            // The object is owned here and deleted at the end of this branch; it is made only to
            // read its tag.
            std::unique_ptr<Archive::ObjectBase> made(registered->second.factory());
            if (!made) {
                problems << QStringLiteral("The factory of tag %1 made nothing").arg(tag);
            } else if (made->getInstanceTag() != tag) {
                problems << QStringLiteral("The factory of tag %1 made an object of tag %2")
                                .arg(tag)
                                .arg(made->getInstanceTag());
            }
        }
        // A lookup by name answers with the first row of that name.
        for (std::size_t i = 0; i < classTagRowCount(); ++i) {
            const ClassTagRow &first = classTagRows()[i];
            // The loop always stops, at the latest on this tag's own row, because that row has
            // this name. For a nested record sharing its enclosing class's name (say 190 after
            // 189, both named Universe), the row it stops on is the earlier one.
            if (std::strcmp(first.name, row->name) != 0)
                continue;
            const auto byName = TagRegistry::stringLookup().find(name);
            // No line is written when the first row's tag has no registration or the name finds
            // nothing; only a name lookup that reaches a different tag counts.
            if (byTag.count(first.tag) && byName != TagRegistry::stringLookup().end()
                && byName->second.tag != first.tag) {
                problems << QStringLiteral("The name \"%1\" finds tag %2, not %3")
                                .arg(name)
                                .arg(byName->second.tag)
                                .arg(first.tag);
            }
            break;
        }
    }
    return problems;
}

// Filters the table by its subsystem column, keeping table order.
std::vector<std::uint32_t> tagsOfSubsystem(int subsystem)
{
    std::vector<std::uint32_t> tags;
    for (std::size_t i = 0; i < classTagRowCount(); ++i) {
        if (classTagRows()[i].subsystem == subsystem)
            tags.push_back(classTagRows()[i].tag);
    }
    return tags;
}

std::vector<std::uint32_t> allClassTags()
{
    std::vector<std::uint32_t> tags;
    for (std::size_t i = 0; i < classTagRowCount(); ++i)
        tags.push_back(classTagRows()[i].tag);
    return tags;
}

} // namespace Quorvel

namespace {

// The core library's MIDI message is a value record that triggers and panel controls read in
// place; the registry still knows its tag with a factory, which makes one of these: a
// default message that loads, saves and answers the tag like the message itself.
class MidiMessageRecord : public Archive::ObjectBase
{
public:
    // Answers the message's own class tag, so the factory check in registrationProblems sees the
    // tag this record is registered under.
    std::uint32_t getInstanceTag() const override { return MidiMessage::_getClassTag(); }
    void load(InStream &in) override { message.load(in); }
    void save(OutStream &out) const override { message.save(out); }
    // Copies the whole record, its message included.
    Archive::ObjectBase *clone() const override { return new MidiMessageRecord(*this); }

    MidiMessage message;
};

Archive::ObjectBase *makeMidiMessageRecord()
{
    return new MidiMessageRecord;
}

// A directory's maps are read in place by the directory objects; the registry makes an empty
// one boxed.
Archive::ObjectBase *makeDirectoryBaseRecord()
{
    // The unique_ptr hands the newly made directory base to the box.
    return new Archive::ValueRecordBox<DirectoryBase>(
        std::unique_ptr<DirectoryBase>(_stream_createDirectoryBase()));
}

} // namespace

// The classes the store registers, in table order: the core's MIDI message, then the store's
// own.
static RegObject _MidiMessageRegObject(Quorvel::Tag::MidiMessage, QStringLiteral("MidiMessage"),
                                       &makeMidiMessageRecord);
// Unlike the other three registrations, this tag comes from the class itself rather than from a
// constant of the tag table.
static RegObject _DirectoryBaseRegObject(DirectoryBase::_getClassTag(),
                                         QStringLiteral("DirectoryBase"), &makeDirectoryBaseRecord);
static RegObject _TriggerDirectoryRegObject(Quorvel::Tag::TriggerDirectory,
                                            QStringLiteral("TriggerDirectory"),
                                            &_stream_createTriggerDirectory);
static RegObject _DaliSceneDirectoryRegObject(Quorvel::Tag::DaliSceneDirectory,
                                              QStringLiteral("DaliSceneDirectory"),
                                              &_stream_createDaliSceneDirectory);

// Defines the extern "C" function that qm_keep_registrations makes linking programs refer to,
// which pulls this object file and its static registrations into the link.
QUORVEL_REGISTRATION_ANCHOR(project_store)
