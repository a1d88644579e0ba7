#include "migration_app/converters/palettes.h"

#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "migration_app/converters/target_keys.h"
#include "model/object_folder.h"
#include "programming/scene.h"
#include "project_store/archive/database.h"

#include <algorithm>
#include <set>

namespace Converters {

namespace {

constexpr std::uint32_t noId = 0xFFFFFFFFu;
// Scenes are filed in the third root folder.
constexpr std::uint32_t sceneFolderId = 2;
// Look elements made from palettes belong to no release.
constexpr std::uint32_t noReleaseId = 0xFFF;

// Version-1 fields that hold -1 keep it as all ones of their width.
std::uint32_t signExtended(std::uint32_t field, unsigned width)
{
    const std::uint32_t allOnes = (1u << width) - 1u;
    return field == allOnes ? 0xFFFFFFFFu : field;
}

// The effect option bits 20, 21, 22 and 27 of the second version-1 word, as flag bits 0-3.
std::uint32_t effectFlags(const Zith::Lkel &zithLkel)
{
    const std::uint32_t word = zithLkel.words[1];
    return ((word >> 20) & 1u) | ((word >> 21) & 1u) << 1 | ((word >> 22) & 1u) << 2
           | ((word >> 27) & 1u) << 3;
}

class PaletteConversion
{
public:
    explicit PaletteConversion(ConversionContext &context)
        : m_context(context),
          m_show(context.zithShow())
    {}

    void run();

private:
    void convertPalette(const Zith::Palette &palette);
    void fileInSceneFolder(std::uint32_t sceneId);
    Look convertLook(const Zith::Look &zithLook, const QString &sceneLabel);
    // The version-2 look element; false when it is left out.
    bool convertLookElement(const Zith::Lkel &zithLkel, std::uint32_t elementId,
                            std::uint32_t functionId, Lkel &lkel) const;
    void convertSequences(const Zith::Look &zithLook, Look &look);
    // The function's entry in the function map (noId when the function was not converted);
    // null for a function the show's conversion never saw, which is named once per scene.
    const std::uint32_t *findFunction(std::uint32_t zithFunctionId);

    ConversionContext &m_context;
    Zith::ZithShow &m_show;
    std::set<std::uint32_t> m_unknownFunctions; // named in the current scene
};

void PaletteConversion::run()
{
    if (m_show.palettes.count() == 0)
        return;
    Logging::_gLog(LogLevel::Info, "Converting scenes...");
    for (const Zith::Palette &palette : m_show.palettes)
        convertPalette(palette);
}

void PaletteConversion::convertPalette(const Zith::Palette &palette)
{
    m_unknownFunctions.clear();
    Archive::ObjectPtr<Scene> scene(new Scene);
    scene->setName(ConverterHelper::convertUtf8StringToQString(palette.name));
    scene->number = palette.paletteNumber;
    scene->trailing1 = palette.paletteAttribute1;
    scene->trailing2 = palette.paletteAttribute2;

    // Placed first, so that a scene left out says nothing about its look.
    const QString label = zithNameOrNumber(palette.name, palette.getId());
    const std::uint32_t sceneId = std::uint32_t(m_context.getQuorvelSceneId(palette.getId()));
    if (!addRecord(Scene::ArrayId, scene, sceneId)) {
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert the scene %s, because the project holds no more scenes",
                       label.toUtf8().constData());
        return;
    }
    scene->look = convertLook(palette.look, label);
    fileInSceneFolder(sceneId);
}

void PaletteConversion::fileInSceneFolder(std::uint32_t sceneId)
{
    Archive::ObjectPtr<ObjectFolder> folder = Archive::getMod(ObjectFolder::ArrayId, sceneFolderId);
    if (!folder.hasObject()) {
        // Every converted project has the folder from its show base; one made without it
        // still lists its scenes.
        folder = Archive::ObjectPtr<ObjectFolder>(new ObjectFolder);
        addProjectRecord(ObjectFolder::ArrayId, folder, sceneFolderId);
    }
    folder->addObject(Archive::ObjectTag(0, Scene::ArrayId, sceneId), noId);
}

const std::uint32_t *PaletteConversion::findFunction(std::uint32_t zithFunctionId)
{
    const auto found = m_context.functionIdLookup.find(zithFunctionId);
    if (found != m_context.functionIdLookup.end())
        return &found->second;
    if (m_unknownFunctions.insert(zithFunctionId).second)
        Logging::_gLog(LogLevel::Error, "Couldn't find a v2 function id for v1 id %d",
                       int(zithFunctionId));
    return nullptr;
}

Look PaletteConversion::convertLook(const Zith::Look &zithLook, const QString &sceneLabel)
{
    std::vector<Lkel> lkels;
    lkels.reserve(zithLook.lkels.size());
    unsigned notConverted = 0;
    for (const Zith::Lkel &zithLkel : zithLook.lkels) {
        const std::uint32_t *function = findFunction(zithLkel.functionId());
        if (!function)
            continue;
        const std::int32_t elementId = m_context.getQuorvelFixtureElementId(zithLkel.targetId());
        if (*function == noId || elementId < 0) {
            ++notConverted;
            continue;
        }
        Lkel lkel;
        if (convertLookElement(zithLkel, std::uint32_t(elementId), *function, lkel))
            lkels.push_back(lkel);
    }
    // One line for the scene: a fixture type that failed would otherwise name every element.
    if (notConverted != 0) {
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert %u %s of the scene %s, because their fixture elements or "
                       "functions weren't converted",
                       notConverted, notConverted == 1 ? "look element" : "look elements",
                       sceneLabel.toUtf8().constData());
    }
    // A look keeps the elements of one fixture element together, in ascending id; the
    // version-2 ids need not follow the version-1 order.
    std::stable_sort(lkels.begin(), lkels.end(),
                     [](const Lkel &a, const Lkel &b) { return a.getFixElId() < b.getFixElId(); });

    Look look;
    look.reserveLkels(lkels.size());
    for (const Lkel &lkel : lkels)
        look.addLkel(lkel);
    convertSequences(zithLook, look);
    look.setFade(zithLook.getFade());
    look.setSkewType(std::uint16_t(ConverterHelper::convertSkewType(zithLook.lookAttribute1)));
    look.setSkewDirection(
        std::uint16_t(ConverterHelper::convertSkewDirection(zithLook.lookAttribute2)));
    look.finish();
    return look;
}

bool PaletteConversion::convertLookElement(const Zith::Lkel &zithLkel, std::uint32_t elementId,
                                           std::uint32_t functionId, Lkel &lkel) const
{
    lkel.makeClean();
    lkel.setFixElId(elementId);
    lkel.setReleaseId(noReleaseId);
    lkel.setFunction(functionId & 0xFF);
    lkel.setValue(zithLkel.value());
    // -1 (no path) is stored in the four bits as 0xF.
    lkel.setCrossfadePath(std::uint32_t(
        ConverterHelper::convertCrossfadePath(signExtended(zithLkel.crossfadePath(), 6))));
    lkel.setFade(zithLkel.getFade());
    lkel.setDelay(zithLkel.getDelay());
    const std::int32_t type = ConverterHelper::convertLkelType(zithLkel.type());
    if (type < 0)
        return false;
    lkel.setType(std::uint32_t(type));

    const std::int32_t table = ConverterHelper::convertFxTable(zithLkel.fxTable());
    if (table != 0) {
        lkel.setFxTable(std::uint32_t(table));
        lkel.setFxSize(zithLkel.fxSize());
        lkel.setWord3Byte(0, zithLkel.fxSize());
        lkel.setFxPeriod(zithLkel.getFxPeriod(), zithLkel.getFxOffset(), zithLkel.getFxActive());
        lkel.setFxStyle(std::uint32_t(
            ConverterHelper::convertOffsetStyle(signExtended(zithLkel.fxOffsetStyle(), 4))));
        lkel.setFxNshots(zithLkel.fxOptions());
        lkel.setFlags(effectFlags(zithLkel));
    }
    // These types split the fourth word as the version-1 ones they come from do.
    const std::uint32_t convertedType = std::uint32_t(type);
    if (convertedType == Lkel::VideoType || convertedType == Lkel::FourByteType
        || convertedType == Lkel::WideSizeType)
        lkel.setWord(3, zithLkel.words[3]);
    return true;
}

void PaletteConversion::convertSequences(const Zith::Look &zithLook, Look &look)
{
    for (const Zith::LookSequence &zithSequence : zithLook.sequences) {
        LookSequence sequence;
        bool hasSteps = false;
        for (const auto &steps : zithSequence) {
            const std::uint32_t *function = findFunction(steps.first);
            if (!function || *function == noId)
                continue;
            for (const std::uint32_t value : steps.second) {
                sequence.addStep(*function, value);
                hasSteps = true;
            }
        }
        if (hasSteps)
            look.addSequence(sequence);
    }
}

} // namespace

void convertPaletteShowComponent(ConversionContext &context)
{
    PaletteConversion(context).run();
}

} // namespace Converters
