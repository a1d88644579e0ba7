#pragma once

// Reads one version-1 touch-panel interface (the panel data of a touch-panel controller's
// configuration) into a version-2 configuration: its header and fonts, its theme, pages,
// controls and page switchers, each added to the store in the calling thread's edit
// transaction, with every version-1 page, switcher and control id rewritten to the id the
// store gave the new object.
//
// Damaged or unreadable data, and data holding more than the project's arrays can take,
// throw std::runtime_error with the reader's text; what the import had added by then stays in
// the transaction until discardImported takes it out again. A font the import cannot carry
// over (no data, a file name that is not a plain name, a file that cannot be written) is one
// level-130 line and no font object; the rest goes on.

#include "interface/interface_skin.h"
#include "interface/interface_types.h"
#include "project_store/archive/handles.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class ImageData;
class InterfaceButton;
class InterfaceClock;
class InterfaceColourPicker;
class InterfaceConfiguration;
class InterfaceConfigurationHeader;
class InterfaceControl;
class InterfaceKeypad;
class InterfaceLabel;
class InterfacePage;
class InterfacePageSwitcher;
class InterfaceSkin;
class InterfaceSkinSet;
class InterfaceSlider;
class InterfaceTheme;
class NavigationButtons;
class ProgressHandler;
class QByteArray;
class SkinProperty;
class SkinPropertyKey;
class SkinTransition;
class Streamer;

namespace PanelLayout {
class RecordFields;
}

class InterfaceConfigurationImporter
{
public:
    using FontMap = std::map<Interface::FontType, std::uint32_t>;

    // Font files go into the "interfacefonts" folder of the working folder given here,
    // which is the output project's; with none, fonts are not imported.
    explicit InterfaceConfigurationImporter(const QString &workingFolderPath);

    // Reads the panel data into the configuration, which must already be in the store (its
    // pages, controls and switchers refer to its id). The progress handler is not used.
    void import(const QByteArray &bytes, InterfaceConfiguration &configuration,
                ProgressHandler *progress = nullptr);
    void import(const QString &filePath, InterfaceConfiguration &configuration,
                ProgressHandler *progress = nullptr);

    // After a failed import: takes every object the import added out of the transaction
    // and gives back the uses of the font files it registered. The configuration itself is
    // the caller's.
    void discardImported();

    // The version-2 id of a version-1 id of this import; a missing id fails with "Cannot find
    // correct page id", "Cannot find correct page switcher id" or "Cannot find correct
    // control id".
    std::uint32_t mapPageId(std::uint32_t zithId) const;
    std::uint32_t mapPageSwitcherId(std::uint32_t zithId) const;
    std::uint32_t mapControlId(std::uint32_t zithId) const;

    // The record readers: each reads one record into the object.
    void loadLegacyQmlCharacterSet(Streamer &streamer);
    void loadConfiguration(Streamer &streamer, InterfaceConfiguration &configuration);
    void loadConfigurationHeader(Streamer &streamer, InterfaceConfigurationHeader &header);
    void loadPage(Streamer &streamer, InterfacePage &page);
    void loadNavigationButtons(Streamer &streamer, NavigationButtons &buttons);
    void loadControl(Streamer &streamer, InterfaceControl &control);
    void loadButton(Streamer &streamer, InterfaceButton &button);
    void loadSlider(Streamer &streamer, InterfaceSlider &slider);
    void loadColourPicker(Streamer &streamer, InterfaceColourPicker &colourPicker);
    void loadKeypad(Streamer &streamer, InterfaceKeypad &keypad);
    void loadLabel(Streamer &streamer, InterfaceLabel &label);
    void loadClock(Streamer &streamer, InterfaceClock &clock);
    void loadPageSwitcher(Streamer &streamer, InterfacePageSwitcher &pageSwitcher);
    void loadTheme(Streamer &streamer, InterfaceTheme &theme);
    void loadImageData(Streamer &streamer, ImageData &image);
    void loadSkinPropertyKey(Streamer &streamer, SkinPropertyKey &key);
    void loadSkinSet(Streamer &streamer, InterfaceSkinSet &skinSet);
    void loadSkin(Streamer &streamer, InterfaceSkin &skin);
    void loadSkinTransition(Streamer &streamer, SkinTransition &transition);
    // The common part of every skin property.
    void loadSkinProperty(Streamer &streamer, SkinProperty &property);
    // The whole record of the property's kind, common part included.
    void loadSkinPropertyOfKind(Streamer &streamer, SkinProperty &property);
    // The record of one kind each; all read through loadSkinPropertyOfKind.
    void loadIntSkinProperty(Streamer &streamer, IntSkinProperty &property);
    void loadDoubleSkinProperty(Streamer &streamer, DoubleSkinProperty &property);
    void loadBoolSkinProperty(Streamer &streamer, BoolSkinProperty &property);
    void loadStringSkinProperty(Streamer &streamer, StringSkinProperty &property);
    void loadColourSkinProperty(Streamer &streamer, ColourSkinProperty &property);
    void loadImageSkinProperty(Streamer &streamer, ImageSkinProperty &property);
    void loadFonts(Streamer &streamer, FontMap &fonts);

private:
    using Self = InterfaceConfigurationImporter;
    using PageMap = std::map<std::uint32_t, Archive::ObjectPtr<InterfacePage>>;

    // The counted pages or page switchers of a configuration: per entry the version-1 id
    // and the record, read into a new object of the configuration numbered from 1 and added
    // to the store; added hears of each.
    template <class T>
    void loadNumbered(
        Streamer &streamer, const InterfaceConfiguration &configuration,
        void (Self::*load)(Streamer &, T &),
        const std::function<void(std::uint32_t zithId, const Archive::ObjectPtr<T> &object,
                                 std::uint32_t id)> &added);
    // A new control of the class, read by its reader.
    template <class Control>
    Archive::ObjectPtr<InterfaceControl> loadNewControl(Streamer &streamer,
                                                        void (Self::*load)(Streamer &, Control &));

    void importStream(Streamer &streamer, InterfaceConfiguration &configuration);
    void loadPages(Streamer &streamer, InterfaceConfiguration &configuration, PageMap &pages);
    void loadControls(Streamer &streamer, const PageMap &pages);
    void loadPageSwitchers(Streamer &streamer, InterfaceConfiguration &configuration,
                           const PageMap &pages);
    void importFont(const PanelLayout::RecordFields &font, FontMap &fonts);
    // Where the font's bytes are, once written: the plain file name asked for, unless the
    // folder holds other bytes under it; empty when they could not be written.
    QString writeFontFile(const QString &plainName, const QByteArray &data);
    // Adds the object to the array with a new id (or the one asked for) and remembers it.
    std::uint32_t addImported(std::uint32_t arrayId, const Archive::PointerBase &object);
    void reportFont(const QString &fontName, const char *why, const QString &detail) const;

    std::map<std::uint32_t, std::uint32_t> pageIdMap;
    std::map<std::uint32_t, std::uint32_t> pageSwitcherIdMap;
    std::map<std::uint32_t, std::uint32_t> controlIdMap;
    QString workingFolderPath;

    // The configuration number that lines about fonts name.
    std::uint32_t m_configurationNumber = 0;
    // What the import added: (array, object id), and the font keys whose use it counted.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_added;
    std::vector<QUuid> m_fontKeys;
};
