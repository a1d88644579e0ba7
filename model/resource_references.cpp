/*
 * Walks the resource references held by a database's records and writes new keys back into them.
 * collectResourceReferences is the one reader: it lists the project-wide plan, every layout, every
 * media clip and every font record that implements FontResourceHolder, in that order.
 * countResourceUses, indexUsedResources and reloadChangedResources all work from its list.
 * writeResourceReference is the one writer, choosing the record type by the array a reference came
 * from. validateLegacyProject uses the same writer to replace the numeric keys of archives up to
 * version 61 with keys, first moving the project's own files into the resource folder.
 */
#include "model/resource_references.h"

#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "model/layout.h"
#include "model/legacy_tables.h"
#include "model/object_folder.h"
#include "model/project_records.h"
#include "project_store/archive/database.h"
#include "project_store/schema/project_schema.h"

namespace Quorvel {

namespace {

constexpr std::uint32_t MiscArray = 0;
constexpr std::uint32_t ProjectPropertiesId = 0;
constexpr std::uint32_t ResourceKeysId = 12;
constexpr std::uint32_t LayoutArray = 23;

// Every shown name goes through the ProjectResourceManager translation context, so these strings
// are translated together with that class's strings.
QString tr(const char *text)
{
    return QCoreApplication::translate("ProjectResourceManager", text);
}

// A layout without a name is shown by its number, for example "Layout 3".
QString layoutName(const Layout &layout)
{
    return layout.name.isEmpty() ? tr("Layout %1").arg(layout.number) : tr("%1").arg(layout.name);
}

} // namespace

FontResourceHolder::~FontResourceHolder() = default;

// Only the four arrays below hold references. Any other array id, a missing record, or a font
// record that is not a FontResourceHolder is left untouched and nothing is reported.
void writeResourceReference(const ResourceReference &ref, const QUuid &key, const QString &path,
                            std::uint32_t dbId)
{
    // getMod gives the modifiable copy in the calling thread's transaction, which is why callers
    // must be inside an edit transaction.
    Archive::PointerBase mod = Archive::getMod(ref.arrayId, ref.objectId, dbId);
    if (ref.arrayId == MiscArray) {
        Archive::ObjectPtr<ProjectProperties> properties(mod);
        if (properties.hasObject()) {
            properties->layoutProperties.backgroundImage = key;
            properties->layoutProperties.backgroundImagePath = path;
        }
    } else if (ref.arrayId == LayoutArray) {
        Archive::ObjectPtr<Layout> layout(mod);
        if (layout.hasObject()) {
            layout->layoutProperties.backgroundImage = key;
            layout->layoutProperties.backgroundImagePath = path;
        }
    } else if (ref.arrayId == MediaClip::ArrayId) {
        Archive::ObjectPtr<MediaClip> clip(mod);
        if (clip.hasObject()) {
            clip->resource = key;
            clip->path = path;
        }
    } else if (ref.arrayId == InterfaceFontArray) {
        if (auto *font = dynamic_cast<FontResourceHolder *>(mod.object()))
            font->setFontResource(key, path);
    }
}

QString resourceFolderName()
{
    return projectResourcesFolderName;
}

std::vector<ResourceReference> collectResourceReferences(std::uint32_t dbId, bool fromContext)
{
    std::vector<ResourceReference> refs;
    // The project-wide plan is optional. When it is absent the list starts with the layouts, and
    // indexUsedResources checks for that before it overwrites the first entry.
    Archive::ConstObjectPtr<ProjectProperties> properties =
        fromContext ? Archive::getFromContext(MiscArray, ProjectPropertiesId, dbId)
                    : Archive::get(MiscArray, ProjectPropertiesId, dbId);
    if (properties.hasObject()) {
        refs.push_back({MiscArray, ProjectPropertiesId, LayoutImageResourceType,
                        properties->layoutProperties.backgroundImage,
                        properties->layoutProperties.backgroundImagePath,
                        tr("Default layout background")});
    }
    auto layouts = fromContext ? Archive::getIteratorFromContext<Layout>(LayoutArray, dbId)
                               : Archive::getIterator<Layout>(LayoutArray, dbId);
    while (layouts.next()) {
        const Layout &layout = *layouts.current();
        refs.push_back({LayoutArray, layout.getObjectId(), LayoutImageResourceType,
                        layout.layoutProperties.backgroundImage,
                        layout.layoutProperties.backgroundImagePath, layoutName(layout)});
    }
    auto clips = fromContext ? Archive::getIteratorFromContext<MediaClip>(MediaClip::ArrayId, dbId)
                             : Archive::getIterator<MediaClip>(MediaClip::ArrayId, dbId);
    while (clips.next()) {
        const MediaClip &clip = *clips.current();
        refs.push_back({MediaClip::ArrayId, clip.getObjectId(), MediaClipResourceType,
                        clip.resource, clip.path, tr("%1").arg(clip.name)});
    }
    // The font records are read without a type and kept only when they implement
    // FontResourceHolder.
    auto fonts = fromContext ? Archive::getIteratorFromContext(InterfaceFontArray, dbId)
                             : Archive::getIterator(InterfaceFontArray, dbId);
    while (fonts.next()) {
        const auto *font = dynamic_cast<const FontResourceHolder *>(fonts.current().get());
        if (!font)
            continue;
        refs.push_back({InterfaceFontArray, fonts.current()->getObjectId(), FontResourceType,
                        font->getFontResourceKey(), font->getFontResourcePath(),
                        tr("Font %1").arg(font->getFontNumber())});
    }
    return refs;
}

void countResourceUses(ResourceRegistryAccess &registry, std::uint32_t dbId)
{
    // Two records that share a key count two uses of it.
    for (const ResourceReference &ref : collectResourceReferences(dbId, true))
        registry.modifyUsage(ref.key, ref.type, true);
}

std::vector<ResourceReference> indexUsedResources(ResourceRegistryAccess &registry,
                                                  std::uint32_t dbId)
{
    // The project-wide plan is read committed, the layouts and clips as the calling
    // thread's transaction sees them.
    std::vector<ResourceReference> refs = collectResourceReferences(dbId, true);
    // Without the project-wide plan the first entry is a layout, which must keep its own key. When
    // only the committed plan is missing, the transaction's values stay.
    if (!refs.empty() && refs.front().arrayId == MiscArray) {
        Archive::ConstObjectPtr<ProjectProperties> committed =
            Archive::get(MiscArray, ProjectPropertiesId, dbId);
        if (committed.hasObject()) {
            refs.front().key = committed->layoutProperties.backgroundImage;
            refs.front().path = committed->layoutProperties.backgroundImagePath;
        }
    }
    std::vector<ResourceReference> changed;
    for (const ResourceReference &ref : refs) {
        // Only the result 1 marks a changed file; every other result drops the reference from the
        // answer.
        if (registry.checkResource(ref.type, ref.key, ref.path) == 1)
            changed.push_back(ref);
    }
    return changed;
}

bool reloadChangedResources(ResourceRegistryAccess &registry, const std::set<QUuid> &reloadKeys,
                            std::uint32_t dbId)
{
    bool replaced = false;
    // addReloadedResource is called once for each matching reference, not once for each key, and
    // the old path is written back unchanged.
    for (const ResourceReference &ref : collectResourceReferences(dbId, true)) {
        if (!reloadKeys.count(ref.key))
            continue;
        const QUuid key = registry.addReloadedResource(ref.path, ref.type);
        writeResourceReference(ref, key, ref.path, dbId);
        replaced = true;
    }
    return replaced;
}

void validateLegacyProject(const QString &folder, std::uint32_t dbId, std::uint16_t archiveVersion)
{
    // Archives newer than version 61 already carry keys, so nothing is read, moved or cleared for
    // them.
    if (archiveVersion > 61)
        return;
    // The ResourceKeys record gives the numbers of each relative path and the stored path of each
    // number. Without it no reference is resolved, but the legacy tables are still emptied at the
    // end.
    Archive::ConstObjectPtr<ResourceKeys> resourceKeys =
        Archive::getFromContext(MiscArray, ResourceKeysId, dbId);
    const QString resourceFolder = folder + QLatin1Char('/') + resourceFolderName();
    // The resource folder is created even when there is nothing to move.
    QDir().mkpath(resourceFolder);

    // Old resource number -> (new key, stored relative path) of the files moved here.
    std::map<std::uint32_t, std::pair<QUuid, QString>> moved;
    if (resourceKeys.hasObject()) {
        // Files are looked up by their path relative to the working folder, for example
        // "layouts/plan.png". A file that no number names stays in its sub-folder.
        for (const char *sub : {"layouts", "media_clips"}) {
            const QString subName = QLatin1String(sub);
            const QDir dir(folder + QLatin1Char('/') + subName);
            if (!dir.exists())
                continue;
            for (const QFileInfo &file :
                 dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
                const QString relative = subName + QLatin1Char('/') + file.fileName();
                const std::set<std::uint32_t> numbers = resourceKeys->getResourceKeys(relative);
                if (numbers.empty())
                    continue;
                const QUuid key = QUuid::createUuid();
                // The new name keeps everything after the first dot, so "plan.tar.gz" becomes the
                // key's string followed by ".tar.gz".
                const QString target = resourceFolder + QLatin1Char('/') + key.toString()
                                       + QLatin1Char('.') + file.completeSuffix();
                if (!QFile::rename(file.absoluteFilePath(), target))
                    continue; // stays where it was, and so do the references to it
                // A number named by two files ends up with the file moved last.
                for (const std::uint32_t number : numbers)
                    moved[number] = {key, relative};
            }
        }
    }

    std::map<QString, QUuid> outsideKeys; // one new key per absolute path outside the project
    auto resolve = [&](std::uint32_t arrayId, std::uint32_t objectId, std::uint32_t type,
                       std::uint32_t number) {
        if (!resourceKeys.hasObject())
            return;
        ResourceReference ref{arrayId, objectId, type, QUuid(), QString(), QString()};
        auto found = moved.find(number);
        if (found != moved.end()) {
            // A moved file is recorded by its bare old file name, for example "plan.png" for
            // "layouts/plan.png", together with the key it was renamed to.
            writeResourceReference(ref, found->second.first,
                                   QFileInfo(found->second.second).fileName(), dbId);
            return;
        }
        const QString path = resourceKeys->getResourcePath(number);
        // A relative path that was not moved leaves its records as they were.
        if (QFileInfo(path).isRelative())
            return;
        // References to the same absolute path share one key. For example, two layouts pointing at
        // "/images/a.png" both get the key made for the first of them.
        auto key = outsideKeys.find(path);
        if (key == outsideKeys.end())
            key = outsideKeys.emplace(path, QUuid::createUuid()).first;
        writeResourceReference(ref, key->second, path, dbId);
    };
    // From the legacy layout table only layouts and the project-wide plan record are resolved.
    // Entries of any other array are skipped, but they are still cleared below.
    for (const auto &entry : legacyLayoutResourceKeys) {
        const std::uint32_t arrayId = entry.first.first;
        const std::uint32_t objectId = entry.first.second;
        if (arrayId == LayoutArray || (arrayId == MiscArray && objectId == ProjectPropertiesId))
            resolve(arrayId, objectId, LayoutImageResourceType, entry.second);
    }
    // The media clip table is keyed by object id alone, since all its entries are in MediaClip's
    // array.
    for (const auto &entry : legacyMediaClipResourceKeys)
        resolve(MediaClip::ArrayId, entry.first, MediaClipResourceType, entry.second);

    // The numeric-key record is removed and both tables are emptied whether or not every number
    // could be resolved.
    if (resourceKeys.hasObject())
        Archive::removeObject(MiscArray, resourceKeys, dbId);
    legacyLayoutResourceKeys.clear();
    legacyMediaClipResourceKeys.clear();
}

} // namespace Quorvel
