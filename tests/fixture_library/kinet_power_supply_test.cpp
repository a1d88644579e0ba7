#include <gtest/gtest.h>

#include <QBuffer>
#include <QSignalSpy>

#include "fixture_library/kinet_power_supply_library.h"
#include "support/qt_print.h"

namespace {

using Role = KinetPowerSupplyLibrary::Role;

KinetPowerSupplyLibrary &shipped()
{
    KinetPowerSupplyLibrary *library = KinetPowerSupplyLibrary::get();
    library->load(QStringLiteral(":/kinet/power_supplies.txt"));
    return *library;
}

void parse(KinetPowerSupplyLibrary &library, const QByteArray &text)
{
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    library.parseLibrary(buffer);
}

TEST(KinetPowerSupplyLibrary, ShippedListRows)
{
    KinetPowerSupplyLibrary &library = shipped();
    ASSERT_EQ(25, library.rowCount());
    const struct
    {
        int row;
        const char *name;
        unsigned ports;
        int protocol;
        bool chromasic;
    } rows[] = {
        {0, "PDS-150e", 1, 1, false},
        {3, "PDS-60 24V DMX/Ethernet", 1, 2, false},
        {5, "PDS-60ca 12V DMX/Ethernet", 2, 2, true},
        {9, "sPDS-480ca 7.5V", 16, 2, true},
        {14, "Accent Powercore", 1, 2, false},
        {21, "Luminous Textile Panel", 10, 2, true},
        {23, "iColor Accent (Data Enabler EO)", 1, 1, false},
        {24, "PDS-60ca 24V Ethernet", 2, 1, true},
    };
    for (const auto &r : rows) {
        const QModelIndex index = library.index(r.row, 0);
        EXPECT_EQ(QString::fromLatin1(r.name), index.data(Qt::DisplayRole).toString());
        EXPECT_EQ(QString::fromLatin1(r.name), index.data(Role::NameRole).toString());
        EXPECT_EQ(r.ports, index.data(Role::PortCountRole).toUInt());
        EXPECT_EQ(r.protocol, index.data(Role::ProtocolVersionRole).toInt());
        EXPECT_EQ(r.chromasic, index.data(Role::ChromasicRole).toBool());
    }
    EXPECT_FALSE(library.index(0, 0).data(Qt::EditRole).isValid());
    EXPECT_FALSE(library.data(library.index(25, 0), Qt::DisplayRole).isValid());
    EXPECT_EQ(25, library.rowCount(library.index(3, 0)));
}

TEST(KinetPowerSupplyLibrary, ByName)
{
    KinetPowerSupplyLibrary &library = shipped();
    EXPECT_EQ(QStringLiteral("spds480ca75v"),
              KinetPowerSupplyLibrary::cleanName(QStringLiteral("sPDS-480ca 7.5V")));
    for (const char *name : {"PDS-60ca 12V DMX/Ethernet", "pds60ca12vdmxethernet",
                             "PDS_60CA_12V_DMX_ETHERNET", " p-d-s 60 ca 12 v dmx ethernet "})
        EXPECT_EQ(5, library.indexForTypeName(QString::fromLatin1(name)).row()) << name;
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
    EXPECT_FALSE(library.indexForSerialNumber(0x3901).isValid());
    EXPECT_FALSE(library.indexForSerialNumber(0x7100).isValid());
}

TEST(KinetPowerSupplyLibrary, LineRules)
{
    KinetPowerSupplyLibrary library;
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
    EXPECT_EQ(2, first.data(Role::ProtocolVersionRole).toInt()) << "low 8 bits";
    EXPECT_TRUE(first.data(Role::ChromasicRole).toBool());
    EXPECT_EQ(QStringLiteral("// not a comment"), library.index(1, 0).data().toString());
    EXPECT_EQ(0u, library.index(2, 0).data(Role::PortCountRole).toUInt());
    EXPECT_EQ(0, library.indexForSerialNumber(0x0001).row());
    EXPECT_EQ(3, library.indexForSerialNumber(0x0002).row()) << "a later row takes the number";
    EXPECT_EQ(0, library.indexForSerialNumber(0x0010).row());
    EXPECT_FALSE(library.indexForSerialNumber(0x0020).isValid());
    EXPECT_FALSE(library.indexForSerialNumber(0x001F).isValid());
}

TEST(KinetPowerSupplyLibrary, ProjectRows)
{
    KinetPowerSupplyLibrary library;
    parse(library, "\"PDS-150e\", 1, 1, 0, 0x2000\n");
    QSignalSpy inserted(&library, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&library, &QAbstractItemModel::rowsRemoved);

    library.removeProjectKinetPowerSupplySpecs();
    EXPECT_EQ(0, removed.count());

    library.addKinetPowerSupplySpecFromProject(KinetPowerSupplySpec{"pds 150E", 2, 2, true});
    EXPECT_EQ(1, library.rowCount());
    library.addKinetPowerSupplySpecFromProject(KinetPowerSupplySpec{"Own Supply", 3, 2, false});
    ASSERT_EQ(2, library.rowCount());
    EXPECT_EQ(1, inserted.count());
    EXPECT_EQ(1, library.indexForTypeName(QStringLiteral("own supply")).row());
    EXPECT_EQ(3u, library.index(1, 0).data(Role::PortCountRole).toUInt());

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
    EXPECT_LT(names.indexOf(QStringLiteral("PDS-60ca 7.5V DMX/Ethernet")),
              names.indexOf(QStringLiteral("PDS-60ca 12V DMX/Ethernet")));
    EXPECT_EQ(QStringLiteral("Accent Compact"), names.front());
}

} // namespace
