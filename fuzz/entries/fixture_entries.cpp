// The fixture library's readers of outside text: fixture definition files, plain and
// scrambled, and the lists of manufacturers and functions.
#include "fuzz/entries/fuzz_entries.h"

#include <QBuffer>
#include <QFile>

#include <memory>

#include "fixture_library/fixture_data_scrambler.h"
#include "fixture_library/fixture_library.h"
#include "fixture_library/fixture_library_parser.h"

#ifndef QM_SYSTEM_LIBRARY_DIR
#error "QM_SYSTEM_LIBRARY_DIR must name the shipped fixture library"
#endif

namespace QmFuzz {

namespace {

// The shipped library, loaded once: its manufacturers and functions are what a user's file is
// read with, and its models are what an alias file may be based on.
struct ShippedLibrary
{
    std::unique_ptr<FixtureLibrary> library;
    FixtureLibrary::ManufacturerMap manufacturers;
};

const ShippedLibrary &shippedLibrary()
{
    static const ShippedLibrary shipped = [] {
        ShippedLibrary made;
        made.library = std::make_unique<FixtureLibrary>(QStringLiteral(QM_SYSTEM_LIBRARY_DIR),
                                                        freshFolder(QStringLiteral("fixture_user")),
                                                        QString());
        made.library->load(nullptr);
        made.manufacturers = made.library->buildManufacturerByIdLookup();
        return made;
    }();
    return shipped;
}

} // namespace

int fixtureText(const std::uint8_t *data, std::size_t size)
{
    const ShippedLibrary &shipped = shippedLibrary();
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    QBuffer text(&bytes);
    text.open(QIODevice::ReadOnly);

    // A user's own definition file: the library may add a missing uuid to it.
    const QString path = scratchFolder() + QStringLiteral("/fixture.txt");
    if (!writeBytes(path, data, size))
        return 0;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            shipped.library->loadFixtureModel(&file, shipped.manufacturers,
                                              FixtureLibraryTypes::User, &path, false, nullptr);
    }

    // The same text as a scrambled file, as downloads and the installed library hold it
    // (scrambling is its own inverse); it must descramble to the text read above.
    const QString scrambledPath = scratchFolder() + QStringLiteral("/fixture.dat");
    {
        QFile file(scrambledPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || !descrambleFixtureData(&text, &file))
            return 0;
    }
    {
        QFile file(scrambledPath);
        QByteArray contents;
        if (!file.open(QIODevice::ReadOnly) || !descrambleFixtureFile(file, contents)
            || contents != bytes)
            reportFault("a scrambled fixture file does not descramble to its text");
    }

    // The lists of manufacturers and of functions.
    text.seek(0);
    FixtureLibraryParser::parseManufacturers(text,
                                             [](const FixtureLibraryTypes::Manufacturer &) {});
    text.seek(0);
    FixtureLibraryParser::parseFunctions(text, [](const Function &) {});
    return 0;
}

} // namespace QmFuzz
