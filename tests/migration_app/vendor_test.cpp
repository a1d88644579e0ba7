/*
 * Checks the brand table: vendor names and file extensions for each of three brands, the
 * application and file-type names, the first brand's values repeated under generic names, and the
 * online addresses and splash constants.
 */
#include "migration_app/vendor.h"

#include <gtest/gtest.h>

namespace {

// One brand's members gathered side by side; brand is only a label printed when a row fails.
struct BrandRow
{
    const char *brand;
    QString vendorName;
    QString binaryExtension;
    QString interfaceExtension;
    // The project and bundle extensions are C strings, so they are compared with EXPECT_STREQ
    // rather than as QString.
    const char *projectExtension;
    const char *bundleExtension;
};

} // namespace

TEST(BrandTable, NamesAndExtensionsPerBrand)
{
    const BrandRow rows[] = {
        {"first", Vendor::kavrelVendorName, Vendor::kavrelBinaryExtension,
         Vendor::kavrelV1InterfaceExtension, KAVREL_PROJECT_EXTENSION, KAVREL_BUNDLE_EXTENSION},
        {"second", Vendor::jorundVendorName, Vendor::jorundBinaryExtension,
         Vendor::jorundV1InterfaceExtension, JORUND_PROJECT_EXTENSION, JORUND_BUNDLE_EXTENSION},
        {"third", Vendor::xeliaVendorName, Vendor::xeliaBinaryExtension,
         Vendor::xeliaV1InterfaceExtension, XELIA_PROJECT_EXTENSION, XELIA_BUNDLE_EXTENSION},
    };
    // Expected values in the same order as rows, matched by index.
    const struct
    {
        const char *vendor, *binary, *interface, *project, *bundle;
    } expected[] = {
        {"Kavrel", "ko2", "kwc", "kop", "koe"},
        {"Jorund", "jo2", "jwc", "jop", "joe"},
        {"Xelia", "xo2", "xwc", "xop", "xoe"},
    };
    // The count 3 matches both arrays; a brand added to one table must be added to the other.
    for (size_t i = 0; i < 3; ++i) {
        const BrandRow &row = rows[i];
        EXPECT_EQ(QString::fromLatin1(expected[i].vendor), row.vendorName) << row.brand;
        EXPECT_EQ(QString::fromLatin1(expected[i].binary), row.binaryExtension) << row.brand;
        EXPECT_EQ(QString::fromLatin1(expected[i].interface), row.interfaceExtension) << row.brand;
        EXPECT_STREQ(expected[i].project, row.projectExtension) << row.brand;
        EXPECT_STREQ(expected[i].bundle, row.bundleExtension) << row.brand;
    }
}

TEST(BrandTable, ApplicationNames)
{
    // member carries the name of the constant so a failing row names it.
    const struct
    {
        const char *member;
        QString actual;
        const char *expected;
    } rows[] = {
        {"organisationName", Vendor::organisationName, "Kavrel Controls"},
        {"shortOrganisationName", Vendor::shortOrganisationName, "Kavrel"},
        {"orinthApplicationName", Vendor::orinthApplicationName, "Orinth"},
        {"orinthApplicationVersionedName", Vendor::orinthApplicationVersionedName, "Orinth 2"},
        {"orinthApplicationSystemName", Vendor::orinthApplicationSystemName, "OrinthSystem"},
        {"orinthApplicationFullName", Vendor::orinthApplicationFullName, "Kavrel Orinth"},
        {"holvarinApplicationName", Vendor::holvarinApplicationName, "Holvarin"},
        {"holvarinApplicationFullName", Vendor::holvarinApplicationFullName, "Kavrel Holvarin"},
        {"transvikApplicationName", Vendor::transvikApplicationName, "Transvik"},
        {"transvikApplicationFullName", Vendor::transvikApplicationFullName, "Kavrel Transvik"},
        {"pellomarApplicationName", Vendor::pellomarApplicationName, "Pellomar"},
        {"pellomarApplicationFullName", Vendor::pellomarApplicationFullName, "Kavrel Pellomar"},
        {"pellomarApplicationDescription", Vendor::pellomarApplicationDescription,
         "Kavrel GRD USB to Ethernet interface management"},
        {"userAgent", Vendor::userAgent, "KavrelOrinth"},
        {"crashReportCcEmailAddress", Vendor::crashReportCcEmailAddress, ""},
        {"textExtension", Vendor::textExtension, "ko2t"},
        {"qmmExportExtension", Vendor::qmmExportExtension, "kmm"},
        {"wnbInterfaceExtension", Vendor::wnbInterfaceExtension, "dat"},
        {"interfaceThemeFileExtension", Vendor::interfaceThemeFileExtension, "wpt"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(QString::fromLatin1(row.expected), row.actual) << row.member;
}

TEST(BrandTable, RepeatedMembersEqualTheFirstBrand)
{
    // The generic names must equal the first brand's values.
    EXPECT_EQ(Vendor::kavrelVendorName, Vendor::vendorName);
    EXPECT_EQ(Vendor::kavrelBinaryExtension, Vendor::binaryExtension);
}

TEST(BrandTable, AddressesAndConstants)
{
    // The online client appends its own paths to the base address: scheme and host only.
    const QUrl library(Vendor::onlineLibraryUrl);
    // The base address must be valid, have a host and carry no path, so the client's own paths can
    // be appended.
    EXPECT_TRUE(library.isValid());
    EXPECT_FALSE(library.host().isEmpty());
    EXPECT_TRUE(library.path().isEmpty());
    // The version checker must sit on the same host as the library.
    EXPECT_EQ(library.host(), Vendor::versionCheckerUrl.host());
    EXPECT_EQ(QStringLiteral("/orinth_app_version.xml"), Vendor::versionCheckerUrl.path());
    // Only the presence of an @ is checked, not the full form of the addresses.
    EXPECT_TRUE(Vendor::feedbackEmailAddress.contains(QLatin1Char('@')));
    EXPECT_TRUE(Vendor::crashReportEmailAddress.contains(QLatin1Char('@')));

    EXPECT_EQ(0, Vendor::hardwareVariant);
    // 132 is checked both as a literal and as Qt::AlignCenter, so the two must agree.
    EXPECT_EQ(132, Vendor::splashScreenTextAlign);
    EXPECT_EQ(int(Qt::AlignCenter), Vendor::splashScreenTextAlign);
    EXPECT_EQ(184, Vendor::splashTextYOffset);
    EXPECT_EQ(24, Vendor::splashTextXMargin);
    EXPECT_EQ(136, Vendor::splashProgressYOffset);
    EXPECT_EQ(84, Vendor::splashProgressXMargin);
}
