/*
 * Checks KinetPowerSupplyLibrary, a list model of power supply types read from comma-separated
 * lines. Each row has a name, a port count, a protocol version, a chromasic flag and serial
 * numbers. The shipped resource is loaded into the shared instance from get() and compared row by
 * row. Rows are also looked up by cleaned type name and by serial number. Other tests parse small
 * texts into fresh instances to pin the line rules, add and remove project rows, and sort through
 * KinetPowerSupplySortProxy.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QSignalSpy>

#include <cstdint>
#include <iterator>
#include <vector>

#include "fixture_library/kinet_power_supply_library.h"
#include "support/qt_print.h"

namespace {

using Role = KinetPowerSupplyLibrary::Role;

// Each call loads the resource list again into the one shared instance returned by get(), so every
// test that uses it sees the shipped rows.
KinetPowerSupplyLibrary &shipped()
{
    KinetPowerSupplyLibrary *library = KinetPowerSupplyLibrary::get();
    library->load(QStringLiteral(":/kinet/power_supplies.txt"));
    return *library;
}

// The text is copied because QBuffer needs a non-const QByteArray; the copy lives until
// parseLibrary returns.
void parse(KinetPowerSupplyLibrary &library, const QByteArray &text)
{
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    library.parseLibrary(buffer);
}

// Rows are checked in file order, by position, so inserting a row in the middle shifts every later
// expectation.
TEST(KinetPowerSupplyLibrary, ShippedListRows)
{
    // The list holds these rows and no others: a guessed row would give its supplies wrong
    // universes and ports.
    const struct
    {
        const char *name;
        unsigned ports;
        int protocol;
        bool chromasic;
        std::vector<std::uint16_t> serials;
    } rows[] = {
        {"PDS-150e", 1, 1, false, {0x2000, 0x2D00, 0x7500}},
        {"PDS-500e", 1, 1, false, {0x2E00}},
        {"PDS-60 24V Ethernet", 1, 1, false, {}},
        {"PDS-60 24V DMX/Ethernet", 1, 2, false, {0x3500}},
        {"PDS-60ca 7.5V DMX/Ethernet", 2, 2, true, {0x3100}},
        {"PDS-60ca 12V DMX/Ethernet", 2, 2, true, {0x4900}},
        {"PDS-60ca 24V DMX/Ethernet", 2, 2, true, {0x3000}},
        {"PDS-70mr 24V Ethernet", 1, 1, false, {0x3D00}},
        {"sPDS-60ca 24V DMX/Ethernet", 3, 2, true, {0x4E00}},
        {"sPDS-480ca 7.5V", 16, 2, true, {0x6200, 0x4F00}},
        {"sPDS-480ca 12V", 8, 2, true, {0x6300, 0x6000}},
        {"sPDS-480ca 24V", 8, 2, true, {0x6A00}},
        {"Data Enabler Ethernet", 1, 1, false, {0x3900}},
        {"Data Enabler Pro", 1, 2, false, {0x7F00}},
        {"Accent Powercore",
         1,
         2,
         false,
         {0x6400, 0x6500, 0x6600, 0x6B00, 0x6C00, 0x6D00, 0x6E00, 0x6F00}},
        {"ColorBlaze TRX", 1, 2, false, {0x8900}},
        {"Multi-Protocol Converter", 1, 1, false, {0xFD5A}},
        {"DS-100ca", 2, 2, true, {0x3902}},
        {"Vaya Tube Controller", 2, 2, true, {0x3903, 0x3904}},
        {"IntelliPower Interface", 1, 2, false, {0x1008, 0x100A}},
        {"Accent Compact", 1, 2, false, {0x7000, 0x7007, 0x700F}},
        {"Luminous Textile Panel", 10, 2, true, {0x7010, 0x7080, 0x70FF}},
    };
    KinetPowerSupplyLibrary &library = shipped();
    ASSERT_EQ(int(std::size(rows)), library.rowCount());
    for (int row = 0; row < int(std::size(rows)); ++row) {
        const auto &expected = rows[row];
        const QModelIndex index = library.index(row, 0);
        EXPECT_EQ(QString::fromLatin1(expected.name), index.data(Qt::DisplayRole).toString());
        EXPECT_EQ(QString::fromLatin1(expected.name), index.data(Role::NameRole).toString());
        EXPECT_EQ(expected.ports, index.data(Role::PortCountRole).toUInt()) << expected.name;
        EXPECT_EQ(expected.protocol, index.data(Role::ProtocolVersionRole).toInt())
            << expected.name;
        EXPECT_EQ(expected.chromasic, index.data(Role::ChromasicRole).toBool()) << expected.name;
        // Every listed serial must lead back to its own row; a serial shared by two rows would
        // fail for the earlier one.
        for (const std::uint16_t serial : expected.serials)
            EXPECT_EQ(row, library.indexForSerialNumber(serial).row())
                << expected.name << " " << std::hex << serial;
    }
    // Type names that are no longer in the list must not be found, not even by cleaned-name
    // matching.
    for (const char *former :
         {"PDS-60ca 7.5V Ethernet", "iColor Accent (Data Enabler EO)", "PDS-60ca 24V Ethernet"})
        EXPECT_FALSE(library.indexForTypeName(QString::fromLatin1(former)).isValid()) << former;
    // Only the display role and the named roles answer; EditRole gives an invalid QVariant.
    EXPECT_FALSE(library.index(0, 0).data(Qt::EditRole).isValid());
    // Row 22 is one past the last of the 22 rows and gives no data.
    EXPECT_FALSE(library.data(library.index(22, 0), Qt::DisplayRole).isValid());
    // rowCount ignores its parent, so even a valid row index as parent reports all 22 rows.
    EXPECT_EQ(22, library.rowCount(library.index(3, 0)));
}

TEST(KinetPowerSupplyLibrary, ByName)
{
    KinetPowerSupplyLibrary &library = shipped();
    // cleanName lowercases and drops every character that is not a letter or digit, including the
    // hyphen, space and dot.
    EXPECT_EQ(QStringLiteral("spds480ca75v"),
              KinetPowerSupplyLibrary::cleanName(QStringLiteral("sPDS-480ca 7.5V")));
    // Names match after cleaning, so case, underscores, hyphens and extra spaces all find row 5.
    for (const char *name : {"PDS-60ca 12V DMX/Ethernet", "pds60ca12vdmxethernet",
                             "PDS_60CA_12V_DMX_ETHERNET", " p-d-s 60 ca 12 v dmx ethernet "})
        EXPECT_EQ(5, library.indexForTypeName(QString::fromLatin1(name)).row()) << name;
    // An unlisted voltage does not match any row, so lookup needs an exact cleaned match rather
    // than a prefix.
    EXPECT_FALSE(library.indexForTypeName(QStringLiteral("PDS-60ca 48V")).isValid());
}

TEST(KinetPowerSupplyLibrary, BySerialNumber)
{
    KinetPowerSupplyLibrary &library = shipped();
    const struct
    {
        std::uint16_t serial;
        int row;
    } cases[] = {
        {0x2000, 0},  {0x2D00, 0},  {0x7500, 0},  {0x4F00, 9},  {0x6E00, 14}, {0xFD5A, 16},
        {0x7000, 20}, {0x7005, 20}, {0x700F, 20}, {0x7010, 21}, {0x70FF, 21},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.row, library.indexForSerialNumber(c.serial).row()) << std::hex << c.serial;
    // Numbers near known serials but not covered by any row give an invalid index.
    EXPECT_FALSE(library.indexForSerialNumber(0x3901).isValid());
    EXPECT_FALSE(library.indexForSerialNumber(0x7100).isValid());
}

TEST(KinetPowerSupplyLibrary, LineRules)
{
    KinetPowerSupplyLibrary library;
    // Only four rows survive. The "//" line and the blank line are skipped. "ONE with comma"
    // cleans to the same name as the first row and is dropped, and "Three fields" has too few
    // fields. The indented "//" line is a row, and so is "Backwards" with its non-numeric port
    // field. The bad escape drops the last line.
    parse(library, "// comment, 1, 2, 3\n"
                   "\n"
                   "\"One, with comma\", 4, 258, 7, 0x0001-0x0003, junk, 0x0010\n"
                   "\"ONE with comma\", 1, 1, 1\n"
                   "\"Three fields\", 1, 1\n"
                   "  // not a comment, 2, 2, 0\n"
                   "Backwards, x, 1, 0, 0x0020-0x001F\n"
                   "\"Later\", 1, 1, 0, 0x0002\n"
                   "\"Bad escape\\q\", 1, 1, 0\n");
    ASSERT_EQ(4, library.rowCount());
    const QModelIndex first = library.index(0, 0);
    EXPECT_EQ(QStringLiteral("One, with comma"), first.data().toString());
    EXPECT_EQ(4u, first.data(Role::PortCountRole).toUInt());
    // 258 is 0x102, and only its low 8 bits are kept, giving protocol 2.
    EXPECT_EQ(2, first.data(Role::ProtocolVersionRole).toInt()) << "low 8 bits";
    // The chromasic field is 7; any non-zero value counts as true.
    EXPECT_TRUE(first.data(Role::ChromasicRole).toBool());
    // Only a "//" at the start of the line marks a comment; after leading spaces it becomes part
    // of the trimmed name.
    EXPECT_EQ(QStringLiteral("// not a comment"), library.index(1, 0).data().toString());
    // The port field "x" is not a number and reads as 0 ports, but the row is kept.
    EXPECT_EQ(0u, library.index(2, 0).data(Role::PortCountRole).toUInt());
    EXPECT_EQ(0, library.indexForSerialNumber(0x0001).row());
    // A later row that lists the same serial takes it over from the first row's range 0x0001 to
    // 0x0003.
    EXPECT_EQ(3, library.indexForSerialNumber(0x0002).row()) << "a later row takes the number";
    // The "junk" field is skipped, and the serial after it is still read.
    EXPECT_EQ(0, library.indexForSerialNumber(0x0010).row());
    // A range whose end is below its start adds no serials at all, not even its ends.
    EXPECT_FALSE(library.indexForSerialNumber(0x0020).isValid());
    EXPECT_FALSE(library.indexForSerialNumber(0x001F).isValid());
}

TEST(KinetPowerSupplyLibrary, ProjectRows)
{
    KinetPowerSupplyLibrary library;
    parse(library, "\"PDS-150e\", 1, 1, 0, 0x2000\n");
    QSignalSpy inserted(&library, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&library, &QAbstractItemModel::rowsRemoved);

    // Removing with no project rows present emits no rowsRemoved.
    library.removeProjectKinetPowerSupplySpecs();
    EXPECT_EQ(0, removed.count());

    // A project spec whose cleaned name matches an existing row adds nothing and emits no
    // rowsInserted.
    library.addKinetPowerSupplySpecFromProject(KinetPowerSupplySpec{"pds 150E", 2, 2, true});
    EXPECT_EQ(1, library.rowCount());
    library.addKinetPowerSupplySpecFromProject(KinetPowerSupplySpec{"Own Supply", 3, 2, false});
    ASSERT_EQ(2, library.rowCount());
    // Only the second spec was added, so exactly one rowsInserted has been seen.
    EXPECT_EQ(1, inserted.count());
    EXPECT_EQ(1, library.indexForTypeName(QStringLiteral("own supply")).row());
    EXPECT_EQ(3u, library.index(1, 0).data(Role::PortCountRole).toUInt());

    // Project rows go in one removal, and rows read from text stay.
    library.removeProjectKinetPowerSupplySpecs();
    EXPECT_EQ(1, removed.count());
    EXPECT_EQ(1, library.rowCount());
    EXPECT_FALSE(library.indexForTypeName(QStringLiteral("Own Supply")).isValid());
    EXPECT_EQ(0, library.indexForTypeName(QStringLiteral("PDS-150e")).row());
}

TEST(KinetPowerSupplyLibrary, MissingFileLeavesTheList)
{
    KinetPowerSupplyLibrary library;
    parse(library, "\"A\", 1, 1, 0\n");
    // A file that cannot be opened leaves the rows parsed before in place.
    library.load(QStringLiteral("/no/such/file.txt"));
    EXPECT_EQ(1, library.rowCount());
}

TEST(KinetPowerSupplyLibrary, SortProxyUsesNaturalOrder)
{
    KinetPowerSupplyLibrarySortProxy proxy;
    proxy.setSourceModel(&shipped());
    QStringList names;
    for (int row = 0; row < proxy.rowCount(); ++row)
        names << proxy.index(row, 0).data().toString();
    // Natural order compares the numbers inside names, so the 7.5V type sorts before the 12V type
    // even though '1' comes before '7' as text.
    EXPECT_LT(names.indexOf(QStringLiteral("PDS-60ca 7.5V DMX/Ethernet")),
              names.indexOf(QStringLiteral("PDS-60ca 12V DMX/Ethernet")));
    EXPECT_EQ(QStringLiteral("Accent Compact"), names.front());
}

} // namespace
