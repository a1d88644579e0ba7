/*
 * Keeps a folder's object tags, its sub-folder ids and its parent id, streams them, and answers
 * ancestry by walking parent links through the archive. The add and remove methods share
 * insertOnce and removeOnce. These keep each entry at most once and return its position; a remove
 * of an absent entry returns -1. MediaClip streams a clip, reading the fields of older versions
 * and then dropping them or parking them for the upgrade.
 */
#include "model/object_folder.h"

#include <set>

#include "frelm_core/record_names.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "model/legacy_tables.h"
#include "project_store/archive/database.h"

namespace {

template <class T>
int insertOnce(QList<T> &list, const T &value, std::uint32_t index)
{
    const int found = list.indexOf(value);
    if (found >= 0)
        return found;
    // An index at or past the end appends: with 3 entries, index 7 inserts at 3 and returns 3. An
    // entry that is already present stays where it is, and its old position is returned.
    const int at =
        index >= static_cast<std::uint32_t>(list.size()) ? list.size() : static_cast<int>(index);
    list.insert(at, value);
    return at;
}

template <class T>
int removeOnce(QList<T> &list, const T &value)
{
    const int found = list.indexOf(value);
    if (found >= 0)
        list.removeAt(found);
    return found;
}

} // namespace

void ObjectFolder::load(InStream &in)
{
    in >> name;
    QList<Archive::ObjectTag> readObjects;
    in >> readObjects;
    // load appends rather than replaces, so it relies on a folder whose lists start empty.
    objects.append(readObjects);
    in >> parent;
    QList<std::uint32_t> readFolders;
    in >> readFolders;
    folders.append(readFolders);
}

void ObjectFolder::save(OutStream &out) const
{
    out << name << objects << parent;
    // The folder ids are plain numbers: the list frame goes on the line of its values.
    out.writeStartTag(TAG_QList, false);
    out << static_cast<unsigned int>(folders.size());
    for (const std::uint32_t id : folders)
        out << id;
    out.writeEndTag(TAG_QList);
}

Archive::ObjectBase *ObjectFolder::clone() const
{
    return new ObjectFolder(*this);
}

int ObjectFolder::addObject(const Archive::ObjectTag &tag, std::uint32_t index)
{
    return insertOnce(objects, tag, index);
}

int ObjectFolder::removeObject(const Archive::ObjectTag &tag)
{
    return removeOnce(objects, tag);
}

int ObjectFolder::indexOfObject(const Archive::ObjectTag &tag) const
{
    return objects.indexOf(tag);
}

int ObjectFolder::addFolder(std::uint32_t folderId, std::uint32_t index)
{
    return insertOnce(folders, folderId, index);
}

int ObjectFolder::removeFolder(std::uint32_t folderId)
{
    return removeOnce(folders, folderId);
}

int ObjectFolder::indexOfFolder(std::uint32_t folderId) const
{
    return folders.indexOf(folderId);
}

bool ObjectFolder::isAncestorOf(std::uint32_t ancestorId, std::uint32_t folderId)
{
    // The walk starts from folderId's parent, so a folder is never its own ancestor. An unknown
    // folderId answers false.
    Archive::ConstObjectPtr<ObjectFolder> folder = Archive::get(ArrayId, folderId, 0);
    if (!folder.hasObject())
        return false;
    // A damaged project may hold a parent chain that loops; each folder is visited once.
    std::set<std::uint32_t> visited{folderId};
    std::uint32_t current = folder->parent;
    while (current != NoFolder) {
        if (current == ancestorId)
            return true;
        if (!visited.insert(current).second)
            return false;
        folder = Archive::get(ArrayId, current, 0);
        if (!folder.hasObject())
            return false;
        current = folder->parent;
    }
    return false;
}

void MediaClip::load(InStream &in)
{
    in >> name >> number;
    // Up to version 14 a path is read and dropped. From 15 to 61 a resource key is parked by the
    // object id in out-of-band slot 0. Later versions store a uuid and a path.
    if (in.version <= 14) {
        QString discarded;
        in >> discarded;
    } else if (in.version <= 61) {
        std::uint32_t key = 0;
        in >> key;
        const QVariant objectId = in.getOOBData(0);
        // Resolved later by the upgrade of old projects.
        if (key != 0xFFFFFFFFu && objectId.isValid())
            Quorvel::legacyMediaClipResourceKeys[objectId.toUInt()] = key;
    } else {
        in >> resource >> path;
    }
    // Up to version 107 these fields follow: two doubles, then two u32 values from version 12 and
    // a string from version 100. They are read only to keep the stream in step.
    if (in.version <= 107) {
        // Playback settings that clips no longer carry.
        double d1 = 0, d2 = 0;
        in >> d1 >> d2;
        if (in.version >= 12) {
            std::uint32_t u1 = 0, u2 = 0;
            in >> u1 >> u2;
        }
        if (in.version >= 100) {
            QString s;
            in >> s;
        }
    }
}

void MediaClip::save(OutStream &out) const
{
    out << name << number << resource << path;
}

Archive::ObjectBase *MediaClip::clone() const
{
    return new MediaClip(*this);
}

void MediaClip::setName(const QString &text)
{
    name = singleLineName(text);
}
