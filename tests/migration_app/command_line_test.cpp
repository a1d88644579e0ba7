/*
 * Checks, row by row, which argument ShowConverterApp::fileToConvertFromArguments returns: the
 * first one that is not an option, whether the option stands alone or carries a value, or the one
 * after a lone "--". When no such argument is left, it returns an empty text.
 */
#include "migration_app/show_converter_app.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <vector>

TEST(CommandLine, FirstPlainArgumentIsTheFileToConvert)
{
    const QByteArray program = QCoreApplication::applicationFilePath().toUtf8();
    struct Row
    {
        const char *what;
        std::vector<const char *> arguments; // after the program
        const char *expected;
    };
    const Row rows[] = {
        {"no arguments", {}, ""},
        {"one file", {"/shows/a.kop"}, "/shows/a.kop"},
        {"two files: the first", {"/shows/a.kop", "/shows/b.kop"}, "/shows/a.kop"},
        {"only options", {"-v", "--debug"}, ""},
        {"option with value before the file", {"--log=x", "/shows/a.koe"}, "/shows/a.koe"},
        {"file after a lone dash-dash", {"--", "show.jop"}, "show.jop"},
    };
    for (const Row &row : rows) {
        // The program path goes first, as argv[0] of a real start. The QByteArray must outlive the
        // loop, because argv holds only its raw pointer.
        std::vector<const char *> argv{program.constData()};
        argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
        EXPECT_EQ(QString::fromLatin1(row.expected),
                  ShowConverterApp::fileToConvertFromArguments(int(argv.size()), argv.data()))
            << row.what;
    }
}
