/*
 * Keeps one process-wide registry of resource files, each keyed by a uuid and holding an md5
 * content hash, an original path, an optional copy path, per-type usage counters and a type mask.
 * A boost multi_index container gives insertion-order iteration, unique lookup by key and ordered
 * lookup by hash, so a file with known content maps back to its existing key. modifyUsage moves
 * counters and type bits together. copyResourcesToWorkingFolder turns used entries into copies in
 * the working folder's resource folder, addResourcesToArchive packs them, and deactivateProject
 * deletes copies not marked embedded and empties the registry. Copies named by embeddedFileName
 * are read back by indexEmbeddedResources from the braced uuid before the first dot.
 */
#include "project_store/resources/project_resource_manager.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/sequenced_index.hpp>
#include <boost/multi_index_container.hpp>

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frelm_core/file_archive.h"
#include "frelm_core/progress.h"
#include "project_store/schema/project_schema.h"

namespace {

// Byte-wise order of hashes, the shorter first when one is a prefix of the other.
struct HashLess
{
    // Example: "ab" sorts before "abc" as its prefix, while "b" sorts after "abc" because the
    // first byte decides; two empty hashes compare equal.
    bool operator()(const QByteArray &a, const QByteArray &b) const
    {
        const int common = std::min(a.size(), b.size());
        const int order =
            common > 0 ? std::memcmp(a.constData(), b.constData(), std::size_t(common)) : 0;
        if (order != 0)
            return order < 0;
        return a.size() < b.size();
    }
};

// Tags naming the unique key index and the non-unique hash index; the untagged sequenced index
// keeps insertion order for plain iteration.
struct ByKey
{};
struct ByHash
{};

using EntryContainer = boost::multi_index_container<
    ResourceEntry,
    boost::multi_index::indexed_by<
        boost::multi_index::sequenced<>,
        boost::multi_index::ordered_unique<
            boost::multi_index::tag<ByKey>,
            boost::multi_index::member<ResourceEntry, QUuid, &ResourceEntry::key>>,
        boost::multi_index::ordered_non_unique<
            boost::multi_index::tag<ByHash>,
            boost::multi_index::member<ResourceEntry, QByteArray, &ResourceEntry::hash>,
            HashLess>>>;

// Number of the counter that counts a type: that of the lowest set bit of its low 8 bits
// (type 0 counts on counter 0).
std::size_t counterIndex(std::uint32_t type)
{
    // Example: type 0x0C has bits 2 and 3 set and counts on counter 2; type 0x100 has no low bits
    // and counts on counter 0 like type 0.
    const std::uint32_t low = type & 0xFFu;
    for (std::size_t bit = 0; bit < 8; ++bit) {
        if (low & (1u << bit))
            return bit;
    }
    return 0;
}

// True when a counter of one of the bits 0 to 7 of types is not zero.
bool hasUseAmong(const ResourceEntry &entry, std::uint32_t types)
{
    // Only bits 0 to 7 are looked at, the same range counterIndex chooses counters from.
    for (std::size_t bit = 0; bit < 8; ++bit) {
        if ((types & (1u << bit)) && entry.usage[bit] != 0)
            return true;
    }
    return false;
}

QString resourceFolderOf(const QString &folder)
{
    return folder + QLatin1Char('/') + Quorvel::projectResourcesFolderName;
}

} // namespace

struct ProjectResourceManager::Entries
{
    EntryContainer container;

    const ResourceEntry *find(const QUuid &key) const
    {
        const auto &byKey = container.get<ByKey>();
        const auto it = byKey.find(key);
        // The pointer stays valid until the entry is removed; clear in deactivateProject removes
        // them all.
        return it == byKey.end() ? nullptr : &*it;
    }

    // Applies a change that leaves key and hash alone to the entry of the key.
    template <typename Change>
    bool modify(const QUuid &key, Change change)
    {
        auto &byKey = container.get<ByKey>();
        const auto it = byKey.find(key);
        // An unknown key leaves the registry unchanged and returns false.
        if (it == byKey.end())
            return false;
        byKey.modify(it, change);
        return true;
    }

    // Appends in insertion order; an entry whose key is already known is dropped.
    bool append(ResourceEntry entry) { return container.push_back(std::move(entry)).second; }
};

ProjectResourceManager &ProjectResourceManager::get()
{
    // A function-local static built on first call; every caller shares this one registry.
    static ProjectResourceManager registry;
    return registry;
}

ProjectResourceManager::ProjectResourceManager() : m_entries(std::make_unique<Entries>()) {}

ProjectResourceManager::~ProjectResourceManager() = default;

QByteArray ProjectResourceManager::getFileHash(const QString &path)
{
    QFile file(path);
    // A missing file gives an empty hash, which checkResource takes as no file; a file that exists
    // but cannot be opened gives the md5 of no data, which is not empty.
    if (!file.exists())
        return QByteArray();

    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly))
        return hash.result();

    // The whole file is read: hashing only a leading part would make files that differ
    // further on one resource, and one of them would silently replace the other.
    constexpr qint64 blockSize = 64 * 1024;
    std::vector<char> block(blockSize);
    for (;;) {
        const qint64 length = file.read(block.data(), blockSize);
        if (length <= 0)
            break;
        hash.addData(block.data(), int(length));
    }
    // The decimal size text is hashed after the content: a 100-byte file ends its input with the
    // bytes "100".
    hash.addData(QByteArray::number(file.size()));
    file.close();
    return hash.result();
}

QUuid ProjectResourceManager::getResourceKey(const QString &path)
{
    const QByteArray hash = getFileHash(path);
    const auto &byHash = m_entries->container.get<ByHash>();
    // lower_bound gives the first of the entries with this hash.
    const auto it = byHash.lower_bound(hash);
    // An entry with the same content returns its key whatever its path; two missing files both
    // hash empty and so share one key.
    if (it != byHash.end() && it->hash == hash)
        return it->key;

    ResourceEntry entry;
    // Otherwise a new entry with a fresh uuid records the path and hash and is appended in
    // insertion order.
    entry.key = QUuid::createUuid();
    entry.hash = hash;
    entry.absolutePath = path;
    const QUuid key = entry.key;
    m_entries->append(std::move(entry));
    return key;
}

std::set<QUuid> ProjectResourceManager::getResourceKeys(ResourceTypes types) const
{
    std::set<QUuid> keys;
    const std::uint32_t mask = std::uint32_t(types);
    for (const ResourceEntry &entry : m_entries->container) {
        // An entry is returned when its type mask shares any bit with the request, whether or not
        // its counters are zero.
        if (entry.typeMask & mask)
            keys.insert(entry.key);
    }
    return keys;
}

void ProjectResourceManager::modifyUsage(const QUuid &key, std::uint32_t type, bool add)
{
    // Null keys, and keys not in the registry, leave everything unchanged.
    if (key.isNull())
        return;
    // Example: type 0x06 counts on counter 1; adding sets bits 1 and 2 in the mask, and removing
    // down to zero clears both bits again.
    const std::size_t counter = counterIndex(type);
    m_entries->modify(key, [&](ResourceEntry &entry) {
        if (add) {
            ++entry.usage[counter];
            entry.typeMask |= type;
        } else if (entry.usage[counter] > 0) {
            if (--entry.usage[counter] == 0)
                entry.typeMask &= ~type;
        }
    });
}

bool ProjectResourceManager::isUsed(const QUuid &key, ResourceTypes types) const
{
    const ResourceEntry *entry = m_entries->find(key);
    // Only the usage counters decide, not the type mask.
    return entry && hasUseAmong(*entry, std::uint32_t(types));
}

bool ProjectResourceManager::isResourceIdentical(const QString &path, const QUuid &key) const
{
    const ResourceEntry *entry = m_entries->find(key);
    // The file is hashed afresh on every call; an unknown key gives false.
    return entry && getFileHash(path) == entry->hash;
}

QString ProjectResourceManager::getAbsoluteResourcePath(const QUuid &key) const
{
    const ResourceEntry *entry = m_entries->find(key);
    if (!entry)
        return QString();
    // The working-folder copy, when there is one, wins over the original path.
    return entry->relativePath.isEmpty() ? entry->absolutePath : entry->relativePath;
}

bool ProjectResourceManager::hasEmbeddedResources(ResourceTypes types) const
{
    // The embedded bit is not a usage type and is dropped from the request; an entry counts only
    // when it is embedded and has a use of a requested type it carries.
    const std::uint32_t requested = std::uint32_t(types) & ~std::uint32_t(EmbeddedResource);
    for (const ResourceEntry &entry : m_entries->container) {
        if ((entry.typeMask & EmbeddedResource) && hasUseAmong(entry, entry.typeMask & requested))
            return true;
    }
    return false;
}

void ProjectResourceManager::deactivateProject(ProgressHandler *)
{
    for (const ResourceEntry &entry : m_entries->container) {
        // A copy the project does not keep was made only for this session.
        if (!entry.relativePath.isEmpty() && !(entry.typeMask & EmbeddedResource))
            QFile::remove(entry.relativePath);
    }
    // Every entry goes, embedded or not; reloadKeys is left as it is.
    m_entries->container.clear();
}

void ProjectResourceManager::debugDump() const
{
    qDebug("RESOURCE +++++ ProjectResourceManager contents");
    for (const ResourceEntry &entry : m_entries->container) {
        qDebug("RESOURCE    Key: %s", entry.key.toString().toLatin1().constData());
        qDebug("           Hash: %s", entry.hash.toBase64().constData());
        qDebug("  Absolute path: %s", entry.absolutePath.toLocal8Bit().constData());
        qDebug("  Relative path: %s", entry.relativePath.toLocal8Bit().constData());
        qDebug("      Type mask: %x", unsigned(entry.typeMask));
    }
}

void ProjectResourceManager::indexEmbeddedResources(const QString &folder)
{
    const QString resourceFolder = resourceFolderOf(folder);
    const QFileInfoList files =
        QDir(resourceFolder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo &file : files) {
        // The base name stops at the first dot, so "{key}.tar.gz" still names its key.
        const QUuid key(file.baseName());
        // Files whose name does not start with a uuid are skipped; a key already registered keeps
        // its entry and the file's is dropped.
        if (key.isNull())
            continue;
        ResourceEntry entry;
        entry.key = key;
        entry.hash = getFileHash(file.filePath());
        entry.relativePath = resourceFolder + QLatin1Char('/') + file.fileName();
        // Indexed copies start with only the embedded bit and no usage until modifyUsage or
        // checkResource adds types.
        entry.typeMask = EmbeddedResource;
        m_entries->append(std::move(entry));
    }
}

void ProjectResourceManager::copyResourcesToWorkingFolder(const QString &folder,
                                                          ResourceTypes types)
{
    // The embedded bit is removed from the request so it cannot select an entry by itself.
    const std::uint32_t requested = std::uint32_t(types) & ~std::uint32_t(EmbeddedResource);
    const QString target = resourceFolderOf(folder);
    bool targetExists = QFileInfo(target).isDir();

    auto &ordered = m_entries->container;
    for (auto it = ordered.begin(); it != ordered.end(); ++it) {
        if (!(it->typeMask & requested)) {
            // Its copy no longer belongs to the project; deactivateProject deletes it.
            if (!it->relativePath.isEmpty())
                ordered.modify(it, [](ResourceEntry &entry) {
                    entry.typeMask &= ~std::uint32_t(EmbeddedResource);
                });
            continue;
        }
        // Entries already copied, or without a use of a requested type, stay as they are.
        if (!it->relativePath.isEmpty() || !hasUseAmong(*it, requested))
            continue;
        // The resource folder is made only when the first copy is needed; if it cannot be made the
        // remaining entries are left untouched.
        if (!targetExists) {
            if (!QDir().mkpath(target))
                return;
            targetExists = true;
        }
        const QString copyPath = target + QLatin1Char('/') + embeddedFileName(*it);
        // QFile::copy does not overwrite, so an existing file of that name leaves this entry on
        // its original path.
        if (!QFile::copy(it->absolutePath, copyPath))
            continue;
        // Key and hash are unchanged, so the modify keeps the iterator valid and the loop goes on;
        // afterwards the entry points only at its copy.
        ordered.modify(it, [&](ResourceEntry &entry) {
            entry.absolutePath.clear();
            entry.relativePath = copyPath;
            entry.typeMask |= EmbeddedResource;
        });
    }
}

void ProjectResourceManager::addResourcesToArchive(FileArchive &archive, ResourceTypes types,
                                                   const std::set<QUuid> &included,
                                                   const std::set<QUuid> &present,
                                                   ProgressHandler *progress)
{
    const std::uint32_t mask = std::uint32_t(types);
    std::vector<std::pair<QString, QString>> queue; // source file, entry name
    for (const ResourceEntry &entry : m_entries->container) {
        // An entry goes in when its key is explicitly included, or when it carries a requested
        // type and has a use of one.
        const bool taken =
            included.count(entry.key) != 0 || ((entry.typeMask & mask) && hasUseAmong(entry, mask));
        if (!taken)
            continue;
        const QString name =
            Quorvel::projectResourcesFolderName + QLatin1Char('/') + embeddedFileName(entry);
        // The receiver already has the file: an empty entry tells it to keep its own.
        if (present.count(entry.key) != 0)
            archive.touchEntry(name);
        else
            queue.emplace_back(
                entry.relativePath.isEmpty() ? entry.absolutePath : entry.relativePath, name);
    }
    if (queue.empty())
        return;

    // Example: three queued files start the handler at 3 and step it to 1, 2 and 3.
    if (progress)
        progress->start(std::uint32_t(queue.size()), 0);
    for (std::size_t i = 0; i < queue.size(); ++i) {
        archive.addEntry(queue[i].first, queue[i].second);
        if (progress) {
            // A cancel stops after the current file, finishing the progress and leaving the later
            // files out.
            if (progress->isCancelled()) {
                progress->finish();
                return;
            }
            progress->progress(std::uint32_t(i + 1));
        }
    }
    if (progress)
        progress->finish();
}

void ProjectResourceManager::removeChangedResourcesFromReload(const std::list<QUuid> &keys)
{
    // Keys not in reloadKeys are skipped.
    for (const QUuid &key : keys)
        reloadKeys.erase(key);
}

QString ProjectResourceManager::embeddedFileName(const ResourceEntry &entry)
{
    const QString &path = entry.relativePath.isEmpty() ? entry.absolutePath : entry.relativePath;
    // completeSuffix keeps every part after the first dot: "clip.tar.gz" becomes the braced uuid
    // plus ".tar.gz", which indexEmbeddedResources reads back through baseName.
    const QString suffix = QFileInfo(path).completeSuffix();
    const QString braced = entry.key.toString();
    return suffix.isEmpty() ? braced : braced + QLatin1Char('.') + suffix;
}

// Result codes: 2 for a null key or a known key with matching content, 0 when the file is missing,
// 3 when the key was new and is added, 1 when the key's content differs.
int ProjectResourceManager::checkResource(std::uint32_t type, const QUuid &key, const QString &path)
{
    // A null key is reported as matching without looking at the file.
    if (key.isNull())
        return 2;
    const QByteArray hash = getFileHash(path);
    // An empty hash comes only from a missing file.
    if (hash.isEmpty())
        return 0;
    const ResourceEntry *entry = m_entries->find(key);
    if (!entry) {
        ResourceEntry added;
        added.key = key;
        added.hash = hash;
        added.absolutePath = path;
        added.typeMask = type;
        m_entries->append(std::move(added));
        return 3;
    }
    if (entry->hash != hash)
        return 1;
    // A match adds the type to the mask but leaves the counters alone.
    m_entries->modify(key, [type](ResourceEntry &changed) { changed.typeMask |= type; });
    return 2;
}

QUuid ProjectResourceManager::addReloadedResource(const QString &path, std::uint32_t type)
{
    ResourceEntry entry;
    // A fresh key is made even when an entry with the same hash exists, unlike getResourceKey.
    entry.key = QUuid::createUuid();
    entry.hash = getFileHash(path);
    entry.absolutePath = path;
    entry.typeMask = type;
    const QUuid key = entry.key;
    m_entries->append(std::move(entry));
    return key;
}

std::size_t ProjectResourceManager::entryCount() const
{
    return m_entries->container.size();
}

const ResourceEntry *ProjectResourceManager::findEntry(const QUuid &key) const
{
    // Returns null for an unknown key; the pointer holds until deactivateProject clears the
    // registry.
    return m_entries->find(key);
}
