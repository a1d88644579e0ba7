// Every committed input of every fuzz target goes through the target's entry function, the
// same one the libFuzzer programs call: the seed corpora, and every input that once broke a
// reader (fuzz/regressions/<target>/, named after its fault), so that a mended fault stays
// mended. A reader that crashes, trips a sanitizer or aborts on one of them fails this test
// program; the file being replayed is named on the line before.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <ostream>

#include "fuzz/entries/fuzz_entries.h"

namespace QmFuzz {
// Test names and failure lines show the target by its name.
void PrintTo(const Target &target, std::ostream *out)
{
    *out << target.name;
}
} // namespace QmFuzz

namespace {

const QString fuzzFolder = QStringLiteral(QM_FUZZ_FOLDER);

QStringList inputFiles(const QString &folder)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

class FuzzReplay : public ::testing::TestWithParam<QmFuzz::Target>
{};

TEST_P(FuzzReplay, CommittedInputsGoThroughTheReader)
{
    const QmFuzz::Target &target = GetParam();
    const QString name = QLatin1String(target.name);
    const QStringList corpus = inputFiles(fuzzFolder + QStringLiteral("/corpus/") + name);
    // A target without seeds would replay nothing and pass unseen.
    EXPECT_FALSE(corpus.isEmpty()) << "no seed corpus for " << target.name;
    const QStringList inputs =
        corpus + inputFiles(fuzzFolder + QStringLiteral("/regressions/") + name);
    for (const QString &path : inputs) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        // Printed first so that a crash below names its input.
        std::fprintf(stderr, "replaying %s\n", qPrintable(path));
        EXPECT_EQ(0, target.run(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size())))
            << path.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, FuzzReplay, ::testing::ValuesIn(QmFuzz::targets()),
                         [](const ::testing::TestParamInfo<QmFuzz::Target> &info) {
                             return std::string(info.param.name);
                         });

// Inputs kept for a target that does not exist (a misspelt folder) would never be replayed.
TEST(FuzzInputs, EveryFolderNamesATarget)
{
    for (const char *kind : {"corpus", "regressions"}) {
        const QDir dir(fuzzFolder + QLatin1Char('/') + QLatin1String(kind));
        for (const QString &folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            EXPECT_NE(nullptr, QmFuzz::findTarget(folder.toUtf8().constData()))
                << kind << "/" << folder.toStdString();
        }
    }
}

} // namespace
