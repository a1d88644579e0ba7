#include "migration_app/converters/functions.h"

#include "fixture_library/fixture_library.h"
#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "model/fixtures/function.h"

#include <QSet>

#include <map>
#include <set>

namespace Converters {

namespace {

// Version-2 ids of the functions that are not built in start here.
constexpr std::uint32_t firstShowFunctionId = 32;

constexpr std::uint32_t notInLibrary = 0xFFFFFFFFu;

// The library's index of a function name; without a library every name is unknown.
std::uint32_t libraryIndexOf(const FixtureLibrary *library, const QString &name)
{
    return library ? library->funcIdxFromString(name) : notInLibrary;
}

// Adds the function under the id; false, with the line naming it, when the project has no
// room for it.
bool addFunction(std::uint32_t id, const QString &name, std::uint32_t kindMask)
{
    if (addRecord(Function::ArrayId, Archive::ObjectPtr<Function>(new Function(name, kindMask)),
                  id))
        return true;
    Logging::_gLog(LogLevel::Error,
                   "Failed to convert function %s, because the project holds no more functions",
                   name.toUtf8().constData());
    return false;
}

// The version-1 functions that some fixture element's parameter uses.
std::set<std::uint32_t> usedFunctionIds(Zith::ZithShow &show)
{
    std::set<std::uint32_t> used;
    for (const Zith::FixtureElement &element : show.elements) {
        for (const Zith::Parameter &parameter : element.parameters)
            used.insert(parameter.functionId);
    }
    return used;
}

} // namespace

void convertFunctionShowComponent(ConversionContext &context)
{
    Logging::_gLog(LogLevel::Info, "Converting functions...");
    const FixtureLibrary *library = context.getFixtureLibrary();

    QSet<QString> knownNames;
    std::map<QString, std::uint32_t> staticIdsByName;
    for (const StaticFuncDef &definition : staticFuncDefs) {
        knownNames.insert(definition.name);
        const std::uint32_t index = libraryIndexOf(library, definition.name);
        if (index == notInLibrary) {
            Logging::_gLog(LogLevel::Error, "Static function %s isn't found inside functions.txt",
                           definition.name.toUtf8().constData());
            continue;
        }
        if (!addFunction(definition.id, definition.name, definition.kindMask()))
            continue;
        context.libraryFunctionIdLookup[index] = definition.id;
        staticIdsByName[definition.name] = definition.id;
    }

    Zith::ZithShow &show = context.zithShow();
    const std::set<std::uint32_t> used = usedFunctionIds(show);
    std::uint32_t nextId = firstShowFunctionId;
    // In the show's list order (ascending kind mask), so that the ids come out as the
    // design application numbers them.
    for (const Zith::Function &zithFunction : show.functions) {
        QString name = QString::fromStdString(zithFunction.name);
        // The version-1 name of what version 2 calls the colour temperature.
        if (name == QLatin1String("Colour Temp Correct"))
            name = QStringLiteral("Colour Temperature");

        if (knownNames.contains(name)) {
            const auto builtIn = staticIdsByName.find(name);
            if (builtIn != staticIdsByName.end())
                context.functionIdLookup[zithFunction.getId()] = builtIn->second;
            continue;
        }
        knownNames.insert(name);
        const std::uint32_t kindMask = ConverterHelper::convertKindMask(zithFunction.kindMask);
        const std::uint32_t index = libraryIndexOf(library, name);
        if (index == notInLibrary) {
            // A function nothing uses is dropped without a word.
            if (used.count(zithFunction.getId()))
                Logging::_gLog(LogLevel::Error, "Function %s isn't found inside functions.txt",
                               name.toUtf8().constData());
            continue;
        }
        const std::uint32_t id = nextId++;
        if (!addFunction(id, name, kindMask))
            continue;
        context.libraryFunctionIdLookup[index] = id;
        context.functionIdLookup[zithFunction.getId()] = id;
    }
}

} // namespace Converters
