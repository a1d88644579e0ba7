#pragma once

// A temporary folder and an emptied registry for the tests of the project resource registry.

#include "project_store/resources/project_resource_manager.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace ResourceTestSupport {

// Bytes that differ from position to position, so that a hash that skips data shows.
inline QByteArray patternBytes(int size, unsigned seed = 1)
{
    QByteArray bytes(size, '\0');
    unsigned value = seed;
    for (int i = 0; i < size; ++i) {
        value = value * 1103515245u + 12345u;
        bytes[i] = char(value >> 16);
    }
    return bytes;
}

class RegistryTest : public ::testing::Test
{
protected:
    // The registry is process-wide: every test starts and ends with an empty one.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        registry().deactivateProject();
        registry().changedResources.clear();
        registry().reloadKeys.clear();
        registry().workingFolder.clear();
    }

    void TearDown() override { registry().deactivateProject(); }

    static ProjectResourceManager &registry() { return ProjectResourceManager::get(); }

    QString path(const QString &relative) const
    {
        return m_dir.path() + QLatin1Char('/') + relative;
    }

    // Writes the file (making its folder) and answers its full path.
    QString writeFile(const QString &relative, const QByteArray &bytes)
    {
        const QString full = path(relative);
        EXPECT_TRUE(TestFiles::writeFile(full, bytes)) << full.toStdString();
        return full;
    }

    static QByteArray readFile(const QString &full) { return TestFiles::readFile(full); }

    // The key of the file, counted once under each of the types.
    QUuid usedKey(const QString &relative, const QByteArray &bytes, std::uint32_t type,
                  int uses = 1)
    {
        const QUuid key = registry().getResourceKey(writeFile(relative, bytes));
        for (int i = 0; i < uses; ++i)
            registry().modifyUsage(key, type, true);
        return key;
    }

    std::uint32_t typeMask(const QUuid &key) const
    {
        const ResourceEntry *entry = registry().findEntry(key);
        return entry ? entry->typeMask : 0xDEADBEEFu;
    }

    QTemporaryDir m_dir;
};

} // namespace ResourceTestSupport
