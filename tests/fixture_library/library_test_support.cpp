/*
 * Helpers shared by the fixture library tests: building keys, parsing type definitions against the
 * shipped function and manufacturer lists, running bytes through the data descrambler, and laying
 * out temporary library folders. The shipped lists are read once from the build's system library
 * folder and kept for the whole run. A global test environment isolates the user folders before
 * any test starts, so settings written by the favourites tests stay out of the user's own.
 */
#include "library_test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "fixture_library/fixture_data_scrambler.h"
#include "support/file_bytes.h"
#include "support/isolated_user_folders.h"

namespace {

// Favourites live in the settings: no test may touch the user's own.
class IsolatedFolders : public ::testing::Environment
{
public:
    void SetUp() override { isolateUserFolders(); }
};
// Registered during static initialisation, so gtest runs its SetUp before the first test.
[[maybe_unused]] ::testing::Environment *const g_isolated =
    ::testing::AddGlobalTestEnvironment(new IsolatedFolders);

} // namespace

namespace LibTest {

FixtureModelKey key(std::uint16_t manufacturerId, std::uint16_t modelKey)
{
    FixtureModelKey k;
    k.manufacturerId = manufacturerId;
    k.modelModeId = modelKey;
    return k;
}

QString systemLibraryFolder()
{
    // Comes from a compile-time definition, so the path is fixed for the build.
    return QStringLiteral(QM_SYSTEM_LIBRARY_DIR);
}

const ParseTables &shippedTables()
{
    // Built on first use and then kept; a list that cannot be opened leaves its table empty
    // instead of failing.
    static const ParseTables tables = [] {
        ParseTables t;
        const QString root = systemLibraryFolder() + QStringLiteral("/fixtures/");
        QFile manufacturers(root + QStringLiteral("manufacturers.txt"));
        if (manufacturers.open(QIODevice::ReadOnly))
            FixtureLibraryParser::parseManufacturers(
                manufacturers, [&t](const FixtureLibraryTypes::Manufacturer &m) {
                    t.manufacturers.emplace(m.id, m);
                });
        QFile functions(root + QStringLiteral("functions.txt"));
        if (functions.open(QIODevice::ReadOnly))
            FixtureLibraryParser::parseFunctions(functions, [&t](const Function &f) {
                // The index is taken before the push, so it equals the function's position in the
                // vector.
                t.functionIndices.emplace(f.name, std::uint16_t(t.functions.size()));
                t.functions.push_back(f);
            });
        return t;
    }();
    return tables;
}

std::uint32_t functionIndex(const QString &name)
{
    const auto &indices = shippedTables().functionIndices;
    const auto found = indices.find(name);
    // A missing name records a non-fatal failure and yields 0xFFFFFFFF, so the test can go on.
    EXPECT_TRUE(found != indices.end()) << name.toStdString();
    return found == indices.end() ? 0xFFFFFFFFu : found->second;
}

std::pair<QString, FixtureModel> parse(const QString &text,
                                       const FixtureLibraryParser::AliasLookup &aliasLookup)
{
    const ParseTables &tables = shippedTables();
    // The buffer reads bytes by pointer, so bytes must stay alive until parsing returns, which a
    // local does here.
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const FixtureLibraryParser::ParseFixtureModelParams params{
        tables.manufacturers, tables.functions, tables.functionIndices, aliasLookup};
    return FixtureLibraryParser::parseFixtureModel(buffer, params);
}

QByteArray scramble(const QByteArray &data)
{
    // Copied because QBuffer needs a non-const array.
    QByteArray input = data;
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QByteArray output;
    QBuffer out(&output);
    out.open(QIODevice::WriteOnly);
    // A failure is recorded, but whatever was written is still returned.
    EXPECT_TRUE(descrambleFixtureData(&in, &out));
    return output;
}

LibraryFolders::LibraryFolders(bool withShippedLists)
{
    // Creates the fixtures subfolders that loading reads from, before any file is written into
    // them.
    QDir().mkpath(system() + QStringLiteral("/fixtures"));
    QDir().mkpath(downloads() + QStringLiteral("/fixtures"));
    QDir().mkpath(user());
    if (withShippedLists) {
        for (const char *name : {"manufacturers.txt", "functions.txt"}) {
            const QString file = QString::fromLatin1(name);
            write(system(), QStringLiteral("fixtures/") + file,
                  TestFiles::readFile(systemLibraryFolder() + QStringLiteral("/fixtures/") + file));
        }
    }
}

QString LibraryFolders::write(const QString &folder, const QString &relativePath,
                              const QByteArray &bytes)
{
    const QString path = folder + QLatin1Char('/') + relativePath;
    EXPECT_TRUE(TestFiles::writeFile(path, bytes)) << path.toStdString();
    // Returns the absolute path so tests can name the file; a failed write records a failure but
    // still returns the path.
    return QFileInfo(path).absoluteFilePath();
}

std::unique_ptr<FixtureLibrary> LibraryFolders::load()
{
    auto library = std::make_unique<FixtureLibrary>(system(), user(), downloads());
    // Load messages are gathered in the member messages, where tests can inspect them.
    library->load(&messages);
    return library;
}

QByteArray definition(const QString &name, int manufacturerId, int modelId, int modeId,
                      const QString &extraLines)
{
    QString text = QStringLiteral("fixture = %1\n").arg(name);
    text += QStringLiteral("manuid = %1\n").arg(manufacturerId);
    // A negative modelId leaves out both the model and the mode lines.
    if (modelId >= 0)
        text += QStringLiteral("modelid = %1\nmodeid = %2\n").arg(modelId).arg(modeId);
    // Every definition ends with one conventional 8-bit HTP intensity parameter, followed by the
    // caller's extra lines.
    text += QStringLiteral("class = conventional\n"
                           "patchgroup = intensity\n"
                           "parameter = Intensity\n"
                           "type = htp8bit\n"
                           "range = 0, 255\n");
    text += extraLines;
    return text.toUtf8();
}

} // namespace LibTest
