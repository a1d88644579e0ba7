#pragma once

// Writes one version-2 touch-panel configuration, with its theme, pages, controls, page
// switchers and fonts, as version-1 panel data of the newest version (60): the inverse of
// InterfaceConfigurationImporter. It reads the store only (as the calling thread's
// transaction sees it, or committed objects outside one); ids that name no object are left
// out, and the counts written are those of the records written.

#include "interface/interface_skin.h"
#include "interface/interface_types.h"

#include <QString>

#include <cstdint>
#include <map>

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
class SkinProperty;
class SkinPropertyKey;
class SkinTransition;
class Streamer;

class InterfaceConfigurationExporter
{
public:
    using FontMap = std::map<Interface::FontType, std::uint32_t>;

    // Opens the file for writing (which writes the header), writes the configuration and
    // closes the file. The progress handler is not used. Throws std::runtime_error ("Unable
    // to open file") when the file cannot be written.
    void exportInterface(const QString &filePath, const InterfaceConfiguration &configuration,
                         ProgressHandler *progress = nullptr) const;
    // The Configuration record with everything inside it.
    void save(const InterfaceConfiguration &configuration, Streamer &streamer) const;

    void saveConfigurationHeader(const InterfaceConfigurationHeader &header,
                                 Streamer &streamer) const;
    // The Fonts record of a header; it has no tags of its own.
    void saveFonts(const FontMap &fonts, Streamer &streamer) const;
    void savePage(const InterfacePage &page, Streamer &streamer) const;
    void saveNavigationButtons(const NavigationButtons &buttons, Streamer &streamer) const;
    void saveControl(const InterfaceControl &control, Streamer &streamer) const;
    void saveButton(const InterfaceButton &button, Streamer &streamer) const;
    void saveSlider(const InterfaceSlider &slider, Streamer &streamer) const;
    void saveColourPicker(const InterfaceColourPicker &colourPicker, Streamer &streamer) const;
    void saveKeypad(const InterfaceKeypad &keypad, Streamer &streamer) const;
    void saveLabel(const InterfaceLabel &label, Streamer &streamer) const;
    void saveClock(const InterfaceClock &clock, Streamer &streamer) const;
    void savePageSwitcher(const InterfacePageSwitcher &pageSwitcher, Streamer &streamer) const;
    void saveTheme(const InterfaceTheme &theme, Streamer &streamer) const;
    void saveImageData(const ImageData &image, Streamer &streamer) const;
    void saveSkinPropertyKey(const SkinPropertyKey &key, Streamer &streamer) const;
    void saveSkinSet(const InterfaceSkinSet &skinSet, Streamer &streamer) const;
    void saveSkin(const InterfaceSkin &skin, Streamer &streamer) const;
    void saveSkinTransition(const SkinTransition &transition, Streamer &streamer) const;
    // The common part of every skin property.
    void saveSkinProperty(const SkinProperty &property, Streamer &streamer) const;
    // The whole record of the property's kind, common part included.
    void saveSkinPropertyOfKind(const SkinProperty &property, Streamer &streamer) const;
    // The record of one kind each; all written through saveSkinPropertyOfKind.
    void saveIntSkinProperty(const IntSkinProperty &property, Streamer &streamer) const;
    void saveDoubleSkinProperty(const DoubleSkinProperty &property, Streamer &streamer) const;
    void saveBoolSkinProperty(const BoolSkinProperty &property, Streamer &streamer) const;
    void saveStringSkinProperty(const StringSkinProperty &property, Streamer &streamer) const;
    void saveColourSkinProperty(const ColourSkinProperty &property, Streamer &streamer) const;
    void saveImageSkinProperty(const ImageSkinProperty &property, Streamer &streamer) const;

private:
    // The record of the control's kind.
    void saveControlOfType(const InterfaceControl &control, Streamer &streamer) const;
};
