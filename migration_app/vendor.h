#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>

// The names, file extensions and addresses that differ between the maker's brands and
// applications. Every user-visible name, settings location and file filter of the tool comes
// from here, so that no other code spells a brand or product word.
namespace Vendor {

extern const QString kavrelVendorName;
extern const QString jorundVendorName;
extern const QString xeliaVendorName;
extern const QString kavrelBinaryExtension;
extern const QString jorundBinaryExtension;
extern const QString xeliaBinaryExtension;
extern const QString kavrelV1InterfaceExtension;
extern const QString jorundV1InterfaceExtension;
extern const QString xeliaV1InterfaceExtension;
extern const QString organisationName;
extern const QString shortOrganisationName;
extern const QString vendorName;
extern const QString orinthApplicationName;
extern const QString orinthApplicationVersionedName;
extern const QString orinthApplicationSystemName;
extern const QString orinthApplicationFullName;
extern const QString holvarinApplicationName;
extern const QString holvarinApplicationFullName;
extern const QString transvikApplicationName;
extern const QString transvikApplicationFullName;
extern const QString pellomarApplicationName;
extern const QString pellomarApplicationFullName;
extern const QString pellomarApplicationDescription;
extern const QString userAgent;
extern const QString onlineLibraryUrl;
extern const QUrl versionCheckerUrl;
extern const QString feedbackEmailAddress;
extern const QString crashReportEmailAddress;
extern const QString crashReportCcEmailAddress;
extern const QString binaryExtension;
extern const QString textExtension;
extern const QString qmmExportExtension;
extern const QString wnbInterfaceExtension;
extern const QString interfaceThemeFileExtension;

constexpr std::int32_t hardwareVariant = 0;
// Horizontal centre (0x04) with vertical centre (0x80).
constexpr std::int32_t splashScreenTextAlign = 132;
constexpr std::int32_t splashTextYOffset = 184;
constexpr std::int32_t splashTextXMargin = 24;
constexpr std::int32_t splashProgressYOffset = 136;
constexpr std::int32_t splashProgressXMargin = 84;

} // namespace Vendor

// Version-1 project and project-bundle extensions, one per brand.
#define KAVREL_PROJECT_EXTENSION "kop"
#define JORUND_PROJECT_EXTENSION "jop"
#define XELIA_PROJECT_EXTENSION "xop"
#define KAVREL_BUNDLE_EXTENSION "koe"
#define JORUND_BUNDLE_EXTENSION "joe"
#define XELIA_BUNDLE_EXTENSION "xoe"
