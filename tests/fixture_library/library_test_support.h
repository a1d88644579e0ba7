#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "fixture_library/fixture_library.h"
#include "fixture_library/fixture_library_parser.h"
#include "frelm_core/concatenating_message_handler.h"

namespace LibTest {

FixtureModelKey key(std::uint16_t manufacturerId, std::uint16_t modelKey);

// The shipped system library folder in the sources (it holds "fixtures/").
QString systemLibraryFolder();

// The manufacturers and functions of the shipped library, as the parser receives them.
struct ParseTables
{
    FixtureLibraryParser::ManufacturerMap manufacturers;
    std::vector<Function> functions;
    FixtureLibraryParser::FunctionIndexMap functionIndices;
};
const ParseTables &shippedTables();

// The shipped library's function index of a name (fails the test when missing).
std::uint32_t functionIndex(const QString &name);

// Parses one definition with the shipped tables.
std::pair<QString, FixtureModel> parse(const QString &text,
                                       const FixtureLibraryParser::AliasLookup &aliasLookup = {});

// The scrambled form of a text (also its descrambled form: the operation is its own inverse).
QByteArray scramble(const QByteArray &data);

// Three library folders (system, user, downloads) in a temporary folder; the shipped
// manufacturers and functions lists are copied into the system root unless told otherwise.
class LibraryFolders
{
public:
    explicit LibraryFolders(bool withShippedLists = true);

    QString system() const { return m_root.path() + QStringLiteral("/system"); }
    QString user() const { return m_root.path() + QStringLiteral("/user"); }
    QString downloads() const { return m_root.path() + QStringLiteral("/downloads"); }

    // Writes a file below the folder (made as needed); answers its absolute path.
    QString write(const QString &folder, const QString &relativePath, const QByteArray &bytes);

    // A library on the three folders, loaded, with its messages collected.
    std::unique_ptr<FixtureLibrary> load();
    ConcatenatingMessageHandler messages;

private:
    QTemporaryDir m_root;
};

// A minimal valid definition: one intensity parameter, optionally more lines after it.
QByteArray definition(const QString &name, int manufacturerId, int modelId, int modeId,
                      const QString &extraLines = QString());

} // namespace LibTest
