/*
 * Connects a project's resource registry to the resource references held in its database.
 * Activating a project indexes the embedded resources in the working folder, then the used
 * resources, then counts the uses. indexUsedResources refills changedResources and reloadKeys, and
 * reloadChangedResources reads reloadKeys, so indexing must come first. Extraction copies embedded
 * files into a folder and points each reference at its copy.
 */
#include "model/project_resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frelm_core/file_system.h"
#include "model/resource_references.h"

namespace ProjectResources {

namespace {

// Where one embedded resource ends up in the target folder: a copy under a name unique there
// (the stored file's name when the record has a path, the embedded name otherwise), or a file
// of the embedded name already there. Empty when there is nothing to copy or the copy failed.
QString extractOne(const ProjectResourceManager &registry, const QUuid &key,
                   const QString &storedPath, const QString &targetFolder)
{
    // A null key never matches an entry, so it is skipped before the lookup.
    const ResourceEntry *entry = key.isNull() ? nullptr : registry.findEntry(key);
    if (!entry || !(entry->typeMask & EmbeddedResource))
        return QString();

    QString fileName;
    if (!storedPath.isEmpty()) {
        const QFileInfo stored(storedPath);
        // A unique name keeps the copy from overwriting a file already there. QFileInfo splits
        // "a.tar.gz" into the base "a" and the suffix "tar.gz".
        fileName =
            Frelm::createUniqueFileName(stored.baseName(), stored.completeSuffix(), targetFolder);
    } else {
        fileName = ProjectResourceManager::embeddedFileName(*entry);
        const QFileInfo existing(QDir(targetFolder).filePath(fileName));
        // Without a stored path, an existing file with the embedded name is reused rather than
        // copied again.
        if (existing.exists())
            return existing.absoluteFilePath();
    }
    // The relative path is preferred when the entry has one.
    const QString source =
        entry->relativePath.isEmpty() ? entry->absolutePath : entry->relativePath;
    const QString target = QDir(targetFolder).absoluteFilePath(fileName);
    // QFile::copy fails when the target exists; an empty result then leaves the reference
    // unchanged.
    return QFile::copy(source, target) ? target : QString();
}

} // namespace

void activateProject(ProjectResourceManager &registry, ProgressHandler *)
{
    registry.indexEmbeddedResources(registry.workingFolder);
    indexUsedResources(registry, 0);
    Quorvel::countResourceUses(registry, 0);
}

void indexUsedResources(ProjectResourceManager &registry, std::uint32_t databaseId)
{
    // Both collections are cleared first, so keys from an earlier index do not linger.
    registry.changedResources.clear();
    registry.reloadKeys.clear();
    for (const Quorvel::ResourceReference &ref :
         Quorvel::indexUsedResources(registry, databaseId)) {
        registry.changedResources.push_back({ref.name, ref.key, ref.path, std::uint8_t(ref.type)});
        registry.reloadKeys.insert(ref.key);
    }
}

bool reloadChangedResources(ProjectResourceManager &registry, std::uint32_t databaseId)
{
    return Quorvel::reloadChangedResources(registry, registry.reloadKeys, databaseId);
}

void extractResourcesFromWorkingFolder(ProjectResourceManager &registry, ResourceTypes types,
                                       const QString &targetFolder)
{
    // If the folder is missing and cannot be created, nothing is extracted.
    if (!QDir(targetFolder).exists() && !QDir().mkpath(targetFolder))
        return;
    for (const Quorvel::ResourceReference &ref : Quorvel::collectResourceReferences(0, false)) {
        if (!(types & ResourceType(ref.type)))
            continue;
        const QString path = extractOne(registry, ref.key, ref.path, targetFolder);
        // A reference is rewritten only when extraction produced a path.
        if (!path.isEmpty())
            Quorvel::writeResourceReference(ref, ref.key, path, 0);
    }
}

void validateProject(const QString &folder, std::uint32_t databaseId, std::uint16_t archiveVersion)
{
    Quorvel::validateLegacyProject(folder, databaseId, archiveVersion);
}

} // namespace ProjectResources
