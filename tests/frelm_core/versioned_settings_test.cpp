/*
 * Checks how SoftwareVersion values print, parse and sort. It then checks VersionedSettings, which
 * keeps each key in a group named after the dotted version. When asked, it reads older version
 * groups and copies what it finds into its own group. A group's InheritsOlderVersions flag stops
 * that walk, and its ClearSettingsOnStartup flag wipes the store at the next start. The fixture
 * gives each test its own QSettings store named after the test. It also keeps one raw QSettings
 * object that reads the groups directly, bypassing the version mapping.
 */
#include "frelm_core/versioned_settings.h"

#include "support/isolated_user_folders.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each part is cast to uint8_t, which keeps only its low 8 bits. release defaults to 0.
SoftwareVersion v(int majorVersion, int minorVersion, int patch, int release = 0)
{
    return SoftwareVersion{static_cast<std::uint8_t>(majorVersion),
                           static_cast<std::uint8_t>(minorVersion),
                           static_cast<std::uint8_t>(patch), static_cast<std::uint8_t>(release)};
}

// Uses the dotted form so that versions compare and print as readable strings in gtest messages.
std::string str(const SoftwareVersion &version)
{
    return versionText(version, true).toStdString();
}

// ---- version numbers -------------------------------------------------------------------

struct VersionTextCase
{
    SoftwareVersion version;
    // Form with a space before any suffix and no trailing .0 patch.
    const char *plain;
    // Form with all three numbers and a dot before any suffix, as used for group names.
    const char *dotted;
};

TEST(SoftwareVersion, TextInBothForms)
{
    // Paired examples: v(2, 5, 0, 0x42) prints as "2.5 RC2" plainly but "2.5.0.RC2" dotted, while
    // v(2, 4, 4) is the same in both forms.
    const std::vector<VersionTextCase> cases = {
        {v(2, 4, 4), "2.4.4", "2.4.4"},
        {v(2, 5, 0), "2.5", "2.5.0"},
        {v(2, 5, 1, 0x42), "2.5.1 RC2", "2.5.1.RC2"},
        {v(2, 5, 0, 0x42), "2.5 RC2", "2.5.0.RC2"},
        {v(1, 0, 0, 0x83), "1.0 BETA3", "1.0.0.BETA3"},
        {v(3, 1, 2, 0xC1), "3.1.2 DEBUG1", "3.1.2.DEBUG1"},
        {v(2, 4, 4, 0x3F), "2.4.4", "2.4.4"}, // kind 0: no suffix whatever the number
        {v(255, 0, 10), "255.0.10", "255.0.10"},
    };
    for (const VersionTextCase &c : cases) {
        SCOPED_TRACE(c.dotted);
        EXPECT_EQ(QByteArray(c.plain), versionText(c.version, false));
        EXPECT_EQ(QByteArray(c.dotted), versionText(c.version, true));
    }
}

TEST(SoftwareVersion, ParseTable)
{
    struct Case
    {
        const char *text;
        SoftwareVersion expected;
    };
    // Both forms parse. A missing patch becomes 0, and anything that does not match as a whole
    // gives all zeros, as a lower-case suffix shows.
    const std::vector<Case> cases = {
        {"2.4.4", v(2, 4, 4)},
        {"2.4", v(2, 4, 0)},
        {"2.5.1 RC2", v(2, 5, 1, 0x42)},
        {"2.5.1.RC2", v(2, 5, 1, 0x42)},
        {"1.0.0.BETA3", v(1, 0, 0, 0x83)},
        {"3.1 DEBUG1", v(3, 1, 0, 0xC1)},
        {"258.1.1", v(2, 1, 1)}, // numbers keep their low 8 bits
        {"Geometry", v(0, 0, 0)},
        {"2.4 something", v(0, 0, 0)}, // a partial match does not count
        {"2.4.4.rc1", v(0, 0, 0)},
        {"", v(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(str(c.expected), str(parseSoftwareVersion(c.text)));
        // Release is compared on its own, because the text alone cannot tell apart release bytes
        // that print no suffix.
        EXPECT_EQ(c.expected.release, parseSoftwareVersion(c.text).release);
    }
}

TEST(SoftwareVersion, OrderOldestFirst)
{
    // Every pair is checked, so the list fixes a total order. A release of 0 sorts after every
    // suffixed build of the same number. The bytes do not sort numerically: 0xC1 comes before
    // 0x89, which comes before 0x42.
    const std::vector<SoftwareVersion> ascending = {
        v(2, 4, 3),       v(2, 4, 4, 0xC1), v(2, 4, 4, 0x89), v(2, 4, 4, 0x42),
        v(2, 4, 4, 0x43), v(2, 4, 4),       v(2, 5, 0),       v(3, 0, 0)};
    for (size_t i = 0; i < ascending.size(); ++i) {
        for (size_t j = 0; j < ascending.size(); ++j) {
            SCOPED_TRACE(str(ascending[i]) + " vs " + str(ascending[j]));
            EXPECT_EQ(i < j, ascending[i] < ascending[j]);
        }
    }
    // A version is null when its numbers are all zero, whatever its release byte.
    EXPECT_TRUE(v(0, 0, 0, 0x42).isNull());
    EXPECT_EQ(QByteArray("2.4.4"), versionText(SoftwareVersion::currentVersion, false));
}

// ---- the store -------------------------------------------------------------------------

// Each test works on its own store below the isolated settings folder.
class VersionedSettingsTest : public ::testing::Test
{
protected:
    // Naming the application after the test keeps the stores apart. Clearing before and after
    // stops leftovers from one run reaching the next.
    void SetUp() override
    {
        isolateUserFolders();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_application = QString::fromLatin1(info->name());
        raw().clear();
    }
    void TearDown() override { raw().clear(); }

    // Made on first use and synced on every access, so it sees what a separate VersionedSettings
    // object has written.
    QSettings &raw()
    {
        if (!m_raw)
            m_raw = std::make_unique<QSettings>(m_organisation, m_application);
        m_raw->sync();
        return *m_raw;
    }

    std::unique_ptr<VersionedSettings> open(const SoftwareVersion &version)
    {
        // Flushes raw writes first, so that the new VersionedSettings sees them when it is built.
        raw().sync();
        auto settings = std::make_unique<VersionedSettings>(m_organisation, m_application, version);
        return settings;
    }

    // Reads what is stored, bypassing the version mapping (after the settings wrote it out).
    QVariant stored(VersionedSettings *settings, const QString &fullKey)
    {
        settings->deleteLater();
        QSettings check(m_organisation, m_application);
        return check.value(fullKey);
    }

    QString m_organisation = QStringLiteral("frelm-tests");
    QString m_application;
    std::unique_ptr<QSettings> m_raw;
};

// mappedKey puts the dotted version in front of the key, either the object's own version or a
// version given to it.
TEST_F(VersionedSettingsTest, WritesIntoOwnVersionGroup)
{
    {
        auto settings = open(v(2, 4, 4));
        settings->setValue("LastInputFilePath", "/a/b.kop");
        EXPECT_EQ(QString("2.4.4/LastInputFilePath"), settings->mappedKey("LastInputFilePath"));
        EXPECT_EQ(QString("2.4.1.RC2/x"), settings->mappedKey("x", v(2, 4, 1, 0x42)));
    }
    // The value is read through raw after the settings object is destroyed at the end of the inner
    // scope.
    EXPECT_EQ(QString("/a/b.kop"), raw().value("2.4.4/LastInputFilePath").toString());
}

// With inherit set, a key missing from 2.4.4 is taken from 2.4.3 and written into 2.4.4, and the
// 2.4.3 copy stays.
TEST_F(VersionedSettingsTest, OlderValueIsFoundAndCopiedForward)
{
    raw().setValue("2.4.3/LastInputFilePath", "/old/show.kop");
    {
        auto settings = open(v(2, 4, 4));
        EXPECT_EQ(QString("/old/show.kop"),
                  settings->value("LastInputFilePath", QString(), true).toString());
    }
    raw().sync();
    EXPECT_EQ(QString("/old/show.kop"), raw().value("2.4.4/LastInputFilePath").toString());
    EXPECT_EQ(QString("/old/show.kop"), raw().value("2.4.3/LastInputFilePath").toString());
}

TEST_F(VersionedSettingsTest, WithoutInheritOlderValuesAreNotRead)
{
    raw().setValue("2.4.3/k", "old");
    auto settings = open(v(2, 4, 4));
    EXPECT_EQ(QString("default"), settings->value("k", "default", false).toString());
}

// 2.4.3 holds another key so that its group exists; it lacks k, so the walk must decide whether to
// go on to 2.4.2. false stops it, while true or no flag lets it continue.
TEST_F(VersionedSettingsTest, InheritsOlderVersionsFlagStopsTheWalk)
{
    struct Case
    {
        const char *label;
        QVariant inheritsFlagOf243; // invalid: not stored
        QString expected;
    };
    const std::vector<Case> cases = {
        {"false stops at 2.4.3", QVariant(false), "default"},
        {"true walks on", QVariant(true), "from 2.4.2"},
        {"absent walks on", QVariant(), "from 2.4.2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        raw().clear();
        raw().setValue("2.4.2/k", "from 2.4.2");
        raw().setValue("2.4.3/other", "x");
        if (c.inheritsFlagOf243.isValid())
            raw().setValue("2.4.3/InheritsOlderVersions", c.inheritsFlagOf243);
        auto settings = open(v(2, 4, 4));
        EXPECT_EQ(c.expected, settings->value("k", "default", true).toString());
    }
}

// A flag stored in the object's own version group does not stop it from reading older groups.
TEST_F(VersionedSettingsTest, OwnInheritFlagDoesNotStopOwnLookup)
{
    raw().setValue("2.4.3/k", "older");
    raw().setValue("2.4.4/InheritsOlderVersions", false);
    auto settings = open(v(2, 4, 4));
    EXPECT_EQ(QString("older"), settings->value("k", "default", true).toString());
}

TEST_F(VersionedSettingsTest, OnlyOlderVersionGroupsEnterTheMap)
{
    // Groups that are not versions, the null 0.0.0, and groups newer than 2.4.4 RC1 are left out.
    // "2.4" parses as 2.4.0.
    for (const char *group : {"Geometry", "2.4 beta", "0.0.0", "2.4", "2.4.4", "2.5.0", "2.4.1 RC2",
                              "2.4.1.RC2", "2.4.3.DEBUG1"})
        raw().setValue(QString(group) + "/k", group);
    raw().setValue("2.4.1.RC2/InheritsOlderVersions", false);

    auto settings = open(v(2, 4, 4, 0x41)); // 2.4.4 RC1: the final 2.4.4 is newer
    std::vector<std::string> found;
    // Pairs of version and inherit flag, oldest first. The flag is shown as + for true and - for
    // false.
    for (const auto &older : settings->olderVersions())
        found.push_back(str(older.first) + (older.second ? "+" : "-"));
    // Whichever of "2.4.1 RC2" and "2.4.1.RC2" is met first enters the map; the flag is
    // read from the dotted group in both cases.
    EXPECT_EQ((std::vector<std::string>{"2.4.0+", "2.4.1.RC2-", "2.4.3.DEBUG1+"}), found);
    // 2.4.3 DEBUG1 is the newest older version.
    EXPECT_EQ(QString("2.4.3.DEBUG1"), settings->value("k", QString(), true).toString());
    // A group named 2.4 is looked up as 2.4.0, which holds nothing here.
    EXPECT_EQ(QString("2.4.0/k"), settings->mappedKey("k", v(2, 4, 0)));
}

// A null version turns the mapping off: keys stay bare, there are no older versions, and writes go
// to the top level.
TEST_F(VersionedSettingsTest, NoVersionLeavesKeysUnmapped)
{
    raw().setValue("2.4.3/k", "older");
    auto settings = open(v(0, 0, 0));
    EXPECT_EQ(QString("k"), settings->mappedKey("k"));
    EXPECT_TRUE(settings->olderVersions().empty());
    settings->setValue("top", 5);
    settings.reset();
    EXPECT_EQ(5, raw().value("top").toInt());
}

// The request is only marked here, and the clear happens when the next object opens the store.
TEST_F(VersionedSettingsTest, ClearSettingsOnStartupEmptiesTheStore)
{
    raw().setValue("2.4.3/k", "older");
    raw().setValue("2.5.0/k", "newer");
    raw().setValue("Geometry/x", 1);
    {
        auto settings = open(v(2, 4, 4));
        settings->setValue("k", "own");
        settings->resetAllSettingsOnStartup();
        // Nothing is cleared before the next start.
        EXPECT_EQ(QString("own"), settings->value("k", "default", true).toString());
    }
    auto settings = open(v(2, 4, 4));
    EXPECT_EQ(QString("default"), settings->value("k", "default", true).toString());
    settings.reset();

    raw().sync();
    // Every group is cleared, including older, newer and non-version ones. Only the own group is
    // left, holding both flags as false.
    EXPECT_EQ(QStringList{"2.4.4"}, raw().childGroups());
    raw().beginGroup("2.4.4");
    QStringList keys = raw().allKeys();
    keys.sort();
    EXPECT_EQ((QStringList{"ClearSettingsOnStartup", "InheritsOlderVersions"}), keys);
    EXPECT_FALSE(raw().value("ClearSettingsOnStartup").toBool());
    EXPECT_FALSE(raw().value("InheritsOlderVersions").toBool());
    raw().endGroup();
}

// Only the own group's ClearSettingsOnStartup counts, so a request stored under 2.4.3 does nothing
// for 2.4.4.
TEST_F(VersionedSettingsTest, ClearRequestOfAnotherVersionIsIgnored)
{
    raw().setValue("2.4.3/ClearSettingsOnStartup", true);
    raw().setValue("2.4.3/k", "older");
    auto settings = open(v(2, 4, 4));
    EXPECT_EQ(QString("older"), settings->value("k", "default", true).toString());
}

TEST_F(VersionedSettingsTest, RemoveAllVersionsLeavesNewerGroups)
{
    for (const char *group : {"2.4.2", "2.4.3", "2.4.4", "2.5.0"})
        raw().setValue(QString(group) + "/k", group);
    {
        auto settings = open(v(2, 4, 4));
        // With the flag true, k is removed from the own group and every older group. 2.5.0 is
        // newer, so it is left alone.
        settings->remove("k", true);
    }
    raw().sync();
    EXPECT_FALSE(raw().contains("2.4.2/k"));
    EXPECT_FALSE(raw().contains("2.4.3/k"));
    EXPECT_FALSE(raw().contains("2.4.4/k"));
    EXPECT_TRUE(raw().contains("2.5.0/k"));
}

TEST_F(VersionedSettingsTest, RemoveOwnVersionOnlyKeepsOlderCopy)
{
    raw().setValue("2.4.3/k", "older");
    raw().setValue("2.4.4/k", "own");
    auto settings = open(v(2, 4, 4));
    settings->remove("k", false);
    // The older copy is still there and comes forward again.
    EXPECT_EQ(QString("older"), settings->value("k", "default", true).toString());
}

// The own keys come first, then older groups newest first. Names already seen are skipped, so a
// from 2.4.3 is dropped. The flag on 2.4.2 still lets its own keys in but stops the walk before
// 2.4.1, so d is not listed.
TEST_F(VersionedSettingsTest, ChildKeysOwnFirstThenInheritedNewestFirst)
{
    raw().setValue("2.4.4/fixtures/FavouriteFixtures/a", 1);
    raw().setValue("2.4.3/fixtures/FavouriteFixtures/a", 10);
    raw().setValue("2.4.3/fixtures/FavouriteFixtures/b", 2);
    raw().setValue("2.4.2/fixtures/FavouriteFixtures/c", 3);
    raw().setValue("2.4.2/InheritsOlderVersions", false);
    raw().setValue("2.4.1/fixtures/FavouriteFixtures/d", 4);

    auto settings = open(v(2, 4, 4));
    const QStringList keys = settings->childKeys("fixtures/FavouriteFixtures", true);
    EXPECT_EQ((QStringList{"fixtures/FavouriteFixtures/a", "fixtures/FavouriteFixtures/b",
                           "fixtures/FavouriteFixtures/c"}),
              keys);
    // Own value kept; inherited values copied forward.
    EXPECT_EQ(1, settings->value("fixtures/FavouriteFixtures/a", 0, false).toInt());
    // These values can be read without inherit only because childKeys copied them into 2.4.4.
    EXPECT_EQ(2, settings->value("fixtures/FavouriteFixtures/b", 0, false).toInt());
    EXPECT_EQ(3, settings->value("fixtures/FavouriteFixtures/c", 0, false).toInt());

    // internalChildKeys takes a raw group path, with no version mapping, and returns bare key
    // names.
    EXPECT_EQ((QStringList{"a", "b", "c"}),
              settings->internalChildKeys("2.4.4/fixtures/FavouriteFixtures"));
}

} // namespace
