#pragma once

// The members of FixtureLibrary. Only the library's own sources include this header: it
// brings in the Boost containers.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QUuid>

#include <boost/dynamic_bitset.hpp>
#include <boost/multi_index/composite_key.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index_container.hpp>

#include "fixture_library/fixture_library.h"
#include "fixture_library/fixture_library_model.h"

// One fixture type as the library knows it: one model per source, lowest source first.
struct LibraryEntry
{
    struct SourceModel
    {
        FixtureModel model;
        QString filePath; // folder sources only
    };

    FixtureModelKey key;
    QUuid identity;
    // Insertion order: among entries with equal keys or identities the earlier one is found.
    std::uint64_t sequence = 0;
    // Not part of either ordering, so it may change in place.
    mutable std::map<FixtureLibraryTypes::LibrarySource, SourceModel> models;

    const SourceModel &winner() const { return models.begin()->second; }
};

struct ByIdentity
{};
struct ByKey
{};

using LibraryEntries = boost::multi_index_container<
    LibraryEntry,
    boost::multi_index::indexed_by<
        boost::multi_index::ordered_unique<
            boost::multi_index::tag<ByIdentity>,
            boost::multi_index::composite_key<
                LibraryEntry,
                boost::multi_index::member<LibraryEntry, QUuid, &LibraryEntry::identity>,
                boost::multi_index::member<LibraryEntry, std::uint64_t, &LibraryEntry::sequence>>>,
        boost::multi_index::ordered_unique<
            boost::multi_index::tag<ByKey>,
            boost::multi_index::composite_key<
                LibraryEntry,
                boost::multi_index::member<LibraryEntry, FixtureModelKey, &LibraryEntry::key>,
                boost::multi_index::member<LibraryEntry, std::uint64_t,
                                           &LibraryEntry::sequence>>>>>;

struct ById
{};
struct ByEstaId
{};

using Manufacturers = boost::multi_index_container<
    FixtureLibraryTypes::Manufacturer,
    boost::multi_index::indexed_by<
        boost::multi_index::ordered_unique<
            boost::multi_index::tag<ById>,
            boost::multi_index::member<FixtureLibraryTypes::Manufacturer, std::uint16_t,
                                       &FixtureLibraryTypes::Manufacturer::id>>,
        boost::multi_index::ordered_non_unique<
            boost::multi_index::tag<ByEstaId>,
            boost::multi_index::member<FixtureLibraryTypes::Manufacturer, std::uint16_t,
                                       &FixtureLibraryTypes::Manufacturer::estaId>>>>;

struct FixtureLibraryData
{
    QString systemRoot;
    QString userRoot;
    QString downloadsRoot;
    QString aliasRoot;
    Manufacturers manufacturers;
    std::vector<Function> functions;
    FixtureLibrary::FunctionIndexMap functionIndices;
    LibraryEntries entries;
    std::uint64_t nextSequence = 0;
    std::map<RDMKey, FixtureModelKey> rdmKeys;
    std::list<FixtureModelKey> projectKeys;
    mutable std::list<std::uint16_t> availableManufacturers;
    boost::dynamic_bitset<> customModelIds;
    boost::dynamic_bitset<> templateModelIds;
    mutable bool customFixturesSeen = false;
    std::unique_ptr<FixtureLibraryModel> treeModel;
    std::map<FixtureModelKey, FixtureLibrary::SystemLibraryRecord> systemLibraryIndex;

    // The entry a model belongs to: by identity when it has one, else by key; the first
    // match.
    LibraryEntries::index<ByKey>::type::iterator findEntry(const FixtureModel &model);
    LibraryEntries::index<ByKey>::type::iterator findEntry(const FixtureModelKey &key);
    LibraryEntries::index<ByKey>::type::const_iterator findEntry(const FixtureModelKey &key) const;
    // The first entry with that identity.
    LibraryEntries::index<ByKey>::type::iterator findEntryByIdentity(const QUuid &identity);
    // Gives an entry another model key and re-sorts it in the key ordering.
    void setEntryModelKey(LibraryEntries::index<ByKey>::type::iterator entry,
                          std::uint16_t modelKey);
};
