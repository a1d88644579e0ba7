/*
 * Reads version-1 touch-panel data from bytes or a file into a configuration, adding each page,
 * control, page switcher, theme and font to the project store through addImported. addImported
 * logs each added object, so discardImported can remove them newest first and release the font
 * resource usage taken on the way. Ids read from the stream (zithIds) are mapped to new store ids
 * in three maps. The stream order matters: pages come before controls and switchers, and the pages
 * keep old switcher ids until the switchers have been read. Each record is read with readRecord
 * against a PanelLayout layout, with nested parts read by byName callbacks. Member bindings then
 * fill the objects, followed by fixups that depend on the version. Fonts are written as files
 * under the working folder and registered with the resource manager.
 */
#include "migration_app/converters/interface_configuration_importer.h"

#include "frelm_core/logging.h"
#include "interface/interface_configuration.h"
#include "interface/interface_controls.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "interface/interface_skin.h"
#include "interface/interface_theme.h"
#include "migration_app/common/util/interface/interface_streamer.h"
#include "migration_app/common/util/interface/panel_record_fields.h"
#include "migration_app/converters/converter_store.h"
#include "migration_app/converters/touch_panel_bindings.h"
#include "project_store/archive/database.h"
#include "project_store/resources/project_resource_manager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <bitset>
#include <optional>
#include <stdexcept>

using PanelLayout::readRecord;
using PanelLayout::RecordFields;
using namespace TouchPanelBindings;

namespace {

// Interface fonts are numbered 1 to 159; 0 is never given.
constexpr std::size_t fontNumberPositions = 160;

// An old id not in the map throws with the given message, which ends the import of this
// configuration.
std::uint32_t mapped(const std::map<std::uint32_t, std::uint32_t> &map, std::uint32_t zithId,
                     const char *failure)
{
    const auto found = map.find(zithId);
    if (found == map.end())
        throw std::runtime_error(failure);
    return found->second;
}

// The lowest font number that no interface font of the project holds, as the calling
// thread's transaction sees the fonts; 0xFFFFFFFF when all are taken.
std::uint32_t lowestFreeFontNumber()
{
    // Bit 0 is set first, so 0 is never returned, and numbers of 160 or more are ignored. With
    // fonts numbered 1, 2 and 4, the loop below returns 3.
    std::bitset<fontNumberPositions> taken;
    taken.set(0);
    auto fonts = Archive::getIteratorFromContext<InterfaceFont>(InterfaceFont::ArrayId);
    while (fonts.next()) {
        if (fonts->number < fontNumberPositions)
            taken.set(fonts->number);
    }
    for (std::size_t number = 1; number < fontNumberPositions; ++number) {
        if (!taken.test(number))
            return static_cast<std::uint32_t>(number);
    }
    // importFont stores this value as the font's number unchanged.
    return 0xFFFFFFFFu;
}

bool fileHolds(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // The size check comes first, so a file of another length is never read. A file that cannot be
    // opened counts as not holding the data.
    return file.size() == data.size() && file.open(QIODevice::ReadOnly) && file.readAll() == data;
}

QString colourName(const RecordFields &values, const char *field)
{
    // QColor::name gives the "#rrggbb" form, so any alpha is not kept.
    return values.get<QColor>(field).name();
}

quint16 readCount16(Streamer &streamer)
{
    // Starting at 0 means a failed read gives a count of 0, and the loops that follow do not run.
    quint16 count = 0;
    streamer.data() >> count;
    return count;
}

quint32 readCount32(Streamer &streamer)
{
    quint32 count = 0;
    streamer.data() >> count;
    return count;
}

bool dataLeft(Streamer &streamer)
{
    // The stream status stays set once a read runs past the end, so every loop that checks this
    // stops at the first short read.
    return streamer.data().status() == QDataStream::Ok;
}

} // namespace

// With an empty path every font is reported and none is imported.
InterfaceConfigurationImporter::InterfaceConfigurationImporter(const QString &workingFolderPath)
    : workingFolderPath(workingFolderPath)
{}

void InterfaceConfigurationImporter::import(const QByteArray &bytes,
                                            InterfaceConfiguration &configuration,
                                            ProgressHandler *)
{
    Streamer streamer;
    // Both import overloads share importStream. The progress handler is ignored, and an exception
    // from reading leaves the store changes in place for discardImported.
    streamer.open(Streamer::Mode_READ, bytes);
    importStream(streamer, configuration);
}

void InterfaceConfigurationImporter::import(const QString &filePath,
                                            InterfaceConfiguration &configuration,
                                            ProgressHandler *)
{
    Streamer streamer;
    streamer.open(Streamer::Mode_READ, filePath);
    importStream(streamer, configuration);
    streamer.close();
}

void InterfaceConfigurationImporter::importStream(Streamer &streamer,
                                                  InterfaceConfiguration &configuration)
{
    // The configuration number is kept only for the font error messages.
    m_configurationNumber = configuration.number;
    // The stream starts with the character set record, which must be read past before the
    // Configuration record.
    loadLegacyQmlCharacterSet(streamer);
    loadConfiguration(streamer, configuration);
}

void InterfaceConfigurationImporter::discardImported()
{
    // Latest first, so that nothing is taken out before what was added after it.
    for (auto it = m_added.rbegin(); it != m_added.rend(); ++it) {
        // Objects that are already gone are skipped through hasObject.
        const Archive::ConstObjectPtr<Archive::ObjectBase> object =
            Archive::getFromContext(it->first, it->second);
        if (object.hasObject())
            Archive::removeObject(it->first, object);
    }
    m_added.clear();
    // The font files stay: the working folder is the project's own, and another font may
    // share a file's registry entry.
    for (const QUuid &key : m_fontKeys)
        ProjectResourceManager::get().modifyUsage(key, FontResource, false);
    m_fontKeys.clear();
    // The id maps are cleared so that a later import starts with no old ids.
    pageIdMap.clear();
    pageSwitcherIdMap.clear();
    controlIdMap.clear();
}

std::uint32_t InterfaceConfigurationImporter::mapPageId(std::uint32_t zithId) const
{
    return mapped(pageIdMap, zithId, "Cannot find correct page id");
}

std::uint32_t InterfaceConfigurationImporter::mapPageSwitcherId(std::uint32_t zithId) const
{
    return mapped(pageSwitcherIdMap, zithId, "Cannot find correct page switcher id");
}

std::uint32_t InterfaceConfigurationImporter::mapControlId(std::uint32_t zithId) const
{
    return mapped(controlIdMap, zithId, "Cannot find correct control id");
}

std::uint32_t InterfaceConfigurationImporter::addImported(std::uint32_t arrayId,
                                                          const Archive::PointerBase &object)
{
    const std::optional<std::uint32_t> id = Converters::addRecord(arrayId, object);
    // An array of the project is full: panel data holding more than a project can costs this
    // configuration, not the whole conversion.
    if (!id)
        throw std::runtime_error(
            "The project cannot hold any more touch-panel pages, controls, page switchers or "
            "fonts");
    // m_added keeps the order of adding, which discardImported walks backwards.
    m_added.emplace_back(arrayId, *id);
    return *id;
}

// ---------------------------------------------------------------------------------------
// Configuration, header, pages, controls, page switchers

void InterfaceConfigurationImporter::loadLegacyQmlCharacterSet(Streamer &streamer)
{
    // Read and dropped: the panels of version 2 draw every character.
    readRecord(streamer, PanelLayout::legacyCharacterSet);
}

void InterfaceConfigurationImporter::loadConfiguration(Streamer &streamer,
                                                       InterfaceConfiguration &configuration)
{
    // pages maps each new page id to its object. loadControls uses it to attach control ids, and
    // loadPageSwitchers uses it to remap the pages' switcher ids.
    PageMap pages;
    const RecordFields values = readRecord(
        streamer, PanelLayout::configuration,
        PanelLayout::byName(
            {{"header",
              [&](RecordFields &) { loadConfigurationHeader(streamer, configuration.header); }},
             {"theme",
              [&](RecordFields &read) {
                  // With themeFlag 0 no theme data follows, and themeId is left unchanged.
                  if (read.get<std::uint32_t>("themeFlag") == 0)
                      return;
                  Archive::ObjectPtr<InterfaceTheme> theme(new InterfaceTheme);
                  loadTheme(streamer, *theme);
                  // The theme is added to the store only after it is fully read, so a read that
                  // throws adds no theme.
                  configuration.themeId = addImported(InterfaceTheme::ArrayId, theme);
              }},
             {"pages", [&](RecordFields &) { loadPages(streamer, configuration, pages); }},
             {"controls", [&](RecordFields &) { loadControls(streamer, pages); }},
             {"pageSwitchers",
              [&](RecordFields &) { loadPageSwitchers(streamer, configuration, pages); }},
             {"obsoleteTable", [&](RecordFields &) {
                  // Read and dropped.
                  const quint16 count = readCount16(streamer);
                  // The loop also stops at the end of the data, so a short table ends the reading
                  // instead of reading on.
                  for (quint32 i = 0; i < count && dataLeft(streamer); ++i)
                      readRecord(streamer, PanelLayout::obsoleteEntry);
              }}}));

    // A configuration without a start page keeps none.
    const std::int32_t startPage = values.get<std::int32_t>("startPage");
    // -1 becomes 0xFFFFFFFF. Any other value must be the old id of a page read above, or mapPageId
    // throws; with page 7 read under new id 12, startPage 7 gives homePageId 12.
    configuration.homePageId =
        startPage == -1 ? 0xFFFFFFFFu : mapPageId(static_cast<std::uint32_t>(startPage));
    loadMembers(configurationMembers(), values, configuration);
}

void InterfaceConfigurationImporter::loadConfigurationHeader(Streamer &streamer,
                                                             InterfaceConfigurationHeader &header)
{
    const RecordFields values =
        readRecord(streamer, PanelLayout::configurationHeader,
                   PanelLayout::byName(
                       {{"fonts", [&](RecordFields &) { loadFonts(streamer, header.fonts); }}}));
    header.name = values.get<QString>("name");
    // For example, a version-2 file with any orientation value other than landscape is read as
    // portrait.
    std::uint32_t orientation = values.get<std::uint32_t>("orientation");
    // Before version 3 anything but landscape meant portrait.
    if (values.version() < 3 && orientation != Interface::Landscape)
        orientation = Interface::Portrait;
    header.orientation = static_cast<Interface::Orientation>(orientation);
    header.cachePageSize();
}

template <class T>
void InterfaceConfigurationImporter::loadNumbered(
    Streamer &streamer, const InterfaceConfiguration &configuration,
    void (Self::*load)(Streamer &, T &),
    const std::function<void(std::uint32_t zithId, const Archive::ObjectPtr<T> &object,
                             std::uint32_t id)> &added)
{
    // Each entry is its old id followed by its record. The new object gets the configuration's id
    // and a 1-based number in reading order, so the third object read gets number 3. It is added
    // to the store before the callback sees its new id.
    const quint16 count = readCount16(streamer);
    for (quint32 i = 0; i < count; ++i) {
        const quint16 zithId = readCount16(streamer);
        Archive::ObjectPtr<T> object(new T);
        object->configurationId = configuration.getObjectId();
        object->number = i + 1;
        (this->*load)(streamer, *object);
        added(zithId, object, addImported(T::ArrayId, object));
    }
}

void InterfaceConfigurationImporter::loadPages(Streamer &streamer,
                                               InterfaceConfiguration &configuration,
                                               PageMap &pages)
{
    loadNumbered<InterfacePage>(
        streamer, configuration, &Self::loadPage,
        [&](std::uint32_t zithId, const Archive::ObjectPtr<InterfacePage> &page, std::uint32_t id) {
            // Pages join the configuration in reading order.
            configuration.addPage(id, -1);
            pageIdMap[zithId] = id;
            pages[id] = page;
        });
}

void InterfaceConfigurationImporter::loadPage(Streamer &streamer, InterfacePage &page)
{
    const RecordFields values = readRecord(
        streamer, PanelLayout::page,
        PanelLayout::byName({{"navigationButtons", [&](RecordFields &) {
                                  loadNavigationButtons(streamer, page.navigationButtons);
                              }}}));
    loadMembers(pageMembers(), values, page);
    // The gradient read is merged into the page's own. When the file has no mode field, the style
    // follows the gradient: a null gradient means NoGradientStyle, anything else style 0.
    values.mergeGradientInto("backgroundGradient", page.backgroundGradient);
    if (values.isPresent("backgroundGradientMode"))
        values.assignTo("backgroundGradientMode", page.gradientStyle);
    else
        page.gradientStyle = values.get<Gradient>("backgroundGradient").isNull()
                                 ? InterfacePage::NoGradientStyle
                                 : 0;
    // Still a version-1 switcher id: the switchers come after the pages.
    values.assignTo("pageSwitcherId", page.pageSwitcherId);
}

void InterfaceConfigurationImporter::loadNavigationButtons(Streamer &streamer,
                                                           NavigationButtons &buttons)
{
    loadMembers(navigationButtonsMembers(), readRecord(streamer, PanelLayout::navigationButtons),
                buttons);
}

void InterfaceConfigurationImporter::loadControls(Streamer &streamer, const PageMap &pages)
{
    // The type byte picks the control class, and an unknown type throws. The control is added to
    // the store before its page is checked.
    const quint16 count = readCount16(streamer);
    for (quint32 i = 0; i < count; ++i) {
        const quint16 zithId = readCount16(streamer);
        quint8 type = 0;
        streamer.data() >> type;
        Archive::ObjectPtr<InterfaceControl> control;
        switch (type) {
        case Interface::ButtonControl: control = loadNewControl(streamer, &Self::loadButton); break;
        case Interface::SliderControl: control = loadNewControl(streamer, &Self::loadSlider); break;
        case Interface::ColourPickerControl:
            control = loadNewControl(streamer, &Self::loadColourPicker);
            break;
        case Interface::KeypadControl: control = loadNewControl(streamer, &Self::loadKeypad); break;
        case Interface::LabelControl: control = loadNewControl(streamer, &Self::loadLabel); break;
        case Interface::ClockControl: control = loadNewControl(streamer, &Self::loadClock); break;
        default: throw std::runtime_error("Found unknown control type");
        }
        const std::uint32_t id = addImported(InterfaceControl::ArrayId, control);
        // control->pageId already holds the new id, set by loadControl through mapPageId.
        const auto page = pages.find(control->pageId);
        if (page == pages.end())
            throw std::runtime_error("Found a control on an unknown page");
        page->second->controlIds.insert(id);
        controlIdMap[zithId] = id;
    }
}

template <class Control>
Archive::ObjectPtr<InterfaceControl> InterfaceConfigurationImporter::loadNewControl(
    Streamer &streamer, void (Self::*load)(Streamer &, Control &))
{
    Archive::ObjectPtr<Control> control(new Control);
    (this->*load)(streamer, *control);
    return control;
}

void InterfaceConfigurationImporter::loadControl(Streamer &streamer, InterfaceControl &control)
{
    const RecordFields values = readRecord(streamer, PanelLayout::control);
    // The page id is read as signed and then mapped, so an id of a page not read above throws.
    control.pageId = mapPageId(static_cast<std::uint32_t>(values.get<std::int32_t>("pageId")));
    loadMembers(controlMembers(), values, control);
}

void InterfaceConfigurationImporter::loadButton(Streamer &streamer, InterfaceButton &button)
{
    // arguments starts with the layout of function 0, so it is usable even if the arguments part
    // never comes. The callback replaces it using the function field of the record being read,
    // which relies on function coming before arguments in the layout.
    RecordFields arguments(PanelLayout::buttonArguments(0), streamer.getVersion());
    const RecordFields values = readRecord(
        streamer, PanelLayout::button,
        PanelLayout::byName({{"control", [&](RecordFields &) { loadControl(streamer, button); }},
                             {"arguments", [&](RecordFields &read) {
                                  arguments = readRecord(streamer,
                                                         PanelLayout::buttonArguments(
                                                             read.get<std::uint32_t>("function")));
                              }}}));
    loadMembers(buttonMembers(), values, button);
    loadThreeValuedWordWrap(values, button.wordWrap);

    button.setFunction(
        static_cast<Interface::ButtonFunction>(values.get<std::uint32_t>("function")));
    const PanelLayout::Layout &argumentLayout = arguments.layout();
    // As on export, a field is read only when the chosen argument layout has it. A page id of -1
    // becomes 0xFFFFFFFF, and any other id must map to a page read above.
    if (argumentLayout.indexOf("pageId") >= 0) {
        const std::int32_t page = arguments.get<std::int32_t>("pageId");
        button.setFunctionPageIdArg(page == -1 ? 0xFFFFFFFFu
                                               : mapPageId(static_cast<std::uint32_t>(page)));
    }
    if (argumentLayout.indexOf("pageTransition") >= 0) {
        button.setFunctionPageTransitionArg(
            static_cast<Interface::PageTransition>(arguments.get<std::uint32_t>("pageTransition")));
        // The duration is read as a signed field and stored unsigned.
        button.setFunctionPageTransitionDurationArg(
            static_cast<std::uint32_t>(arguments.get<std::int32_t>("transitionDuration")));
    }
    if (argumentLayout.indexOf("level") >= 0)
        button.setFunctionLevelArg(arguments.get<std::uint32_t>("level"));
}

namespace {

// The record of a control kind: the Control record inside, then the kind's own fields, of
// which the bound ones go into the control.
template <class Control>
RecordFields readControlRecord(InterfaceConfigurationImporter &importer, Streamer &streamer,
                               const PanelLayout::Layout &layout,
                               const RecordBinding<Control> &binding, Control &control)
{
    const RecordFields values = readRecord(
        streamer, layout, PanelLayout::byName({{"control", [&](RecordFields &) {
                                                    importer.loadControl(streamer, control);
                                                }}}));
    loadMembers(binding, values, control);
    return values;
}

} // namespace

void InterfaceConfigurationImporter::loadSlider(Streamer &streamer, InterfaceSlider &slider)
{
    const RecordFields values =
        readControlRecord(*this, streamer, PanelLayout::slider, sliderMembers(), slider);
    loadThreeValuedWordWrap(values, slider.wordWrap);
    // Old files stored the two fixed units as unit 0 with their range and text.
    if (slider.unit == InterfaceSlider::CustomUnit && slider.minimum == 0) {
        // With unit Custom and minimum 0: maximum 100 with text "%" becomes PercentUnit, and
        // maximum 255 with empty text becomes RawUnit. Any other range stays CustomUnit.
        if (slider.maximum == 100 && slider.unitText == QLatin1String("%"))
            slider.unit = InterfaceSlider::PercentUnit;
        else if (slider.maximum == 255 && slider.unitText.isEmpty())
            slider.unit = InterfaceSlider::RawUnit;
    }
}

void InterfaceConfigurationImporter::loadColourPicker(Streamer &streamer,
                                                      InterfaceColourPicker &colourPicker)
{
    const RecordFields values = readControlRecord(*this, streamer, PanelLayout::colourPicker,
                                                  colourPickerMembers(), colourPicker);
    // The record holds a QColor, and the control keeps its name.
    colourPicker.colour = colourName(values, "colour");
}

void InterfaceConfigurationImporter::loadKeypad(Streamer &streamer, InterfaceKeypad &keypad)
{
    readControlRecord(*this, streamer, PanelLayout::keypad, keypadMembers(), keypad);
}

void InterfaceConfigurationImporter::loadLabel(Streamer &streamer, InterfaceLabel &label)
{
    readControlRecord(*this, streamer, PanelLayout::label, labelMembers(), label);
}

void InterfaceConfigurationImporter::loadClock(Streamer &streamer, InterfaceClock &clock)
{
    readControlRecord(*this, streamer, PanelLayout::clock, clockMembers(), clock);
}

void InterfaceConfigurationImporter::loadPageSwitchers(Streamer &streamer,
                                                       InterfaceConfiguration &configuration,
                                                       const PageMap &pages)
{
    // Switchers are read after the pages, so their page lists map through pageIdMap.
    loadNumbered<InterfacePageSwitcher>(streamer, configuration, &Self::loadPageSwitcher,
                                        [&](std::uint32_t zithId,
                                            const Archive::ObjectPtr<InterfacePageSwitcher> &,
                                            std::uint32_t id) {
                                            configuration.addPageSwitcher(id);
                                            pageSwitcherIdMap[zithId] = id;
                                        });
    // Only now can the pages name their switchers by their new ids.
    for (const auto &page : pages) {
        // 0xFFFFFFFF means the page has no switcher and is left as it is. Any other id must be one
        // of the switchers just read, or mapPageSwitcherId throws.
        if (page.second->pageSwitcherId != 0xFFFFFFFFu)
            page.second->pageSwitcherId = mapPageSwitcherId(page.second->pageSwitcherId);
    }
}

void InterfaceConfigurationImporter::loadPageSwitcher(Streamer &streamer,
                                                      InterfacePageSwitcher &pageSwitcher)
{
    const RecordFields values = readRecord(streamer, PanelLayout::pageSwitcher);
    loadMembers(pageSwitcherMembers(), values, pageSwitcher);
    // Cleared first so that the list holds only the mapped ids read below.
    pageSwitcher.pageIds.clear();
    for (std::uint32_t zithPageId : values.get<std::vector<std::uint32_t>>("pageIds"))
        pageSwitcher.pageIds.push_back(mapPageId(zithPageId));
    values.mergeGradientInto("backgroundGradient", pageSwitcher.backgroundGradient);
    // Colours are set only when the file has them; otherwise the switcher keeps its own values.
    if (values.isPresent("buttonTextColour"))
        pageSwitcher.buttonTextColour = colourName(values, "buttonTextColour");
    if (values.isPresent("buttonHighlight"))
        pageSwitcher.buttonHighlight = colourName(values, "buttonHighlight");
}

// ---------------------------------------------------------------------------------------
// Theme, skins, images

void InterfaceConfigurationImporter::loadTheme(Streamer &streamer, InterfaceTheme &theme)
{
    auto pool = [&](InterfaceTheme::ImagePool &images) {
        // Each entry gets its own SharedImageData, filled by the nested image part, and a later
        // entry with the same imageId replaces the earlier one.
        return [&streamer, &images, this](RecordFields &) {
            const quint16 count = readCount16(streamer);
            for (quint32 i = 0; i < count; ++i) {
                SharedImageData image;
                const RecordFields entry = readRecord(
                    streamer, PanelLayout::poolEntry,
                    PanelLayout::byName(
                        {{"image", [&](RecordFields &) { loadImageData(streamer, *image); }}}));
                images[entry.get<std::uint32_t>("imageId")] = image;
            }
        };
    };
    const RecordFields values = readRecord(
        streamer, PanelLayout::theme,
        PanelLayout::byName(
            {{"images", pool(theme.images)},
             {"icons", pool(theme.icons)},
             {"controlImages", pool(theme.controlImages)},
             {"skinImages", pool(theme.skinImages)},
             {"skinImageMappings",
              [&](RecordFields &) {
                  const quint16 count = readCount16(streamer);
                  for (quint32 i = 0; i < count; ++i) {
                      SkinPropertyKey key;
                      std::set<std::uint32_t> ids;
                      readRecord(
                          streamer, PanelLayout::skinImageMapping,
                          PanelLayout::byName(
                              {{"key", [&](RecordFields &) { loadSkinPropertyKey(streamer, key); }},
                               {"imageIds", [&](RecordFields &) {
                                    const quint16 idCount = readCount16(streamer);
                                    // The ids go into a set, so duplicates collapse, and a later
                                    // mapping with the same key replaces the earlier one.
                                    for (quint32 j = 0; j < idCount && dataLeft(streamer); ++j)
                                        ids.insert(readCount16(streamer));
                                }}}));
                      theme.skinImageMappings[key] = ids;
                  }
              }},
             {"skinSets",
              [&](RecordFields &) {
                  const quint32 count = readCount32(streamer);
                  for (quint32 i = 0; i < count && dataLeft(streamer); ++i) {
                      QSharedPointer<InterfaceSkinSet> skinSet(new InterfaceSkinSet);
                      loadSkinSet(streamer, *skinSet);
                      // The map key is the item type read by loadSkinSet, so a later set of the
                      // same type replaces the earlier one.
                      theme.skinSets[skinSet->itemType] = skinSet;
                  }
              }},
             {"templateSkins",
              [&](RecordFields &) {
                  const quint32 count = readCount32(streamer);
                  for (quint32 i = 0; i < count && dataLeft(streamer); ++i) {
                      const RecordFields entry = readRecord(streamer, PanelLayout::templateSkin);
                      // A later template skin for the same item type replaces the earlier one.
                      theme.templateSkins[static_cast<Interface::ThemedItemType>(
                          entry.get<std::int32_t>("itemType"))] = entry.get<QString>("skinName");
                  }
              }},
             {"defaultItemProperties", [&](RecordFields &) {
                  const quint32 count = readCount32(streamer);
                  for (quint32 i = 0; i < count && dataLeft(streamer); ++i) {
                      readRecord(
                          streamer, PanelLayout::defaultItemProperties,
                          PanelLayout::byName(
                              {{"properties", [&](RecordFields &type) {
                                    // The item type comes from the enclosing record passed to the
                                    // callback, so it must come before properties in the layout.
                                    const auto itemType = static_cast<Interface::ThemedItemType>(
                                        type.get<std::int32_t>("itemType"));
                                    const quint32 propertyCount = readCount32(streamer);
                                    for (quint32 j = 0; j < propertyCount && dataLeft(streamer);
                                         ++j) {
                                        readRecord(
                                            streamer, PanelLayout::defaultItemProperty,
                                            PanelLayout::byName(
                                                {{"value", [&](RecordFields &property) {
                                                      QVariant value;
                                                      // Without a marker, or with any marker other than
                                                      // gradientMarker, the value is read as a checked
                                                      // QVariant.
                                                      if (property.isPresent("marker")
                                                          && property.get<std::uint32_t>("marker")
                                                                 == PanelLayout::gradientMarker) {
                                                          Gradient gradient;
                                                          streamer >> gradient;
                                                          value = QVariant::fromValue(gradient);
                                                      } else {
                                                          value = PanelLayout::readCheckedVariant(
                                                              streamer);
                                                      }
                                                      theme.defaultItemProperties
                                                          [itemType]
                                                          [property.get<QString>("propertyKey")] =
                                                          value;
                                                  }}}));
                                    }
                                }}}));
                  }
              }}}));

    // The horizontal splash is always set. A file without a vertical splash leaves empty vertical
    // data.
    Interface::setThemeSplash(theme, Qt::Horizontal, values.get<QImage>("horizontalSplash"));
    if (values.isPresent("verticalSplash"))
        Interface::setThemeSplash(theme, Qt::Vertical, values.get<QImage>("verticalSplash"));
    else
        theme.verticalSplash->setData(QByteArray());
}

void InterfaceConfigurationImporter::loadImageData(Streamer &streamer, ImageData &image)
{
    const RecordFields values = readRecord(streamer, PanelLayout::imageData);
    image.data = values.get<QByteArray>("data");
    bool fixedUp = false;
    // Up to version 40 the panels wrote gradient stops of SVG images in a form that the
    // renderer of version 2 does not read.
    if (values.version() <= PanelLayout::lastVersionWithOldSvgStops
        && image.data.contains(PanelLayout::oldSvgStopAttribute)) {
        // Each old stop attribute is replaced in place, and fixedUp forces a new md5 below.
        image.data.replace(PanelLayout::oldSvgStopAttribute, PanelLayout::newSvgStopAttribute);
        fixedUp = true;
    }
    image.md5 = values.get<QByteArray>("md5");
    image.orientation = values.isPresent("orientation") ? values.get<std::int32_t>("orientation")
                                                        : std::int32_t(Interface::Landscape);
    // The md5 is recomputed when the bytes were changed or when none was stored, so it always
    // describes the data kept.
    if (fixedUp || image.md5.isEmpty())
        image.md5 = QCryptographicHash::hash(image.data, QCryptographicHash::Md5);
}

void InterfaceConfigurationImporter::loadSkinPropertyKey(Streamer &streamer, SkinPropertyKey &key)
{
    loadMembers(skinPropertyKeyMembers(), readRecord(streamer, PanelLayout::skinPropertyKey), key);
}

void InterfaceConfigurationImporter::loadSkinSet(Streamer &streamer, InterfaceSkinSet &skinSet)
{
    const RecordFields values = readRecord(
        streamer, PanelLayout::skinSet,
        PanelLayout::byName({{"skins", [&](RecordFields &) {
                                  const quint32 count = readCount32(streamer);
                                  for (quint32 i = 0; i < count && dataLeft(streamer); ++i) {
                                      smart_ptr<InterfaceSkin> skin(new InterfaceSkin);
                                      loadSkin(streamer, *skin);
                                      // A later skin of the same name replaces the earlier.
                                      skinSet.addSkin(skin);
                                  }
                              }}}));
    values.assignTo("itemType", skinSet.itemType);
}

void InterfaceConfigurationImporter::loadSkin(Streamer &streamer, InterfaceSkin &skin)
{
    const RecordFields values = readRecord(
        streamer, PanelLayout::skin,
        PanelLayout::byName({{"properties",
                              [&](RecordFields &) {
                                  const quint32 count = readCount32(streamer);
                                  for (quint32 i = 0; i < count && dataLeft(streamer); ++i) {
                                      // The kind is read as 32 bits and chooses the class that
                                      // createSkinProperty makes.
                                      qint32 kind = 0;
                                      streamer.data() >> kind;
                                      smart_ptr<SkinProperty> property =
                                          SkinProperty::createSkinProperty(
                                              static_cast<Interface::SkinPropertyType>(kind));
                                      // A kind no property has reads nothing: the next
                                      // tag check tells.
                                      if (!property)
                                          continue;
                                      loadSkinPropertyOfKind(streamer, *property);
                                      // The key is copied before the move, because property is
                                      // empty afterwards; a later property with the same key
                                      // replaces the earlier one.
                                      const QString key = property->key;
                                      skin.properties[key] = std::move(property);
                                  }
                              }},
                             {"transition", [&](RecordFields &) {
                                  loadSkinTransition(streamer, skin.transition);
                              }}}));
    // The name and item type are taken once the whole record, properties included, has been read.
    values.assignTo("name", skin.name);
    values.assignTo("itemType", skin.itemType);
}

void InterfaceConfigurationImporter::loadSkinTransition(Streamer &streamer,
                                                        SkinTransition &transition)
{
    loadMembers(skinTransitionMembers(), readRecord(streamer, PanelLayout::skinTransition),
                transition);
}

void InterfaceConfigurationImporter::loadSkinProperty(Streamer &streamer, SkinProperty &property)
{
    const RecordFields values = readRecord(streamer, PanelLayout::skinProperty);
    loadMembers(skinPropertyMembers(), values, property);
    // withColourAsName is applied just as it is on export.
    property.value = withColourAsName(values.get<QVariant>("value"));
}

void InterfaceConfigurationImporter::loadSkinPropertyOfKind(Streamer &streamer,
                                                            SkinProperty &property)
{
    // A type without a layout reads nothing, which matches the export writing nothing for it.
    const PanelLayout::Layout *layout = PanelLayout::skinPropertyRecord(property.getType());
    if (!layout)
        return;
    const RecordFields values =
        readRecord(streamer, *layout,
                   PanelLayout::byName(
                       {{"base", [&](RecordFields &) { loadSkinProperty(streamer, property); }}}));
    // Only the int and double kinds load bound fields of their own.
    if (auto *intProperty = dynamic_cast<IntSkinProperty *>(&property))
        loadMembers(intSkinPropertyMembers(), values, *intProperty);
    else if (auto *doubleProperty = dynamic_cast<DoubleSkinProperty *>(&property))
        loadMembers(doubleSkinPropertyMembers(), values, *doubleProperty);
}

void InterfaceConfigurationImporter::loadIntSkinProperty(Streamer &streamer,
                                                         IntSkinProperty &property)
{
    loadSkinPropertyOfKind(streamer, property);
}

void InterfaceConfigurationImporter::loadDoubleSkinProperty(Streamer &streamer,
                                                            DoubleSkinProperty &property)
{
    loadSkinPropertyOfKind(streamer, property);
}

void InterfaceConfigurationImporter::loadBoolSkinProperty(Streamer &streamer,
                                                          BoolSkinProperty &property)
{
    loadSkinPropertyOfKind(streamer, property);
}

void InterfaceConfigurationImporter::loadStringSkinProperty(Streamer &streamer,
                                                            StringSkinProperty &property)
{
    loadSkinPropertyOfKind(streamer, property);
}

void InterfaceConfigurationImporter::loadColourSkinProperty(Streamer &streamer,
                                                            ColourSkinProperty &property)
{
    loadSkinPropertyOfKind(streamer, property);
}

void InterfaceConfigurationImporter::loadImageSkinProperty(Streamer &streamer,
                                                           ImageSkinProperty &property)
{
    loadSkinPropertyOfKind(streamer, property);
}

// ---------------------------------------------------------------------------------------
// Fonts

void InterfaceConfigurationImporter::loadFonts(Streamer &streamer, FontMap &fonts)
{
    // An older file without a count field holds a single font record.
    fonts.clear();
    readRecord(streamer, PanelLayout::fonts,
               PanelLayout::byName(
                   {{"entries", [&](RecordFields &record) {
                         const std::uint32_t count =
                             record.isPresent("count") ? record.get<std::uint32_t>("count") : 1;
                         for (std::uint32_t i = 0; i < count; ++i)
                             importFont(readRecord(streamer, PanelLayout::font), fonts);
                     }}}));
}

void InterfaceConfigurationImporter::reportFont(const QString &fontName, const char *why,
                                                const QString &detail) const
{
    // The message names the font, the configuration number and the reason, with the detail
    // appended.
    Logging::_gLog(
        LogLevel::Error, "Font \"%s\" of touch-panel interface %u was not imported: %s%s",
        fontName.toUtf8().constData(), m_configurationNumber, why, detail.toUtf8().constData());
}

void InterfaceConfigurationImporter::importFont(const RecordFields &font, FontMap &fonts)
{
    // A missing fontType becomes 0, and a missing fileName becomes the font's name plus ".ttf".
    const auto fontType = static_cast<Interface::FontType>(
        font.isPresent("fontType") ? font.get<std::uint32_t>("fontType") : 0u);
    const QString name = font.get<QString>("name");
    const QString fileName =
        font.isPresent("fileName") ? font.get<QString>("fileName") : name + QStringLiteral(".ttf");
    const QByteArray data = font.get<QByteArray>("data");
    // Only a null array counts as missing data; an empty but set array goes on to be written.
    if (data.isNull()) {
        reportFont(name, "it holds no font data", QString());
        return;
    }
    const std::uint32_t number = lowestFreeFontNumber();
    if (workingFolderPath.isEmpty()) {
        _gInternalError("Logic error: 'workingFolderPath.isEmpty()' is TRUE", 476,
                        "../common/util/interface/interface_streamer");
        reportFont(name, "there is no working folder for font files", QString());
        return;
    }
    // A name that plainFileName rejects yields an empty string and is reported with the file name
    // read.
    const QString plainName = InterfaceFont::plainFileName(fileName);
    if (plainName.isEmpty()) {
        reportFont(name, "this is not a plain file name: ", fileName);
        return;
    }
    // The path may differ from the asked name when another font's file already holds that name.
    const QString path = writeFontFile(plainName, data);
    if (path.isEmpty()) {
        reportFont(name, "its file could not be written: ", plainName);
        return;
    }

    Archive::ObjectPtr<InterfaceFont> added(new InterfaceFont);
    added->name = name;
    added->fontType = fontType;
    added->number = number;
    ProjectResourceManager &registry = ProjectResourceManager::get();
    // A null key means the registry has no entry, so no usage is counted and discardImported has
    // nothing to release for this font.
    const QUuid key = registry.getResourceKey(path);
    if (!key.isNull()) {
        registry.modifyUsage(key, FontResource, true);
        m_fontKeys.push_back(key);
    }
    added->setFontResource(key, path);
    const std::uint32_t id = addImported(InterfaceFont::ArrayId, added);
    // The first font of a type keeps it; a later one stays in the project without a role.
    fonts.emplace(fontType, id);
}

QString InterfaceConfigurationImporter::writeFontFile(const QString &plainName,
                                                      const QByteArray &data)
{
    // The font folder under the working folder is created if needed. Failure returns an empty
    // path, which importFont reports.
    if (!QDir().mkpath(workingFolderPath + QLatin1Char('/') + InterfaceFont::workingFolderName))
        return QString();

    // A file of that name with other bytes belongs to another font: these bytes get a name
    // of their own, so neither font ends up with the other's file.
    const QFileInfo asked(plainName);
    const QString suffix = asked.suffix().isEmpty() ? QString() : QLatin1Char('.') + asked.suffix();
    const QString base = asked.suffix().isEmpty() ? plainName : asked.completeBaseName();
    QString path = InterfaceFont::fontFilePath(workingFolderPath, plainName);
    // For "Arial.ttf" holding other bytes, "Arial-2.ttf", then "Arial-3.ttf" and so on are tried
    // until a name is free or holds the same bytes. A name without a suffix, such as "Font", gives
    // "Font-2".
    for (int n = 2; QFileInfo::exists(path); ++n) {
        if (fileHolds(path, data))
            return path;
        path = InterfaceFont::fontFilePath(workingFolderPath,
                                           base + QLatin1Char('-') + QString::number(n) + suffix);
    }
    QFile file(path);
    // A file that cannot be opened, or a short write, is closed and removed, and the empty path
    // tells importFont to report it.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        file.close();
        file.remove();
        return QString();
    }
    file.close();
    return path;
}
