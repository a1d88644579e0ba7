// The fixture library store: entries with one model per source, look-ups, manufacturers
// and favourites.

#include "fixture_library/fixture_library.h"

#include <QDir>

#include <set>
#include <utility>

#include <boost/tuple/tuple.hpp>

#include "fixture_library/fixture_library_data.h"
#include "fixture_library/fixture_library_model.h"

using FixtureLibraryTypes::LibrarySource;

const char *FixtureLibrary::FixtureTypeKeyMIMEType =
    "application/x-com-kavrelcontrols-fixturetypekey";
// Null until initialise creates the one library; get() returns it.
FixtureLibrary *FixtureLibrary::s_instance = nullptr;

namespace {

// A folder that was not given has no root: appending to a null path would name a folder at
// the top of the file system.
QString rootIn(const QString &folder, const char *name)
{
    // Each root is the given folder plus a fixed subfolder name; an empty folder gives a null
    // root.
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Entry search

LibraryEntries::index<ByKey>::type::iterator FixtureLibraryData::findEntry(
    const FixtureModel &model)
{
    // A model without a uuid is found by its key. A model with a uuid is found only by identity,
    // and its key is not consulted.
    if (model.spec.uuid.isNull())
        return findEntry(model.spec.key);
    return findEntryByIdentity(model.spec.uuid);
}

LibraryEntries::index<ByKey>::type::iterator FixtureLibraryData::findEntryByIdentity(
    const QUuid &identity)
{
    auto &byIdentity = entries.get<ByIdentity>();
    // A one-element tuple searches the identity index for the first entry whose identity is not
    // below this one. The equality check turns a near miss into end().
    const auto found = byIdentity.lower_bound(boost::make_tuple(identity));
    if (found == byIdentity.end() || found->identity != identity)
        return entries.get<ByKey>().end();
    // project converts to a ByKey iterator, so callers get the same iterator type from both
    // look-ups.
    return entries.project<ByKey>(found);
}

void FixtureLibraryData::setEntryModelKey(LibraryEntries::index<ByKey>::type::iterator entry,
                                          std::uint16_t modelKey)
{
    // Index elements are const, so the key changes through modify, which lets the multi-index
    // container re-sort the entry under its new key.
    entries.get<ByKey>().modify(entry, [modelKey](LibraryEntry &e) { e.key.modelModeId = modelKey; });
}

LibraryEntries::index<ByKey>::type::iterator FixtureLibraryData::findEntry(
    const FixtureModelKey &key)
{
    auto &byKey = entries.get<ByKey>();
    // The same partial-tuple search as for identities, this time on the key index.
    const auto found = byKey.lower_bound(boost::make_tuple(key));
    return found != byKey.end() && found->key == key ? found : byKey.end();
}

LibraryEntries::index<ByKey>::type::const_iterator FixtureLibraryData::findEntry(
    const FixtureModelKey &key) const
{
    const auto &byKey = entries.get<ByKey>();
    const auto found = byKey.lower_bound(boost::make_tuple(key));
    return found != byKey.end() && found->key == key ? found : byKey.end();
}

// ---------------------------------------------------------------------------------------
// Life cycle

void FixtureLibrary::initialise(const QString &systemFolder, const QString &userFolder,
                                const QString &downloadsFolder, MessageHandler *handler)
{
    // A second call does nothing: the folders and handler it passes are ignored.
    if (s_instance)
        return;
    // Stored before loading, so that get() already answers while the library loads.
    s_instance = new FixtureLibrary(systemFolder, userFolder, downloadsFolder);
    s_instance->load(handler);
}

FixtureLibrary *FixtureLibrary::get()
{
    return s_instance;
}

FixtureLibrary::FixtureLibrary(const QString &systemFolder, const QString &userFolder,
                               const QString &downloadsFolder)
    : d(std::make_unique<FixtureLibraryData>())
{
    // The system and downloads roots use "fixtures" and the user root uses "Fixtures"; each is
    // built exactly as written.
    d->systemRoot = rootIn(systemFolder, "fixtures");
    d->userRoot = rootIn(userFolder, "Fixtures");
    d->downloadsRoot = rootIn(downloadsFolder, "fixtures");
    d->aliasRoot = rootIn(userFolder, "Aliases");
    // The user fixture and gobo folders are created only when a user folder is given; mkpath also
    // succeeds when a folder already exists.
    if (!userFolder.isEmpty()) {
        QDir().mkpath(d->userRoot);
        QDir().mkpath(rootIn(userFolder, "Gobos"));
    }
    // The tree model is created after the roots are set and is given this library.
    d->treeModel = std::make_unique<FixtureLibraryModel>();
    d->treeModel->setLibrary(this);
}

FixtureLibrary::~FixtureLibrary() = default;

FixtureLibraryModel *FixtureLibrary::getModel()
{
    return d->treeModel.get();
}

const QString &FixtureLibrary::getSystemRoot() const
{
    return d->systemRoot;
}

const QString &FixtureLibrary::getUserRoot() const
{
    return d->userRoot;
}

const QString &FixtureLibrary::getDownloadsRoot() const
{
    return d->downloadsRoot;
}

const QString &FixtureLibrary::getAliasRoot() const
{
    return d->aliasRoot;
}

// ---------------------------------------------------------------------------------------
// The store

void FixtureLibrary::addFixtureModel(const FixtureModel &model, LibrarySource source,
                                     const QString &path)
{
    // An entry holds one model per source: a known entry gets this source's slot set or
    // overwritten, while an unknown one becomes a new entry.
    const auto entry = d->findEntry(model);
    if (entry != d->entries.get<ByKey>().end()) {
        entry->models[source] = LibraryEntry::SourceModel{model, path};
    } else {
        LibraryEntry added;
        added.key = model.spec.key;
        added.identity = model.spec.uuid;
        // nextSequence only grows, so each new entry's sequence records the order in which entries
        // were added.
        added.sequence = d->nextSequence++;
        added.models.emplace(source, LibraryEntry::SourceModel{model, path});
        d->entries.insert(std::move(added));
    }
    // Each of the model's RDM keys is pointed at this model's key; a later model with the same RDM
    // key takes it over.
    for (const RDMKey &rdmKey : model.spec.rdmKeys)
        d->rdmKeys[rdmKey] = model.spec.key;
}

bool FixtureLibrary::replaceFixtureModel(const FixtureModel &model, LibrarySource source,
                                         const QString &path)
{
    // Replacing refuses a model with no elements, and also any model whose entry has no slot for
    // this source.
    if (model.elements.empty())
        return false;
    const auto entry = d->findEntry(model);
    if (entry == d->entries.get<ByKey>().end())
        return false;
    const auto existing = entry->models.find(source);
    if (existing == entry->models.end())
        return false;
    existing->second = LibraryEntry::SourceModel{model, path};
    return true;
}

bool FixtureLibrary::addOrReplaceFixtureModel(const FixtureModel &model, LibrarySource source,
                                              const QString &path)
{
    const auto entry = d->findEntry(model);
    // When the source already has a slot, the result is replaceFixtureModel's, so a model with no
    // elements gives false; adding always gives true.
    if (entry != d->entries.get<ByKey>().end() && entry->models.count(source))
        return replaceFixtureModel(model, source, path);
    addFixtureModel(model, source, path);
    return true;
}

bool FixtureLibrary::removeFixtureModel(const FixtureModel &model, int source)
{
    // The RDM keys are dropped before the entry look-up, so they go even when no entry matches.
    for (const RDMKey &rdmKey : model.spec.rdmKeys)
        d->rdmKeys.erase(rdmKey);
    auto &byKey = d->entries.get<ByKey>();
    const auto entry = d->findEntry(model);
    if (entry == byKey.end())
        return true;
    // NoSource removes the whole entry, together with every source's model.
    if (source == FixtureLibraryTypes::NoSource) {
        byKey.erase(entry);
        return true;
    }
    const auto existing = entry->models.find(static_cast<LibrarySource>(source));
    if (existing == entry->models.end())
        return false;
    entry->models.erase(existing);
    // An entry whose last model is removed is erased, so forEachFixtureType and the look-ups never
    // meet an empty entry from this path.
    if (entry->models.empty())
        byKey.erase(entry);
    return true;
}

// ---------------------------------------------------------------------------------------
// Look-ups

const FixtureModel *FixtureLibrary::getFixtureModel(const FixtureModelKey &key) const
{
    const auto entry = d->findEntry(key);
    // The model returned is the one that the entry's winner() picks among its sources.
    return entry == d->entries.get<ByKey>().end() ? nullptr : &entry->winner().model;
}

bool FixtureLibrary::hasFixtureModel(const FixtureModelKey &key) const
{
    return d->findEntry(key) != d->entries.get<ByKey>().end();
}

FixtureModelSpec FixtureLibrary::getFixtureModelSpec(const FixtureModelKey &key) const
{
    const FixtureModel *model = getFixtureModel(key);
    return model ? model->spec : FixtureModelSpec();
}

FixtureModelSpec FixtureLibrary::getFixtureModelSpecWithRDMKey(const RDMKey &rdmKey) const
{
    const auto found = d->rdmKeys.find(rdmKey);
    // The key found through the RDM map goes through the normal key look-up; an unknown RDM key
    // gives a default spec.
    return found == d->rdmKeys.end() ? FixtureModelSpec() : getFixtureModelSpec(found->second);
}

int FixtureLibrary::getSourceLibrary(const FixtureModelKey &key) const
{
    const auto entry = d->findEntry(key);
    // The answer is the first source in the entry's models container.
    return entry == d->entries.get<ByKey>().end() ? int(FixtureLibraryTypes::NoSource)
                                                  : int(entry->models.begin()->first);
}

int FixtureLibrary::getSourceLibraryExceptProject(const FixtureModelKey &key) const
{
    const auto entry = d->findEntry(key);
    if (entry == d->entries.get<ByKey>().end())
        return FixtureLibraryTypes::NoSource;
    // The Project slot is skipped; an entry that only a project supplies gives NoSource.
    for (const auto &model : entry->models) {
        if (model.first != FixtureLibraryTypes::Project)
            return model.first;
    }
    return FixtureLibraryTypes::NoSource;
}

bool FixtureLibrary::isFixtureFromSource(const FixtureModelKey &key, LibrarySource source) const
{
    const auto entry = d->findEntry(key);
    return entry != d->entries.get<ByKey>().end() && entry->models.count(source) != 0;
}

QString FixtureLibrary::getFixtureFilePath(const FixtureModelKey &key) const
{
    const auto entry = d->findEntry(key);
    if (entry == d->entries.get<ByKey>().end())
        return QString();
    for (const auto &model : entry->models) {
        // Only sources numbered from User to Alias have a file path to give; any other source
        // gives an empty string.
        if (model.first >= FixtureLibraryTypes::User && model.first <= FixtureLibraryTypes::Alias)
            return model.second.filePath;
    }
    return QString();
}

QString FixtureLibrary::getManufacturerName(std::uint16_t id) const
{
    const auto &byId = d->manufacturers.get<ById>();
    const auto found = byId.find(id);
    if (found != byId.end())
        return found->name;
    return QStringLiteral("Unknown manufacturer (Id %1)").arg(id);
}

QString FixtureLibrary::getManufacturerNameWithRDMKey(const RDMKey &rdmKey) const
{
    // A known RDM key gives the manufacturer of the model it maps to. Otherwise the ESTA id is
    // matched against the manufacturers, and no match gives an empty string.
    const auto known = d->rdmKeys.find(rdmKey);
    if (known != d->rdmKeys.end())
        return getManufacturerName(known->second.manufacturerId);
    const auto &byEsta = d->manufacturers.get<ByEstaId>();
    const auto found = byEsta.find(rdmKey.estaId);
    return found == byEsta.end() ? QString() : found->name;
}

std::uint16_t FixtureLibrary::getManufacturerId(const QString &name) const
{
    // The match is an exact, case-sensitive linear scan; no match gives 0xFFFF.
    for (const FixtureLibraryTypes::Manufacturer &manufacturer : d->manufacturers.get<ById>()) {
        if (manufacturer.name == name)
            return manufacturer.id;
    }
    return 0xFFFF;
}

bool FixtureLibrary::isValidManufacturer(std::uint16_t id) const
{
    return d->manufacturers.get<ById>().count(id) != 0;
}

const std::list<std::uint16_t> &FixtureLibrary::getAvailableManuIds() const
{
    std::list<std::uint16_t> &cache = d->availableManufacturers;
    // The list is built on the first call and then returned from the cache. An empty library
    // leaves the cache empty, so the list is rebuilt on each call.
    if (!cache.empty())
        return cache;

    // Manufacturers are ordered by name, ignoring case; the id breaks ties, so two manufacturers
    // with the same name both stay in the set.
    auto byName = [](const std::pair<QString, std::uint16_t> &a,
                     const std::pair<QString, std::uint16_t> &b) {
        const int order = QString::compare(a.first, b.first, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.second < b.second;
    };
    std::set<std::pair<QString, std::uint16_t>, decltype(byName)> named(byName);
    std::set<std::uint16_t> seen;
    for (const LibraryEntry &entry : d->entries.get<ByKey>()) {
        const std::uint16_t id = entry.key.manufacturerId;
        // Each manufacturer id is taken once, however many of its models the library holds.
        if (!seen.insert(id).second)
            continue;
        named.emplace(getManufacturerName(id), id);
        if (id == FixtureLibraryManufacturer::Custom)
            d->customFixturesSeen = true;
    }

    bool genericFound = false;
    std::uint16_t genericId = 0;
    // Generic and Custom are left out of the sorted part and pushed to the front afterwards. For
    // example, "Acme", "generic", "Zed" and Custom give generic, Custom, Acme, Zed.
    for (const auto &manufacturer : named) {
        if (manufacturer.first.compare(QLatin1String("Generic"), Qt::CaseInsensitive) == 0) {
            genericFound = true;
            genericId = manufacturer.second;
        } else if (manufacturer.second != FixtureLibraryManufacturer::Custom) {
            cache.push_back(manufacturer.second);
        }
    }
    if (d->customFixturesSeen)
        cache.push_front(FixtureLibraryManufacturer::Custom);
    if (genericFound)
        cache.push_front(genericId);
    return cache;
}

std::uint32_t FixtureLibrary::funcIdxFromString(const QString &name) const
{
    return FixtureLibraryUtils::functionIndexFromString(name, d->functionIndices);
}

const std::vector<Function> &FixtureLibrary::getFunctions() const
{
    return d->functions;
}

const FixtureLibrary::FunctionIndexMap &FixtureLibrary::getFunctionIndexMap() const
{
    return d->functionIndices;
}

void FixtureLibrary::forEachFixtureType(
    const std::function<void(const FixtureModelKey &, const FixtureModel &)> &visit) const
{
    for (const LibraryEntry &entry : d->entries.get<ByKey>()) {
        // Entries without a model are skipped, because winner() needs at least one model.
        if (!entry.models.empty())
            visit(entry.key, entry.winner().model);
    }
}

// ---------------------------------------------------------------------------------------
// Favourites

void FixtureLibrary::addToFavourites(const FixtureModelKey &key)
{
    d->treeModel->addToFavourites(key);
    // The tree is refreshed after every change so that the favourites shown match the stored ones.
    d->treeModel->refresh();
}

void FixtureLibrary::removeFromFavourites(const FixtureModelKey &key)
{
    d->treeModel->removeFromFavourites(key);
    d->treeModel->refresh();
}
