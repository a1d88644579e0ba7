#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "fixture_library/fixture_library_parser.h"
#include "fixture_library/fixture_library_types.h"
#include "model/fixtures/fixture_model.h"
#include "model/fixtures/function.h"

class FixtureLibraryModel;
class FixtureTemplateParameters;
class MessageHandler;
class QIODevice;
struct FixtureLibraryData;

// The process-wide store of fixture types. A fixture type (one model in one mode) may come
// from several places at once; the library keeps one model per place and answers every
// look-up with the model of the highest-priority place (the lowest LibrarySource).
// Used from the GUI thread only.
class FixtureLibrary
{
public:
    using LibrarySource = FixtureLibraryTypes::LibrarySource;
    using ManufacturerMap = FixtureLibraryParser::ManufacturerMap;
    using FunctionIndexMap = FixtureLibraryParser::FunctionIndexMap;

    // Where one fixture type of the system library data stands in its descrambled bytes.
    struct SystemLibraryRecord
    {
        std::int64_t offset = 0;
        std::int32_t length = 0;
    };

    // The MIME type of a dragged fixture type: manufacturer id and model key as big-endian
    // 16-bit integers.
    static const char *FixtureTypeKeyMIMEType;

    // Creates and loads the single library; every problem with a definition goes to the
    // handler as one message. Later calls do nothing.
    static void initialise(const QString &systemFolder, const QString &userFolder,
                           const QString &downloadsFolder, MessageHandler *handler);
    // Null before initialise.
    static FixtureLibrary *get();

    // An empty library on the three folders; makes the user folder's "Fixtures" and "Gobos".
    FixtureLibrary(const QString &systemFolder, const QString &userFolder,
                   const QString &downloadsFolder);
    ~FixtureLibrary();
    FixtureLibrary(const FixtureLibrary &) = delete;
    FixtureLibrary &operator=(const FixtureLibrary &) = delete;

    FixtureLibraryModel *getModel();

    // --- Loading and reloading
    void load(MessageHandler *handler);
    void loadManufacturers(QIODevice *device);
    void loadFunctions(QIODevice *device);
    ManufacturerMap buildManufacturerByIdLookup() const;
    // Reads many definitions one after another, each starting with a "fixture =" line.
    void loadFixtures(QIODevice *device, long fileTime, const ManufacturerMap &manufacturers,
                      LibrarySource source, MessageHandler *handler);
    // Parses and checks one definition. libraryData marks text that came from scrambled data:
    // it selects the message wording and forbids writing back into the file.
    std::pair<bool, FixtureModel> loadFixtureModel(QIODevice *device,
                                                   const ManufacturerMap &manufacturers,
                                                   LibrarySource source, const QString *path,
                                                   bool libraryData, MessageHandler *handler);
    // The descrambled text of one fixture type of the system library data; empty when the
    // type is not there or the data cannot be read.
    QByteArray getFixtureFromSystemLibrary(const FixtureModelKey &key) const;
    bool reloadFixtureModel(const FixtureModelKey &key);
    // Takes in a definition file that the online library has just stored.
    void updateOnlineLibrary(const QString &path);

    // --- The store
    void addFixtureModel(const FixtureModel &model, LibrarySource source,
                         const QString &path = QString());
    bool replaceFixtureModel(const FixtureModel &model, LibrarySource source,
                             const QString &path = QString());
    bool addOrReplaceFixtureModel(const FixtureModel &model, LibrarySource source,
                                  const QString &path = QString());
    // Source -1 removes the fixture type with every source.
    bool removeFixtureModel(const FixtureModel &model, int source);

    // --- Look-ups; a key means the first fixture type with that key
    const FixtureModel *getFixtureModel(const FixtureModelKey &key) const;
    bool hasFixtureModel(const FixtureModelKey &key) const;
    FixtureModelSpec getFixtureModelSpec(const FixtureModelKey &key) const;
    FixtureModelSpec getFixtureModelSpecWithRDMKey(const RDMKey &rdmKey) const;
    // -1 when there is no such fixture type.
    int getSourceLibrary(const FixtureModelKey &key) const;
    int getSourceLibraryExceptProject(const FixtureModelKey &key) const;
    bool isFixtureFromSource(const FixtureModelKey &key, LibrarySource source) const;
    // The file of the highest-priority folder source; a null string when there is none.
    QString getFixtureFilePath(const FixtureModelKey &key) const;
    QString getManufacturerName(std::uint16_t id) const;
    QString getManufacturerNameWithRDMKey(const RDMKey &rdmKey) const;
    // 0xFFFF when no manufacturer has that name.
    std::uint16_t getManufacturerId(const QString &name) const;
    bool isValidManufacturer(std::uint16_t id) const;
    // "Generic", custom fixtures, then the other manufacturers by name. Cached.
    const std::list<std::uint16_t> &getAvailableManuIds() const;
    // 0xFFFFFFFF when the name is not in the function list.
    std::uint32_t funcIdxFromString(const QString &name) const;

    const std::vector<Function> &getFunctions() const;
    const FunctionIndexMap &getFunctionIndexMap() const;

    // Every fixture type in key order (manufacturer id, then model key) with its winning
    // model.
    void forEachFixtureType(
        const std::function<void(const FixtureModelKey &, const FixtureModel &)> &visit) const;

    // --- Project models, model ids, templates, aliases and custom fixtures
    // Adds the open project's missing models and hands out model ids; the reverse of
    // deactivateProject.
    void activateProject();
    void deactivateProject();
    // Adds every fixture model of the current project whose key the library lacks.
    void addFixtureModelsFromProject();
    // Adds a copy of a project's model under the source Project. Its parameters are keyed by
    // the object ids of the functions of the database (0: the current one) and are re-keyed to
    // the library's function indexes.
    void addFixtureModelFromProject(const FixtureModel &model, std::uint32_t databaseId);
    // Removes every project model and takes back the model ids of custom fixtures, aliases
    // and templates.
    void removeProjectAndAliasFixtureModels();
    // Assigns model ids to every custom fixture, alias and template that lacks one.
    void addAllCustomAndAliases();

    // Ids 0 to 1023; an id outside that range is not taken.
    void takeCustomModelId(std::uint16_t id);
    void takeTemplateModelId(std::uint16_t id);
    // The lowest free id, 0xFFFF when all 1024 are used.
    std::uint16_t getNextFreeCustomModelId() const;
    std::uint16_t getNextFreeTemplateModelId() const;

    bool addFixtureModelFromTemplate(const FixtureTemplateParameters &parameters);
    // Completes the alias (file, alias id, identity) and adds its model.
    bool addFixtureAlias(FixtureLibraryTypes::FixtureAlias &alias, QString &error);
    void saveFixtureAliasFile(const FixtureLibraryTypes::FixtureAlias &alias,
                              const QString &path);
    void editFixtureAlias(FixtureLibraryTypes::FixtureAlias &alias);
    bool addCustomFixture(const FixtureLibraryTypes::CustomFixtureInfo &info,
                          std::uint16_t &newModelKey, QString &error);

    // Removes a fixture type together with its file; the installed library stays.
    bool removeFixture(const FixtureModelKey &key, QString &error);
    // Model key 0xFFFF removes every fixture type of the manufacturer.
    bool removeFixtures(const FixtureModelKey &key, QString &error);

    // --- Favourites
    void addToFavourites(const FixtureModelKey &key);
    void removeFromFavourites(const FixtureModelKey &key);

    const QString &getSystemRoot() const;
    const QString &getUserRoot() const;
    const QString &getDownloadsRoot() const;
    const QString &getAliasRoot() const;

private:
    bool reloadFixtureFile(const QString &path, LibrarySource source, const FixtureModel &kept,
                           const FixtureModelKey &key);
    void scanFolder(const QString &root, LibrarySource source, const ManufacturerMap &manufacturers,
                    MessageHandler *handler);
    void loadAliases(const ManufacturerMap &manufacturers, MessageHandler *handler);
    const QString &rootOf(LibrarySource source) const;

    std::unique_ptr<FixtureLibraryData> d;
    static FixtureLibrary *s_instance;
};
