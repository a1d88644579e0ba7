/*
 * Writes one stored touch-panel configuration into a Streamer as nested version-1 records. save
 * first fetches the theme, the pages, the controls of those pages and the page switchers, dropping
 * ids that name no object, so every count written matches the records after it. It then writes the
 * Configuration record, whose named parts call the other save methods. Each record starts as a
 * RecordFields for a PanelLayout layout at exportVersion, is filled from member bindings
 * (saveMembers) and explicit set calls, and goes out through writeRecord. The callbacks built with
 * PanelLayout::byName write their nested parts into the same stream while the enclosing record is
 * being written. Lists are a count followed by their entries, and object ids are written as 16-bit
 * values.
 */
#include "migration_app/converters/interface_configuration_exporter.h"

#include "interface/interface_configuration.h"
#include "interface/interface_controls.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "interface/interface_skin.h"
#include "interface/interface_theme.h"
#include "migration_app/common/util/interface/interface_streamer.h"
#include "migration_app/common/util/interface/panel_record_fields.h"
#include "migration_app/converters/touch_panel_bindings.h"
#include "project_store/archive/database.h"
#include "project_store/resources/project_resource_manager.h"

#include <QFile>

#include <vector>

using PanelLayout::RecordFields;
using PanelLayout::writeRecord;
using namespace TouchPanelBindings;

namespace {

// Every record written here is laid out for this one version, the streamer's current one.
constexpr int exportVersion = Streamer::currentVersion;

// The object of the array with the id as the caller sees the store; null when there is
// none.
template <class T>
Archive::ConstObjectPtr<T> fetch(std::uint32_t arrayId, std::uint32_t id)
{
    try {
        // A missing id surfaces as an archive exception. Turning it into an empty pointer lets
        // each caller skip the id with hasObject instead of ending the export.
        return Archive::ConstObjectPtr<T>(Archive::getFromContext(arrayId, id));
    } catch (const Archive::archive_exception &) {
        return Archive::ConstObjectPtr<T>();
    }
}

// Every record here starts from the empty field set of its layout at exportVersion.
RecordFields fieldsOf(const PanelLayout::Layout &layout)
{
    return RecordFields(layout, exportVersion);
}

// A record whose fields are all bound to members.
template <class Object>
void writeBoundRecord(Streamer &streamer, const PanelLayout::Layout &layout,
                      const RecordBinding<Object> &binding, const Object &object)
{
    // Members are copied into the fields before writeRecord sends them out. No part callbacks are
    // passed, so a record with nested parts cannot be written through this helper.
    RecordFields values = fieldsOf(layout);
    saveMembers(binding, object, values);
    writeRecord(streamer, values);
}

// The model keeps colours as name strings, but the records take a QColor. A name that QColor
// cannot parse yields an invalid colour.
QColor namedColour(const QString &name)
{
    QColor colour;
    colour.setNamedColor(name);
    return colour;
}

// Counts and ids are narrowed to 16 bits. The importer reads them back as unsigned 16-bit values
// with readCount16.
void writeCount16(Streamer &streamer, std::size_t count)
{
    streamer.data() << qint16(count);
}

// Used for the counts of skin sets, skins, skin properties, template skins and default item
// properties, which the importer reads with readCount32.
void writeCount32(Streamer &streamer, std::size_t count)
{
    streamer.data() << qint32(count);
}

} // namespace

void InterfaceConfigurationExporter::exportInterface(const QString &filePath,
                                                     const InterfaceConfiguration &configuration,
                                                     ProgressHandler *) const
{
    // The progress handler is ignored. An exception from open or save leaves this function before
    // close is reached.
    Streamer streamer;
    streamer.open(Streamer::Mode_WRITE, filePath);
    save(configuration, streamer);
    streamer.close();
}

void InterfaceConfigurationExporter::save(const InterfaceConfiguration &configuration,
                                          Streamer &streamer) const
{
    // The theme may be missing. Its presence goes into themeFlag, and the importer skips the theme
    // part when that flag is 0.
    const auto theme = fetch<InterfaceTheme>(InterfaceTheme::ArrayId, configuration.themeId);
    std::vector<Archive::ConstObjectPtr<InterfacePage>> pages;
    for (std::uint32_t id : configuration.pageIds) {
        const auto page = fetch<InterfacePage>(InterfacePage::ArrayId, id);
        if (page.hasObject())
            pages.push_back(page);
    }
    // Controls are gathered only through pages that were found, so a control of a missing page is
    // never written.
    std::vector<Archive::ConstObjectPtr<InterfaceControl>> controls;
    for (const auto &page : pages) {
        for (std::uint32_t id : page->controlIds) {
            const auto control = fetch<InterfaceControl>(InterfaceControl::ArrayId, id);
            if (control.hasObject())
                controls.push_back(control);
        }
    }
    std::vector<Archive::ConstObjectPtr<InterfacePageSwitcher>> pageSwitchers;
    for (std::uint32_t id : configuration.pageSwitcherIds) {
        const auto pageSwitcher = fetch<InterfacePageSwitcher>(InterfacePageSwitcher::ArrayId, id);
        if (pageSwitcher.hasObject())
            pageSwitchers.push_back(pageSwitcher);
    }

    // themeFlag and startPage are set by hand and the rest comes from the configuration's
    // bindings. The importer maps startPage -1 to "no start page" and sends any other value
    // through its page id map.
    RecordFields values = fieldsOf(PanelLayout::configuration);
    values.setBool("themeFlag", theme.hasObject());
    values.setNumber("startPage", configuration.homePageId);
    saveMembers(configurationMembers(), configuration, values);
    // Each named callback writes its part straight to the stream, so the header, theme and lists
    // go out inside the Configuration record. The obsolete table is always an empty list with a
    // count of 0.
    writeRecord(
        streamer, values,
        PanelLayout::byName(
            {{"header",
              [&](RecordFields &) { saveConfigurationHeader(configuration.header, streamer); }},
             {"theme",
              [&](RecordFields &) {
                  if (theme.hasObject())
                      saveTheme(*theme, streamer);
              }},
             {"pages",
              [&](RecordFields &) {
                  // Each page is preceded by its store id. The importer reads that id as the
                  // page's old id and maps it, and the same ids appear as pageId in the control
                  // records.
                  writeCount16(streamer, pages.size());
                  for (const auto &page : pages) {
                      writeCount16(streamer, page->getObjectId());
                      savePage(*page, streamer);
                  }
              }},
             {"controls",
              [&](RecordFields &) {
                  writeCount16(streamer, controls.size());
                  for (const auto &control : controls) {
                      // Each control entry is its id, then its type as one byte, then the kind's
                      // record. The importer chooses the reader by that byte.
                      writeCount16(streamer, control->getObjectId());
                      streamer.data() << qint8(control->getControlType());
                      saveControlOfType(*control, streamer);
                  }
              }},
             {"pageSwitchers",
              [&](RecordFields &) {
                  writeCount16(streamer, pageSwitchers.size());
                  for (const auto &pageSwitcher : pageSwitchers) {
                      // Switchers are written under their store ids, which the pages'
                      // pageSwitcherId values also hold, so the importer can remap both.
                      writeCount16(streamer, pageSwitcher->getObjectId());
                      savePageSwitcher(*pageSwitcher, streamer);
                  }
              }},
             {"obsoleteTable", [&](RecordFields &) { writeCount16(streamer, 0); }}}));
}

void InterfaceConfigurationExporter::saveConfigurationHeader(
    const InterfaceConfigurationHeader &header, Streamer &streamer) const
{
    // The name and orientation are set by hand, and the font table is nested as the fonts part.
    RecordFields values = fieldsOf(PanelLayout::configurationHeader);
    values.set("name", header.name);
    values.setNumber("orientation", header.orientation);
    writeRecord(streamer, values, PanelLayout::byName({{"fonts", [&](RecordFields &) {
                                                            saveFonts(header.fonts, streamer);
                                                        }}}));
}

void InterfaceConfigurationExporter::saveFonts(const FontMap &fonts, Streamer &streamer) const
{
    RecordFields values = fieldsOf(PanelLayout::fonts);
    // count is the number of map entries. The loop below writes exactly one font record per entry,
    // even when the font object is gone, so the count always matches.
    values.setNumber("count", static_cast<std::int64_t>(fonts.size()));
    writeRecord(streamer, values,
                PanelLayout::byName(
                    {{"entries", [&](RecordFields &) {
                          for (const auto &entry : fonts) {
                              RecordFields font = fieldsOf(PanelLayout::font);
                              font.setNumber("fontType", entry.first);
                              const auto stored =
                                  fetch<InterfaceFont>(InterfaceFont::ArrayId, entry.second);
                              // If the stored font is gone, the record holds only its fontType.
                              // The importer then finds no data and reports the font.
                              if (stored.hasObject()) {
                                  font.set("fileName", stored->getFileName());
                                  // The file is found through the resource manager from the font's
                                  // resource id, and it is only read.
                                  QFile file(ProjectResourceManager::get().getAbsoluteResourcePath(
                                      stored->resourceId));
                                  // Without its file a font is written
                                  // without name and bytes; a reader
                                  // skips it.
                                  if (file.open(QIODevice::ReadOnly)) {
                                      font.set("name", stored->name);
                                      font.set("data", file.readAll());
                                  }
                              }
                              writeRecord(streamer, font);
                          }
                      }}}));
}

void InterfaceConfigurationExporter::savePage(const InterfacePage &page, Streamer &streamer) const
{
    // The gradient, its mode and the switcher id are set by hand after the bound members.
    RecordFields values = fieldsOf(PanelLayout::page);
    saveMembers(pageMembers(), page, values);
    values.set("backgroundGradient", page.backgroundGradient);
    values.setNumber("backgroundGradientMode", static_cast<std::int32_t>(page.gradientStyle));
    // This is the switcher's store id, which is also the id written before that switcher's record,
    // so the importer can map it once the switchers are read.
    values.setNumber("pageSwitcherId", static_cast<std::int32_t>(page.pageSwitcherId));
    writeRecord(streamer, values,
                PanelLayout::byName({{"navigationButtons", [&](RecordFields &) {
                                          saveNavigationButtons(page.navigationButtons, streamer);
                                      }}}));
}

void InterfaceConfigurationExporter::saveNavigationButtons(const NavigationButtons &buttons,
                                                           Streamer &streamer) const
{
    writeBoundRecord(streamer, PanelLayout::navigationButtons, navigationButtonsMembers(), buttons);
}

void InterfaceConfigurationExporter::saveControl(const InterfaceControl &control,
                                                 Streamer &streamer) const
{
    // pageId is the page's store id, the same one written before that page's record. The importer
    // maps it back with mapPageId.
    RecordFields values = fieldsOf(PanelLayout::control);
    values.setNumber("pageId", static_cast<std::int32_t>(control.pageId));
    saveMembers(controlMembers(), control, values);
    writeRecord(streamer, values);
}

void InterfaceConfigurationExporter::saveControlOfType(const InterfaceControl &control,
                                                       Streamer &streamer) const
{
    // The static casts rely on getControlType naming the object's real class. Each case writes the
    // full record of its kind.
    switch (control.getControlType()) {
    case Interface::ButtonControl:
        saveButton(static_cast<const InterfaceButton &>(control), streamer);
        break;
    case Interface::SliderControl:
        saveSlider(static_cast<const InterfaceSlider &>(control), streamer);
        break;
    case Interface::ColourPickerControl:
        saveColourPicker(static_cast<const InterfaceColourPicker &>(control), streamer);
        break;
    case Interface::KeypadControl:
        saveKeypad(static_cast<const InterfaceKeypad &>(control), streamer);
        break;
    case Interface::LabelControl:
        saveLabel(static_cast<const InterfaceLabel &>(control), streamer);
        break;
    case Interface::ClockControl:
        saveClock(static_cast<const InterfaceClock &>(control), streamer);
        break;
    }
}

namespace {

// The record of a control kind: the Control record inside, then the kind's own fields.
template <class Control>
void saveControlRecord(const InterfaceConfigurationExporter &exporter, const Control &control,
                       const PanelLayout::Layout &layout, const RecordBinding<Control> &binding,
                       Streamer &streamer,
                       const std::function<void(RecordFields &)> &more = nullptr)
{
    // more runs after the bound members and before writeRecord, so the extra fields are in place
    // when the record goes out. The base Control record is nested as the control part.
    RecordFields values(layout, exportVersion);
    saveMembers(binding, control, values);
    if (more)
        more(values);
    writeRecord(streamer, values, PanelLayout::byName({{"control", [&](RecordFields &) {
                                                            exporter.saveControl(control, streamer);
                                                        }}}));
}

} // namespace

void InterfaceConfigurationExporter::saveButton(const InterfaceButton &button,
                                                Streamer &streamer) const
{
    // wordWrap and function are set by hand. The function also decides which layout the arguments
    // part uses.
    RecordFields values = fieldsOf(PanelLayout::button);
    saveMembers(buttonMembers(), button, values);
    values.setNumber("wordWrap", button.wordWrap);
    values.setNumber("function", button.getFunction());
    writeRecord(
        streamer, values,
        PanelLayout::byName(
            {{"control", [&](RecordFields &) { saveControl(button, streamer); }},
             {"arguments", [&](RecordFields &) {
                  // The argument layout depends on the button function, and a field is set only
                  // when that layout has it (indexOf >= 0). The importer picks the same layout
                  // from the function field it has just read.
                  const PanelLayout::Layout &layout = PanelLayout::buttonArguments(
                      static_cast<std::uint32_t>(button.getFunction()));
                  RecordFields arguments(layout, exportVersion);
                  if (layout.indexOf("pageId") >= 0)
                      arguments.setNumber("pageId",
                                          static_cast<std::int32_t>(button.getFunctionPageIdArg()));
                  if (layout.indexOf("pageTransition") >= 0) {
                      arguments.setNumber("pageTransition", button.getFunctionPageTransitionArg());
                      arguments.setNumber("transitionDuration",
                                          button.getFunctionPageTransitionDurationArg());
                  }
                  if (layout.indexOf("level") >= 0)
                      arguments.setNumber("level", button.getFunctionLevelArg());
                  writeRecord(streamer, arguments);
              }}}));
}

void InterfaceConfigurationExporter::saveSlider(const InterfaceSlider &slider,
                                                Streamer &streamer) const
{
    // wordWrap is written as a number, and the importer reads it back through
    // loadThreeValuedWordWrap.
    saveControlRecord(*this, slider, PanelLayout::slider, sliderMembers(), streamer,
                      [&](RecordFields &values) { values.setNumber("wordWrap", slider.wordWrap); });
}

void InterfaceConfigurationExporter::saveColourPicker(const InterfaceColourPicker &colourPicker,
                                                      Streamer &streamer) const
{
    // The stored colour name becomes a QColor for the record. The importer turns it back into a
    // name with QColor::name.
    saveControlRecord(
        *this, colourPicker, PanelLayout::colourPicker, colourPickerMembers(), streamer,
        [&](RecordFields &values) { values.set("colour", namedColour(colourPicker.colour)); });
}

void InterfaceConfigurationExporter::saveKeypad(const InterfaceKeypad &keypad,
                                                Streamer &streamer) const
{
    saveControlRecord(*this, keypad, PanelLayout::keypad, keypadMembers(), streamer);
}

void InterfaceConfigurationExporter::saveLabel(const InterfaceLabel &label,
                                               Streamer &streamer) const
{
    saveControlRecord(*this, label, PanelLayout::label, labelMembers(), streamer);
}

void InterfaceConfigurationExporter::saveClock(const InterfaceClock &clock,
                                               Streamer &streamer) const
{
    saveControlRecord(*this, clock, PanelLayout::clock, clockMembers(), streamer);
}

void InterfaceConfigurationExporter::savePageSwitcher(const InterfacePageSwitcher &pageSwitcher,
                                                      Streamer &streamer) const
{
    RecordFields values = fieldsOf(PanelLayout::pageSwitcher);
    // pageIds are the pages' store ids, which the importer maps one by one with mapPageId.
    saveMembers(pageSwitcherMembers(), pageSwitcher, values);
    values.set("pageIds", pageSwitcher.pageIds);
    // Readers drop it.
    values.setNumber("droppedValue", 0);
    values.set("backgroundGradient", pageSwitcher.backgroundGradient);
    // The button colours are stored as names and written as QColor values.
    values.set("buttonTextColour", namedColour(pageSwitcher.buttonTextColour));
    values.set("buttonHighlight", namedColour(pageSwitcher.buttonHighlight));
    writeRecord(streamer, values);
}

// ---------------------------------------------------------------------------------------
// Theme, skins, images

void InterfaceConfigurationExporter::saveTheme(const InterfaceTheme &theme,
                                               Streamer &streamer) const
{
    // pool makes one part callback per image pool. The inner callback holds references to the
    // streamer and to the pool, and both live until the writeRecord below has run it.
    auto pool = [&](const InterfaceTheme::ImagePool &images) {
        return [&streamer, &images, this](RecordFields &) {
            // The pool is a 16-bit count, then one poolEntry record per image, each with its image
            // data nested.
            writeCount16(streamer, images.size());
            for (const auto &entry : images) {
                RecordFields poolEntry = fieldsOf(PanelLayout::poolEntry);
                // Image ids go into 16 bits.
                poolEntry.setNumber("imageId", entry.first & 0xFFFFu);
                writeRecord(streamer, poolEntry,
                            PanelLayout::byName({{"image", [&](RecordFields &) {
                                                      saveImageData(*entry.second, streamer);
                                                  }}}));
            }
        };
    };

    // Both splash images are written as explicit fields. On import a missing vertical splash
    // becomes empty data.
    RecordFields values = fieldsOf(PanelLayout::theme);
    values.set("horizontalSplash", Interface::getThemeSplash(theme, Qt::Horizontal));
    values.set("verticalSplash", Interface::getThemeSplash(theme, Qt::Vertical));
    writeRecord(
        streamer, values,
        PanelLayout::byName(
            {{"images", pool(theme.images)},
             {"icons", pool(theme.icons)},
             {"controlImages", pool(theme.controlImages)},
             {"skinImages", pool(theme.skinImages)},
             {"skinImageMappings",
              [&](RecordFields &) {
                  // Each mapping is one record: the key as a nested record, then a 16-bit count of
                  // image ids and each id in 16 bits.
                  writeCount16(streamer, theme.skinImageMappings.size());
                  for (const auto &mapping : theme.skinImageMappings) {
                      RecordFields entry = fieldsOf(PanelLayout::skinImageMapping);
                      writeRecord(
                          streamer, entry,
                          PanelLayout::byName({{"key",
                                                [&](RecordFields &) {
                                                    saveSkinPropertyKey(mapping.first, streamer);
                                                }},
                                               {"imageIds", [&](RecordFields &) {
                                                    writeCount16(streamer, mapping.second.size());
                                                    for (std::uint32_t id : mapping.second)
                                                        writeCount16(streamer, id);
                                                }}}));
                  }
              }},
             {"skinSets",
              [&](RecordFields &) {
                  // Each skin set writes its own record with its skins nested, so nothing but the
                  // 32-bit count is written here.
                  writeCount32(streamer, theme.skinSets.size());
                  for (const auto &skinSet : theme.skinSets)
                      saveSkinSet(*skinSet.second, streamer);
              }},
             {"templateSkins",
              [&](RecordFields &) {
                  writeCount32(streamer, theme.templateSkins.size());
                  for (const auto &templateSkin : theme.templateSkins) {
                      // Each template skin is a small record pairing the item type with a skin
                      // name.
                      RecordFields entry = fieldsOf(PanelLayout::templateSkin);
                      entry.setNumber("itemType", templateSkin.first);
                      entry.set("skinName", templateSkin.second);
                      writeRecord(streamer, entry);
                  }
              }},
             {"defaultItemProperties", [&](RecordFields &) {
                  writeCount32(streamer, theme.defaultItemProperties.size());
                  // Gradient values are written with the streamer's own Gradient operator and
                  // flagged with gradientMarker. Any other value is streamed as a QVariant with
                  // marker 0, and the importer chooses its reader by that marker.
                  const int gradientType = qMetaTypeId<Gradient>();
                  for (const auto &type : theme.defaultItemProperties) {
                      RecordFields entry = fieldsOf(PanelLayout::defaultItemProperties);
                      entry.setNumber("itemType", type.first);
                      writeRecord(
                          streamer, entry,
                          PanelLayout::byName(
                              {{"properties", [&](RecordFields &) {
                                    writeCount32(streamer, type.second.size());
                                    for (const auto &property : type.second) {
                                        const bool isGradient =
                                            property.second.userType() == gradientType;
                                        RecordFields value =
                                            fieldsOf(PanelLayout::defaultItemProperty);
                                        value.set("propertyKey", property.first);
                                        value.setNumber(
                                            "marker", isGradient ? PanelLayout::gradientMarker : 0);
                                        writeRecord(
                                            streamer, value,
                                            PanelLayout::byName(
                                                {{"value", [&](RecordFields &) {
                                                      if (isGradient)
                                                          streamer
                                                              << property.second.value<Gradient>();
                                                      else
                                                          streamer.data() << property.second;
                                                  }}}));
                                    }
                                }}}));
                  }
              }}}));
}

void InterfaceConfigurationExporter::saveImageData(const ImageData &image, Streamer &streamer) const
{
    // The stored md5 is written as it is. The importer recomputes it only when it is empty or when
    // the SVG data was rewritten.
    RecordFields values = fieldsOf(PanelLayout::imageData);
    values.set("data", image.data);
    values.set("md5", image.md5);
    values.setNumber("orientation", image.orientation);
    writeRecord(streamer, values);
}

void InterfaceConfigurationExporter::saveSkinPropertyKey(const SkinPropertyKey &key,
                                                         Streamer &streamer) const
{
    writeBoundRecord(streamer, PanelLayout::skinPropertyKey, skinPropertyKeyMembers(), key);
}

void InterfaceConfigurationExporter::saveSkinSet(const InterfaceSkinSet &skinSet,
                                                 Streamer &streamer) const
{
    RecordFields values = fieldsOf(PanelLayout::skinSet);
    values.setNumber("itemType", skinSet.itemType);
    writeRecord(streamer, values, PanelLayout::byName({{"skins", [&](RecordFields &) {
                                                            writeCount32(streamer,
                                                                         skinSet.skins.size());
                                                            for (const auto &skin : skinSet.skins)
                                                                saveSkin(*skin.second, streamer);
                                                        }}}));
}

void InterfaceConfigurationExporter::saveSkin(const InterfaceSkin &skin, Streamer &streamer) const
{
    // Each property is written as its type in 32 bits followed by its kind's record. The importer
    // creates the property from that type before reading the record.
    RecordFields values = fieldsOf(PanelLayout::skin);
    values.set("name", skin.name);
    values.setNumber("itemType", skin.itemType);
    writeRecord(streamer, values,
                PanelLayout::byName({{"properties",
                                      [&](RecordFields &) {
                                          writeCount32(streamer, skin.properties.size());
                                          for (const auto &property : skin.properties) {
                                              streamer.data() << qint32(property.second->getType());
                                              saveSkinPropertyOfKind(*property.second, streamer);
                                          }
                                      }},
                                     {"transition", [&](RecordFields &) {
                                          saveSkinTransition(skin.transition, streamer);
                                      }}}));
}

void InterfaceConfigurationExporter::saveSkinTransition(const SkinTransition &transition,
                                                        Streamer &streamer) const
{
    writeBoundRecord(streamer, PanelLayout::skinTransition, skinTransitionMembers(), transition);
}

void InterfaceConfigurationExporter::saveSkinProperty(const SkinProperty &property,
                                                      Streamer &streamer) const
{
    RecordFields values = fieldsOf(PanelLayout::skinProperty);
    // The value goes through withColourAsName, and the importer passes what it reads through the
    // same function.
    saveMembers(skinPropertyMembers(), property, values);
    values.set("value", withColourAsName(property.value));
    writeRecord(streamer, values);
}

void InterfaceConfigurationExporter::saveSkinPropertyOfKind(const SkinProperty &property,
                                                            Streamer &streamer) const
{
    // When the property's type has no record layout, nothing more is written for it, so the output
    // holds only the type written before this call.
    const PanelLayout::Layout *layout = PanelLayout::skinPropertyRecord(property.getType());
    if (!layout)
        return;
    RecordFields values = fieldsOf(*layout);
    // Only the int and double kinds have bound fields of their own. Records of the other kinds
    // carry just the nested base part.
    if (const auto *intProperty = dynamic_cast<const IntSkinProperty *>(&property))
        saveMembers(intSkinPropertyMembers(), *intProperty, values);
    else if (const auto *doubleProperty = dynamic_cast<const DoubleSkinProperty *>(&property))
        saveMembers(doubleSkinPropertyMembers(), *doubleProperty, values);
    // The common part is nested as the base record inside the kind's record.
    writeRecord(streamer, values, PanelLayout::byName({{"base", [&](RecordFields &) {
                                                            saveSkinProperty(property, streamer);
                                                        }}}));
}

void InterfaceConfigurationExporter::saveIntSkinProperty(const IntSkinProperty &property,
                                                         Streamer &streamer) const
{
    // Each typed save method forwards to saveSkinPropertyOfKind, which picks the layout from
    // getType.
    saveSkinPropertyOfKind(property, streamer);
}

void InterfaceConfigurationExporter::saveDoubleSkinProperty(const DoubleSkinProperty &property,
                                                            Streamer &streamer) const
{
    saveSkinPropertyOfKind(property, streamer);
}

void InterfaceConfigurationExporter::saveBoolSkinProperty(const BoolSkinProperty &property,
                                                          Streamer &streamer) const
{
    saveSkinPropertyOfKind(property, streamer);
}

void InterfaceConfigurationExporter::saveStringSkinProperty(const StringSkinProperty &property,
                                                            Streamer &streamer) const
{
    saveSkinPropertyOfKind(property, streamer);
}

void InterfaceConfigurationExporter::saveColourSkinProperty(const ColourSkinProperty &property,
                                                            Streamer &streamer) const
{
    saveSkinPropertyOfKind(property, streamer);
}

void InterfaceConfigurationExporter::saveImageSkinProperty(const ImageSkinProperty &property,
                                                           Streamer &streamer) const
{
    saveSkinPropertyOfKind(property, streamer);
}
