#pragma once

#include <cstdint>

#include <QList>
#include <QString>
#include <QUuid>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/archive/handles.h"

class InStream;
class OutStream;

// A folder of the user's tree of stored objects (array 28). Folders 0-2 are the roots of
// media clips, custom presets and scenes.
class ObjectFolder : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(179)

public:
    static constexpr std::uint32_t ArrayId = 28;
    static constexpr std::uint32_t NoFolder = 0xFFFFFFFFu;

    ObjectFolder() = default;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // A tag already listed keeps its place and its index is returned; a new tag goes in at
    // the index clamped to the list's length (0xFFFFFFFF appends).
    int addObject(const Archive::ObjectTag &tag, std::uint32_t index);
    int removeObject(const Archive::ObjectTag &tag); // former index, -1 when absent
    int indexOfObject(const Archive::ObjectTag &tag) const;

    int addFolder(std::uint32_t folderId, std::uint32_t index);
    int removeFolder(std::uint32_t folderId);
    int indexOfFolder(std::uint32_t folderId) const;

    // Follows the parents of a folder in database 0 from its parent upwards. A folder is
    // not its own ancestor; a missing folder ends the walk, and so does a parent chain that
    // loops back on itself.
    static bool isAncestorOf(std::uint32_t ancestorId, std::uint32_t folderId);

    QString name;
    QList<Archive::ObjectTag> objects;
    std::uint32_t parent = NoFolder;
    QList<std::uint32_t> folders;
};

// A media file used by the project (array 7).
class MediaClip : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(180)

public:
    static constexpr std::uint32_t ArrayId = 7;

    MediaClip() = default;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // Stores the text with every line feed as a blank; clips and slots alike.
    void setName(const QString &text);

    QString name;
    std::uint32_t number = 0;
    QUuid resource; // resource key of the file (media clip resource)
    QString path;   // the file's path as last known
};
