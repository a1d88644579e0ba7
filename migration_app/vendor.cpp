/*
 * Defines the values vendor.h declares, as namespace-scope constants built during static
 * initialisation before main runs. Code in another translation unit that reads them from its own
 * static initialiser has no guaranteed order against these definitions. The values give each
 * brand's name and file extensions, the maker's names, each application's name, the service
 * addresses and the export and theme extensions.
 */
#include "migration_app/vendor.h"

// Defined in declaration order in one translation unit, so that the members that repeat
// another one (vendorName, binaryExtension) are initialised after it.
namespace Vendor {

const QString kavrelVendorName = QStringLiteral("Kavrel");
const QString jorundVendorName = QStringLiteral("Jorund");
const QString xeliaVendorName = QStringLiteral("Xelia");
const QString kavrelBinaryExtension = QStringLiteral("ko2");
const QString jorundBinaryExtension = QStringLiteral("jo2");
const QString xeliaBinaryExtension = QStringLiteral("xo2");
const QString kavrelV1InterfaceExtension = QStringLiteral("kwc");
const QString jorundV1InterfaceExtension = QStringLiteral("jwc");
const QString xeliaV1InterfaceExtension = QStringLiteral("xwc");
const QString organisationName = QStringLiteral("Kavrel Controls");
const QString shortOrganisationName = QStringLiteral("Kavrel");
// vendorName and binaryExtension both pick the first brand's entries, so changing the brand means
// changing both together.
const QString vendorName = kavrelVendorName;
const QString orinthApplicationName = QStringLiteral("Orinth");
const QString orinthApplicationVersionedName = QStringLiteral("Orinth 2");
const QString orinthApplicationSystemName = QStringLiteral("OrinthSystem");
const QString orinthApplicationFullName = QStringLiteral("Kavrel Orinth");
const QString holvarinApplicationName = QStringLiteral("Holvarin");
const QString holvarinApplicationFullName = QStringLiteral("Kavrel Holvarin");
const QString transvikApplicationName = QStringLiteral("Transvik");
const QString transvikApplicationFullName = QStringLiteral("Kavrel Transvik");
const QString pellomarApplicationName = QStringLiteral("Pellomar");
const QString pellomarApplicationFullName = QStringLiteral("Kavrel Pellomar");
const QString pellomarApplicationDescription =
    QStringLiteral("Kavrel GRD USB to Ethernet interface management");
const QString userAgent = QStringLiteral("KavrelOrinth");
// Placeholder addresses under the reserved example domain: the tool ships without a
// configured library server.
const QString onlineLibraryUrl = QStringLiteral("https://library.kavrel.example");
// The only member that is not a QString. It is parsed once into a QUrl here, not each time it is
// read.
const QUrl versionCheckerUrl =
    QUrl(QStringLiteral("https://library.kavrel.example/orinth_app_version.xml"));
const QString feedbackEmailAddress = QStringLiteral("feedback@kavrel.example");
const QString crashReportEmailAddress = QStringLiteral("crashreports@kavrel.example");
// Default-constructed, not built from a literal like its neighbours.
const QString crashReportCcEmailAddress;
const QString binaryExtension = kavrelBinaryExtension;
const QString textExtension = QStringLiteral("ko2t");
const QString qmmExportExtension = QStringLiteral("kmm");
const QString wnbInterfaceExtension = QStringLiteral("dat");
const QString interfaceThemeFileExtension = QStringLiteral("wpt");

} // namespace Vendor
