// The fixture types that belong to the open project or to the user: project models, the
// model-id pools of custom fixtures, aliases and templates, template and alias models,
// custom fixture files, and the removal of fixture types with their files.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <QtDebug>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "fixture_library/fix_lib_keywords.h"
#include "fixture_library/fixture_data_scrambler.h"
#include "fixture_library/fixture_library.h"
#include "fixture_library/fixture_library_data.h"
#include "fixture_library/fixture_library_model.h"
#include "fixture_library/fixture_library_parser.h"
#include "fixture_library/parse_helpers.h"
#include "frelm_core/file_system.h"
#include "model/fixtures/fixture_template.h"
#include "project_store/archive/database.h"

using FixtureLibraryTypes::LibrarySource;

namespace {

// A model key holds the model id in its upper 10 bits.
constexpr std::uint16_t ModelIdCount = 1024;
// NoModelId is what a full pool returns, and modelKeyOf turns it into NoModelKey. Because it is
// not below ModelIdCount, takeModelId ignores it.
constexpr std::uint16_t NoModelId = 0xFFFF;

// Translates under the context "FixtureLibrary", the same context name as the class, because these
// free functions have no tr of their own.
QString tr(const char *text)
{
    return QCoreApplication::translate("FixtureLibrary", text);
}

// Shifts the 10-bit id into the upper bits of the key and leaves the low 6 bits zero. For example,
// id 3 gives 3 << 6 = 192 (0x00C0), and id 1023 gives 0xFFC0. NoModelId maps to NoModelKey and is
// not shifted.
std::uint16_t modelKeyOf(std::uint16_t modelId)
{
    return modelId == NoModelId ? NoModelKey : static_cast<std::uint16_t>(modelId << 6);
}

// Marks an id as used and grows the bitset on demand. Ids of 1024 or more, NoModelId among them,
// are ignored, so taking an unassigned id does nothing. Taking an id twice leaves it set.
void takeModelId(boost::dynamic_bitset<> &pool, std::uint16_t id)
{
    if (id >= ModelIdCount)
        return;
    if (id >= pool.size())
        pool.resize(std::size_t(id) + 1);
    pool.set(id);
}

// Scans upward from 0, counting bits beyond the pool's size as free. An empty pool yields 0, and a
// pool of size 4 with bits 0, 1 and 3 set yields 2. It only reports and marks nothing.
std::uint16_t nextFreeModelId(const boost::dynamic_bitset<> &pool)
{
    for (std::uint16_t id = 0; id < ModelIdCount; ++id) {
        if (id >= pool.size() || !pool.test(id))
            return id;
    }
    // Reached only when all 1024 ids are taken.
    return NoModelId;
}

// Hands out the lowest free id of a pool; NoModelId (and nothing taken) when it is full.
std::uint16_t takeNextModelId(boost::dynamic_bitset<> &pool)
{
    const std::uint16_t id = nextFreeModelId(pool);
    // When the pool is full the id is NoModelId, which takeModelId ignores, so nothing is marked.
    takeModelId(pool, id);
    return id;
}

// Names the user sees and names written into definition lines are single-line.
QString singleLine(QString text)
{
    // CRLF is replaced first so that a Windows line break becomes one space, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

// What the definition file of a fixture type says, as the custom-fixture copy needs it.
bool readDefinitionText(const QString &path, QString &text, QString &error)
{
    // Only .txt (plain UTF-8) and .dat (scrambled) definitions can be copied; any other extension
    // is refused before the file is opened.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix != QLatin1String("txt") && suffix != QLatin1String("dat")) {
        error = tr("Fixture file has an unrecognised extension");
        return false;
    }
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        error = tr("Fixture file doesn't exist or failed to open it for reading");
        return false;
    }
    if (suffix == QLatin1String("txt")) {
        text = QString::fromUtf8(file.readAll());
        return true;
    }
    QByteArray contents;
    // A .dat file is descrambled into a byte buffer before it can be read as text.
    if (!descrambleFixtureFile(file, contents)) {
        error = tr("Fixture file doesn't exist or failed to open it for reading");
        return false;
    }
    // The text stops at the first NUL byte of the descrambled data, or takes all of it when there
    // is none.
    const int zero = contents.indexOf('\0');
    text = QString::fromUtf8(zero < 0 ? contents : contents.left(zero));
    return true;
}

// Inserts text before the first case-insensitive occurrence of a word; false when the text
// does not hold the word.
bool insertBefore(QString &text, const QString &word, const QString &insertion)
{
    // Only the first match counts, so the insertion lands before the earliest occurrence anywhere
    // in the text, even inside another word.
    const int at = text.indexOf(word, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    text.insert(at, insertion);
    return true;
}

// Turns the definition text of the copied fixture type into a custom definition: the
// manufacturer becomes the custom one, the old identity lines are commented out or dropped,
// and the new name comes first.
bool makeCustomDefinition(QString &text, const FixtureModel &copied, const QString &newName,
                          QString &error)
{
    const QString copiedName = copied.spec.name;
    // A custom fixture already carries the custom manufacturer, so only its identity line is
    // dropped; the copy receives a new uuid afterwards.
    if (copied.spec.key.manufacturerId == FixtureLibraryManufacturer::Custom) {
        if (!text.contains(QLatin1String("uuid"), Qt::CaseInsensitive)) {
            error = tr("No uuid was found in the fixture %1").arg(copiedName);
            return false;
        }
        // Removes every line of the form uuid = {…} that ends in CR LF. The pattern is static, so
        // it is compiled once.
        static const QRegularExpression uuidLine(
            QStringLiteral("uuid\\s*=\\s*\\{.+\\}\\s*[\\r]\\n"),
            QRegularExpression::CaseInsensitiveOption);
        text.remove(uuidLine);
    } else {
        // Turns "manuid = 7" into a line "manuid = 100" followed by "//manuid = 7", so the old
        // manufacturer is kept as a commented-out line.
        if (!insertBefore(text, QStringLiteral("manuid"), QStringLiteral("manuid = 100\n//"))) {
            error = tr("No manufacturer id was found in the fixture %1").arg(copiedName);
            return false;
        }
        // The model id line is only commented out, because the copy gets its key from the custom
        // model-id pool instead.
        if (!insertBefore(text, QStringLiteral("modelid"), QStringLiteral("//"))) {
            error = tr("No model id was found in the fixture %1").arg(copiedName);
            return false;
        }
        // A mode id line may be absent, so its result is not checked.
        insertBefore(text, QStringLiteral("modeid"), QStringLiteral("//"));
    }
    // The new name line goes before the first "fixture" and the old line becomes a comment. For
    // example, "fixture = Spot" becomes "fixture = My Spot" followed by "//fixture = Spot".
    if (!insertBefore(text, QStringLiteral("fixture"),
                      QStringLiteral("fixture = ") + newName + QStringLiteral("\n//"))) {
        error = tr("No fixture name was found in the fixture %1").arg(copiedName);
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Project models

void FixtureLibrary::activateProject()
{
    // Project models go first so their custom and template model ids are taken from the pools
    // before addAllCustomAndAliases hands out the remaining free ids to entries still without a
    // key.
    addFixtureModelsFromProject();
    addAllCustomAndAliases();
    d->treeModel->loadFavouriteFixturesList();
    d->treeModel->refresh();
}

void FixtureLibrary::deactivateProject()
{
    // Favourites are saved before the project's models are removed.
    d->treeModel->saveFavouriteFixturesList();
    removeProjectAndAliasFixtureModels();
}

void FixtureLibrary::addFixtureModelsFromProject()
{
    Archive::Iterator<FixtureModel> models =
        Archive::getIterator<FixtureModel>(FixtureModel::ArrayId);
    // A key the library already holds is skipped, so library models are not replaced by project
    // copies here.
    while (models.next()) {
        if (!hasFixtureModel(models->spec.key))
            addFixtureModelFromProject(*models.current(), 0);
    }
}

void FixtureLibrary::addFixtureModelFromProject(const FixtureModel &model, std::uint32_t databaseId)
{
    // Works on a copy so that the archive's model keeps its project-side function ids.
    FixtureModel copy = model;

    // In a project, parameters are keyed by the object ids of the project's functions; in the
    // library by the position of a function of that name in the function list.
    for (std::size_t e = 0; e < copy.elements.size(); ++e) {
        FixtureModelElement::ParameterMap parameters;
        for (const auto &parameter : model.elements[e].parameters) {
            // The converter adds its functions and models in one transaction: read the
            // functions as that transaction sees them (committed ones when there is none).
            const Archive::ConstObjectPtr<Function> function =
                Archive::getFromContext(Function::ArrayId, parameter.first, databaseId);
            // A parameter whose function is not in the archive is dropped instead of failing the
            // whole model.
            if (!function.hasObject()) {
                qDebug(
                    "Fixture model %s: no function %u for a parameter; the parameter is left out",
                    qUtf8Printable(model.spec.name), parameter.first);
                continue;
            }
            // Functions are matched by name. A name the library lacks is appended, and the index
            // computed before the append is exactly its new position: with 40 functions, a new one
            // gets index 40.
            const auto known =
                std::find_if(d->functions.begin(), d->functions.end(),
                             [&function](const Function &f) { return f.name == function->name; });
            std::uint32_t index = static_cast<std::uint32_t>(known - d->functions.begin());
            if (known == d->functions.end()) {
                // Function indices are 16-bit, 0xFFFF meaning none.
                if (d->functions.size() >= 0xFFFF)
                    continue;
                // Appending at the end leaves every index already given out pointing at the same
                // function.
                d->functions.push_back(Function(function->name, function->kindMask));
            }
            parameters.emplace(index, parameter.second);
        }
        copy.elements[e].parameters = std::move(parameters);
    }

    const std::uint16_t manufacturer = copy.spec.key.manufacturerId;
    const bool custom = manufacturer == FixtureLibraryManufacturer::Custom;
    // For custom and template fixtures, the library entry with the same uuid is moved to the
    // project's key. That id is then taken from its pool so that no later allocation reuses it.
    if (custom || manufacturer == FixtureLibraryManufacturer::Template) {
        if (!copy.spec.uuid.isNull()) {
            const auto entry = d->findEntryByIdentity(copy.spec.uuid);
            if (entry != d->entries.get<ByKey>().end())
                d->setEntryModelKey(entry, copy.spec.key.modelModeId);
        }
        // A model without a model id has none to take.
        if (copy.spec.key.modelModeId != NoModelKey) {
            // The upper 10 bits of the key: key 192 gives id 3.
            const std::uint16_t id = copy.spec.key.modelModeId >> 6;
            takeModelId(custom ? d->customModelIds : d->templateModelIds, id);
        }
    }

    // Added under the Project source. The key is recorded in projectKeys, and the
    // available-manufacturer list is emptied because the set of models changed.
    addOrReplaceFixtureModel(copy, FixtureLibraryTypes::Project);
    d->projectKeys.push_back(copy.spec.key);
    d->availableManufacturers.clear();
}

void FixtureLibrary::removeProjectAndAliasFixtureModels()
{
    // Every project model goes, also one whose entry was found by its identity under
    // another key.
    auto &byKey = d->entries.get<ByKey>();
    // Erasing through the returned iterator keeps the walk valid, and entries left with no source
    // at all are dropped.
    for (auto entry = byKey.begin(); entry != byKey.end();) {
        entry->models.erase(FixtureLibraryTypes::Project);
        if (entry->models.empty())
            entry = byKey.erase(entry);
        else
            ++entry;
    }
    d->projectKeys.clear();

    // Model ids of custom fixtures, aliases and templates are handed out per project. Other
    // fixture types keep their keys even when their definitions carry a uuid.
    std::vector<QUuid> identities;
    // Identities are gathered first and each entry is looked up again below, so entries are
    // re-keyed only after the ByIdentity walk has ended.
    for (const LibraryEntry &entry : d->entries.get<ByIdentity>()) {
        const std::uint16_t manufacturer = entry.key.manufacturerId;
        if (!entry.identity.isNull()
            && (manufacturer == FixtureLibraryManufacturer::Custom
                || manufacturer == FixtureLibraryManufacturer::Template))
            identities.push_back(entry.identity);
    }
    for (const QUuid &identity : identities) {
        const auto entry = d->findEntryByIdentity(identity);
        if (entry == byKey.end())
            continue;
        // The Alias and User models lose their key, and then the entry does too, so
        // addAllCustomAndAliases can assign fresh ids for the next project.
        for (LibrarySource source : {FixtureLibraryTypes::Alias, FixtureLibraryTypes::User}) {
            const auto model = entry->models.find(source);
            if (model != entry->models.end())
                model->second.model.spec.key.modelModeId = NoModelKey;
        }
        d->setEntryModelKey(entry, NoModelKey);
    }

    // Emptying both pools makes every id free for the next project.
    d->customModelIds.clear();
    d->templateModelIds.clear();
    d->availableManufacturers.clear();
    d->treeModel->refresh();
}

void FixtureLibrary::addAllCustomAndAliases()
{
    // Ids are handed out in ByIdentity order and remembered by identity. The entries themselves
    // are re-keyed in a second pass, after the walk.
    std::map<QUuid, std::uint16_t> assigned;
    for (const LibraryEntry &entry : d->entries.get<ByIdentity>()) {
        // Only entries with a uuid and no key yet take an id. Entries of other manufacturers keep
        // NoModelId and are skipped below.
        if (entry.identity.isNull() || entry.key.modelModeId != NoModelKey)
            continue;
        std::uint16_t id = NoModelId;
        if (entry.key.manufacturerId == FixtureLibraryManufacturer::Template)
            id = takeNextModelId(d->templateModelIds);
        else if (entry.key.manufacturerId == FixtureLibraryManufacturer::Custom)
            id = takeNextModelId(d->customModelIds);
        // A full pool leaves the entry without a key. Example: if the project took custom ids 0
        // and 2, the first keyless custom entry gets id 1 (key 64) and the next gets id 3 (key
        // 192).
        if (id == NoModelId)
            continue;
        // The Alias and User models get the same key that the entry receives in the second pass.
        for (LibrarySource source : {FixtureLibraryTypes::Alias, FixtureLibraryTypes::User}) {
            const auto model = entry.models.find(source);
            if (model != entry.models.end())
                model->second.model.spec.key.modelModeId = modelKeyOf(id);
        }
        assigned.emplace(entry.identity, id);
    }

    bool changed = false;
    for (const auto &identityAndId : assigned) {
        const auto entry = d->findEntryByIdentity(identityAndId.first);
        if (entry == d->entries.get<ByKey>().end())
            continue;
        d->setEntryModelKey(entry, modelKeyOf(identityAndId.second));
        changed = true;
    }
    // The manufacturer list is emptied only when at least one entry was given a key.
    if (changed)
        d->availableManufacturers.clear();
}

// ---------------------------------------------------------------------------------------
// Model ids

void FixtureLibrary::takeCustomModelId(std::uint16_t id)
{
    takeModelId(d->customModelIds, id);
}

void FixtureLibrary::takeTemplateModelId(std::uint16_t id)
{
    takeModelId(d->templateModelIds, id);
}

std::uint16_t FixtureLibrary::getNextFreeCustomModelId() const
{
    // Only reports the lowest free id; it stays free until takeCustomModelId marks it.
    return nextFreeModelId(d->customModelIds);
}

std::uint16_t FixtureLibrary::getNextFreeTemplateModelId() const
{
    // Only reports; the id stays free until takeTemplateModelId marks it.
    return nextFreeModelId(d->templateModelIds);
}

// ---------------------------------------------------------------------------------------
// Templates

bool FixtureLibrary::addFixtureModelFromTemplate(const FixtureTemplateParameters &parameters)
{
    // The base must pass isSingleElement and hold at least one element. Its first element is the
    // pattern copied for every array element.
    const FixtureModel *base = getFixtureModel(parameters.baseKey);
    if (!base || !base->isSingleElement() || base->elements.empty())
        return false;
    // Positions are counted in element widths and heights, and an element's index is 16-bit.
    const std::uint32_t elementCount = parameters.arrayParameters.count;
    if (parameters.elementWidth == 0 || parameters.elementHeight == 0 || elementCount == 0
        || elementCount > FixtureModel::MaxElements)
        return false;

    FixtureModelElement element = base->elements.front();
    FixtureModel model;
    // The template id is taken before the remaining checks, and a full pool rejects the template.
    const std::uint16_t id = takeNextModelId(d->templateModelIds);
    if (id == NoModelId)
        return false;

    FixtureModelSpec &spec = model.spec;
    spec.key.manufacturerId = FixtureLibraryManufacturer::Template;
    spec.key.modelModeId = modelKeyOf(id);
    spec.uuid = QUuid::createUuid();
    spec.name = singleLine(parameters.name);
    spec.modelClass = base->spec.modelClass;
    spec.shape = base->spec.shape;
    // Width and height are clamped to 16 bits before they are handed to setElementDimensions.
    spec.setElementDimensions(
        static_cast<std::uint16_t>(std::min<std::uint32_t>(parameters.elementWidth, 0xFFFF)),
        static_cast<std::uint16_t>(std::min<std::uint32_t>(parameters.elementHeight, 0xFFFF)));
    spec.personality = 0;
    spec.generatorVersion = 0;
    spec.opaqueValue = 0;
    spec.dimmerCurve = base->spec.dimmerCurve;
    model.hueTables = base->hueTables;

    // A negative channelsPerElement means the base element's patch footprint is used as the
    // channel count.
    const std::uint32_t footprint = element.getPatchFootprint(PatchPoint::Any, true);
    const std::uint32_t channelCount = parameters.channelsPerElement < 0
                                           ? footprint
                                           : std::uint32_t(parameters.channelsPerElement);
    // A patch point counts its channels in 16 bits.
    if (channelCount > 0xFFFF)
        return false;
    // Each element gets a single patch point of channelCount channels; its type is set per element
    // in the loop below.
    element.patchPoints.clear();
    element.patchPoints.push_back(
        PatchPointData{PatchPoint::None, static_cast<std::uint16_t>(channelCount)});

    // Modes 0 and 1 name the parts, the number of parts being ceil(elementCount / elementsPerPart)
    // with at least 1 element per part. For example, 10 elements at 4 per part give 3 parts, Part
    // 1 to Part 3. Mode 2 is refused, and higher modes get no part names.
    if (parameters.patchPointMode < 2) {
        const std::uint32_t perPart = std::max<std::uint32_t>(parameters.elementsPerPart, 1);
        const std::uint32_t parts = (elementCount + perPart - 1) / perPart;
        for (std::uint32_t part = 0; part < parts; ++part)
            model.patchPointNames[part] = tr("Part %1").arg(part + 1);
    } else if (parameters.patchPointMode == 2) {
        return false;
    }

    // Channels past the footprint become constant channels with value 0. A footprint of 6 with 8
    // channels per element adds channels 6 and 7; a count at or below the footprint adds none.
    for (std::uint32_t channel = footprint; channel < channelCount; ++channel) {
        ConstChanInfo constant;
        constant.channel = static_cast<std::uint16_t>(channel);
        constant.value = 0;
        element.constantChannels.push_back(constant);
    }
    element.name =
        parameters.elementName.isEmpty() ? base->spec.name : singleLine(parameters.elementName);

    spec.geometry.clear();
    model.elements.reserve(elementCount);
    // Steps are 16.16 fixed point in element units: pitch divided by size, times 65536. Width 100
    // with spacing 50 gives 150 * 65536 / 100 = 98304 (1.5), so column 2 sits at 196608 (3.0).
    const std::uint64_t stepX =
        ((std::uint64_t(parameters.horizontalSpacing) + parameters.elementWidth) * 65536)
        / parameters.elementWidth;
    const std::uint64_t stepY =
        ((std::uint64_t(parameters.verticalSpacing) + parameters.elementHeight) * 65536)
        / parameters.elementHeight;
    FixtureTemplateTopologyIterator position(parameters.arrayParameters);
    // Stops at elementCount or when the topology runs out of positions, whichever comes first.
    // Each element is a copy of the pattern with its own index, geometry point and patch point
    // type.
    for (std::uint32_t j = 0; position.next() && j < elementCount; ++j) {
        const std::int64_t x = std::int64_t(position.column()) * std::int64_t(stepX);
        const std::int64_t y = std::int64_t(position.row()) * std::int64_t(stepY);
        spec.geometry.emplace_back(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        element.patchPoints.front().patchPointType = parameters.getPatchPointTypeForElement(j);
        element.index = static_cast<std::uint16_t>(j);
        model.elements.push_back(element);
    }

    // The tree is refreshed only when the model was accepted.
    if (!addOrReplaceFixtureModel(model, FixtureLibraryTypes::Template))
        return false;
    d->treeModel->refresh();
    return true;
}

// ---------------------------------------------------------------------------------------
// Aliases

bool FixtureLibrary::addFixtureAlias(FixtureLibraryTypes::FixtureAlias &alias, QString &error)
{
    // Only non-custom fixtures can be aliased; the alias itself is filed under the custom
    // manufacturer.
    if (alias.manufacturerId == FixtureLibraryManufacturer::Custom) {
        error = tr("Cannot create an alias of a custom fixture.");
        return false;
    }
    FixtureModelKey aliasedKey;
    aliasedKey.manufacturerId = alias.manufacturerId;
    aliasedKey.modelModeId = alias.modelKey;
    const FixtureModel *aliased = getFixtureModel(aliasedKey);
    // An alias of nothing would write a file that never loads again.
    if (!aliased) {
        error = tr("Failed to locate original fixture personality");
        return false;
    }

    alias.name = singleLine(alias.name);
    // The file name is built from the lowercased name with spaces turned into underscores ("My
    // Spot" gives "my_spot" and ".txt") and is made unique within aliasRoot.
    QString baseName = alias.name.toLower();
    baseName.replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString fileName =
        Frelm::createUniqueFileName(baseName, QStringLiteral(".txt"), d->aliasRoot);
    const QString path = d->aliasRoot + QLatin1Char('/') + fileName;

    // The alias id records the aliased fixture as manufacturer/modelKey, such as "12/320". The new
    // uuid is the identity shared by the file and the model.
    alias.aliasId = QStringLiteral("%1/%2").arg(alias.manufacturerId).arg(alias.modelKey);
    alias.identity = QUuid::createUuid();
    saveFixtureAliasFile(alias, path);

    FixtureModel model = *aliased;
    model.spec.name = alias.name;
    model.spec.key.manufacturerId = FixtureLibraryManufacturer::Custom;
    // A full custom pool gives NoModelId, which modelKeyOf turns into NoModelKey.
    model.spec.key.modelModeId = modelKeyOf(takeNextModelId(d->customModelIds));
    model.spec.uuid = alias.identity;
    model.spec.setElementDimensions(alias.elementWidth, alias.elementHeight);
    model.spec.shape = alias.shape;

    // Added under the Alias source together with its file path.
    addFixtureModel(model, FixtureLibraryTypes::Alias, path);
    d->availableManufacturers.clear();
    d->treeModel->refresh();
    return true;
}

void FixtureLibrary::saveFixtureAliasFile(const FixtureLibraryTypes::FixtureAlias &alias,
                                          const QString &path)
{
    // Creates the alias folder if needed. The five keyword lines are then written in order:
    // fixture, alias id, uuid, dimensions, shape.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The grid as the model holds it: the parser refuses dimensions outside 4..1024, and a
    // file the library cannot read back would lose the alias.
    FixtureModelSpec grid;
    grid.setElementDimensions(alias.elementWidth, alias.elementHeight);
    FixLibKeywords::addKeywordToFile(file, FixLibKeywords::KwFixture, singleLine(alias.name));
    FixLibKeywords::addKeywordToFile(file, FixLibKeywords::KwAliasId, alias.aliasId);
    FixLibKeywords::addKeywordToFile(file, FixLibKeywords::KwUuid, alias.identity.toString());
    FixLibKeywords::addKeywordToFile(
        file, FixLibKeywords::KwDimensions,
        QStringLiteral("%1x%2").arg(grid.elementDimensionX).arg(grid.elementDimensionY));
    FixLibKeywords::addKeywordToFile(file, FixLibKeywords::KwShape,
                                     FixLibKeywords::elementShapeString(alias.shape));
}

void FixtureLibrary::editFixtureAlias(FixtureLibraryTypes::FixtureAlias &alias)
{
    FixtureModelKey key;
    key.manufacturerId = alias.manufacturerId;
    key.modelModeId = alias.modelKey;
    // Only an entry that holds an Alias source model is edited; otherwise nothing changes.
    const auto entry = d->findEntry(key);
    if (entry == d->entries.get<ByKey>().end())
        return;
    const auto aliasModel = entry->models.find(FixtureLibraryTypes::Alias);
    if (aliasModel == entry->models.end())
        return;

    alias.name = singleLine(alias.name);
    FixtureModel model = aliasModel->second.model;
    const QString path = aliasModel->second.filePath;
    model.spec.name = alias.name;
    model.spec.setElementDimensions(alias.elementWidth, alias.elementHeight);
    model.spec.shape = alias.shape;

    QFile file(path);
    // The alias id is taken from the existing file when it has one, and the identity from the
    // model, so the rewritten file keeps both. The file is closed before it is removed and written
    // again.
    if (file.open(QIODevice::ReadOnly)) {
        const QString aliasId = FixtureParseHelpers::keywordValue(file, FixLibKeywords::KwAliasId);
        if (!aliasId.isNull())
            alias.aliasId = aliasId;
        file.close();
        alias.identity = model.spec.uuid;
        file.remove();
        saveFixtureAliasFile(alias, path);
        replaceFixtureModel(model, FixtureLibraryTypes::Alias, path);
    } else {
        // When the file cannot be opened, no file is written and the edited model is passed to
        // replaceFixtureModel under the Project source instead.
        replaceFixtureModel(model, FixtureLibraryTypes::Project);
    }
    d->availableManufacturers.clear();
    d->treeModel->refresh();
}

// ---------------------------------------------------------------------------------------
// Custom fixtures

bool FixtureLibrary::addCustomFixture(const FixtureLibraryTypes::CustomFixtureInfo &info,
                                      std::uint16_t &newModelKey, QString &error)
{
    const QString folder = d->userRoot + QStringLiteral("/Custom");
    // A name clash is checked only when the folder existed beforehand, because a folder created
    // just now holds no files.
    const bool folderExisted = QFileInfo(folder).isDir();
    QDir().mkpath(folder);
    const QString path = folder + QDir::separator() + info.fileName;
    if (folderExisted && QFileInfo::exists(path)) {
        error = tr("The custom fixture could not be saved as a file with the same name already "
                   "exists (%1)")
                    .arg(info.fileName);
        return false;
    }

    const auto entry = d->findEntry(info.copiedKey);
    if (entry == d->entries.get<ByKey>().end()) {
        error = tr("Failed to locate original fixture personality");
        return false;
    }
    // The source of the first model in the entry decides where the text comes from: a Project
    // source is refused, the system library is read from the packed library, and any other source
    // is read from the winner's file.
    const LibrarySource winningSource = entry->models.begin()->first;
    const LibraryEntry::SourceModel &winner = entry->winner();
    QString text;
    if (winningSource == FixtureLibraryTypes::Project) {
        error = tr("It is not possible to create a custom fixture from a fixture that only "
                   "exists in the project");
        return false;
    } else if (winningSource == FixtureLibraryTypes::SystemLibrary) {
        text = QString::fromUtf8(getFixtureFromSystemLibrary(info.copiedKey));
    } else if (!readDefinitionText(winner.filePath, text, error)) {
        return false;
    }

    const QString newName = singleLine(info.name);
    if (!makeCustomDefinition(text, winner.model, newName, error))
        return false;
    // The uuid line goes on a line of its own.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = tr("Failed to open custom fixture file for writing %1").arg(path);
        return false;
    }
    if (file.write(text.toUtf8()) == -1) {
        error = tr("Failed to write fixture data to custom fixture file");
        return false;
    }
    // The new uuid is appended as the last line, after the old identity lines were dropped or
    // commented out.
    const QUuid uuid = QUuid::createUuid();
    if (!FixLibKeywords::addKeywordToFile(file, FixLibKeywords::KwUuid, uuid.toString())) {
        error = tr("Failed to write UUID to custom fixture file");
        return false;
    }
    file.close();

    // The library model is the winner's, re-keyed under the custom manufacturer with the next
    // custom id (NoModelKey when the pool is full) and given the new uuid and name.
    FixtureModel model = winner.model;
    model.spec.key.manufacturerId = FixtureLibraryManufacturer::Custom;
    model.spec.key.modelModeId = modelKeyOf(takeNextModelId(d->customModelIds));
    model.spec.uuid = uuid;
    model.spec.name = newName;
    addFixtureModel(model, FixtureLibraryTypes::User, path);
    d->availableManufacturers.clear();
    d->treeModel->refresh();
    // Reports to the caller the key the new fixture was given.
    newModelKey = model.spec.key.modelModeId;
    return true;
}

// ---------------------------------------------------------------------------------------
// Removal

bool FixtureLibrary::removeFixture(const FixtureModelKey &key, QString &error)
{
    const auto entry = d->findEntry(key);
    if (entry == d->entries.get<ByKey>().end())
        return false;
    // A Project source at the front is passed over, so the removed source is the next one in the
    // map.
    auto source = entry->models.begin();
    if (source->first == FixtureLibraryTypes::Project)
        ++source;
    if (source == entry->models.end()) {
        error = tr("Cannot remove fixture %1 that only exists in the project")
                    .arg(entry->winner().model.spec.name);
        return false;
    }
    const LibraryEntry::SourceModel &removed = source->second;
    // Installed system fixtures cannot be removed; any other source must have an existing file.
    if (source->first == FixtureLibraryTypes::SystemFolder
        || source->first == FixtureLibraryTypes::SystemLibrary) {
        error =
            tr("Cannot remove fixture %1 from the installed library").arg(removed.model.spec.name);
        return false;
    }
    const QString path = removed.filePath;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        error = tr("Fixture file %1 doesn't exist").arg(path);
        return false;
    }
    // The file is removed before the library is changed, so a failed removal leaves the library as
    // it was.
    if (!QFile::remove(path)) {
        error = tr("Removal of fixture %1 failed").arg(path);
        return false;
    }

    // Copied first, because removed refers into the entry that removeFixtureModel may change.
    const FixtureModel model = removed.model;
    removeFixtureModel(model, FixtureLibraryTypes::NoSource);
    // A folder left empty goes with its last file; one that still holds files stays.
    QDir().rmdir(QFileInfo(path).absolutePath());
    d->availableManufacturers.clear();
    d->treeModel->refresh();
    return true;
}

bool FixtureLibrary::removeFixtures(const FixtureModelKey &key, QString &error)
{
    // A key with NoModelKey stands for the whole manufacturer; any other key removes one fixture.
    if (key.modelModeId != NoModelKey)
        return removeFixture(key, error);

    // Keys are collected first because each removal can erase entries from the index being walked.
    std::vector<FixtureModelKey> keys;
    for (const LibraryEntry &entry : d->entries.get<ByKey>()) {
        if (entry.key.manufacturerId == key.manufacturerId)
            keys.push_back(entry.key);
    }
    bool allRemoved = true;
    for (const FixtureModelKey &removedKey : keys) {
        // Removal goes on after a failure. Individual error texts are dropped, and a single
        // summary message is set only if the caller's error is still empty.
        QString ownError;
        if (removeFixture(removedKey, ownError))
            continue;
        allRemoved = false;
        if (error.isEmpty())
            error = tr("It was not possible to remove all fixtures belonging to %1")
                        .arg(getManufacturerName(key.manufacturerId));
    }
    return allRemoved;
}
