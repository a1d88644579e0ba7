/*
 * Tests LogFile, which opens a file and, if that works, becomes the sink for logged lines, writing
 * each line behind a C-locale time stamp and " - ". The second constructor argument chooses
 * appending over truncating. Only one LogFile gets lines at a time: the first one opened holds the
 * registration, later ones stay silent, and destruction releases it for the next. A file that
 * fails to open registers nothing.
 */
#include <gtest/gtest.h>

#include "frelm_core/log_file.h"
#include "frelm_core/logging.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

// A missing file reads as "<missing>", so the empty check on a silent log file also proves that
// file was created.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// "12/14/26 08:09:50 - " in the C locale.
const QString stampPattern = QStringLiteral(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d - )");

// Each test runs in a fresh temporary folder, which QTemporaryDir deletes along with the fixture.
class LogFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

} // namespace

// The trace line gets no line feed, so the next stamp follows its text on the same line; the
// anchors allow exactly these three entries in this order.
TEST_F(LogFileTest, WritesStampedLinesWithTheirOwnLineFeeds)
{
    const QString file = path("a.log");
    {
        LogFile log(file, false);
        Logging::_gLog(132, "Converted %d fixtures", 4);
        _gDebugTrace(1, "trace without line feed");
        Logging::_gLog(130, "after trace");
    }
    const QString text = QString::fromLocal8Bit(readAll(file));
    const QRegularExpression expected(QStringLiteral("^") + stampPattern
                                      + QStringLiteral("Converted 4 fixtures\n") + stampPattern
                                      + QStringLiteral("trace without line feed") + stampPattern
                                      + QStringLiteral("after trace\n$"));
    EXPECT_TRUE(expected.match(text).hasMatch()) << text.toStdString();
}

// true keeps the "earlier" line and appends after it; false truncates the file before writing.
TEST_F(LogFileTest, AppendKeepsAndTruncateDropsEarlierContent)
{
    const QString file = path("b.log");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier\n");
    }
    {
        LogFile log(file, true);
        Logging::_gLog(130, "appended");
    }
    EXPECT_TRUE(readAll(file).startsWith("earlier\n"));
    EXPECT_TRUE(readAll(file).endsWith(" - appended\n"));
    {
        LogFile log(file, false);
        Logging::_gLog(130, "fresh");
    }
    const QByteArray after = readAll(file);
    EXPECT_FALSE(after.contains("earlier"));
    EXPECT_TRUE(after.endsWith(" - fresh\n"));
}

// a opens first and keeps the registration, so lines logged while b is open go to first.log and
// second.log stays empty.
TEST_F(LogFileTest, OnlyTheFirstOpenLogFileReceivesLines)
{
    const QString first = path("first.log");
    const QString second = path("second.log");
    auto a = std::make_unique<LogFile>(first, false);
    {
        LogFile b(second, false);
        Logging::_gLog(130, "one");
        // Destroying the silent log file leaves the first one's registration in place.
    }
    Logging::_gLog(130, "two");
    // Destroying a closes first.log before it is read back.
    a.reset();
    EXPECT_TRUE(readAll(second).isEmpty());
    const QByteArray lines = readAll(first);
    EXPECT_TRUE(lines.contains(" - one\n"));
    EXPECT_TRUE(lines.contains(" - two\n"));
}

// The next file receiving its line shows that destruction released the registration.
TEST_F(LogFileTest, DestroyedLogFileGetsNoMoreLinesAndFreesTheCallback)
{
    const QString first = path("gone.log");
    const QString second = path("next.log");
    {
        LogFile log(first, false);
        Logging::_gLog(130, "while open");
    }
    // Would write through a dangling pointer if the callback were still installed.
    Logging::_gLog(130, "after destruction");
    {
        LogFile next(second, false);
        Logging::_gLog(130, "to the next file");
    }
    EXPECT_FALSE(readAll(first).contains("after destruction"));
    EXPECT_TRUE(readAll(second).endsWith(" - to the next file\n"));
}

// silent stays alive for the whole test and its folder does not exist, so it creates no file and
// registers nothing, leaving the later log free to take lines.
TEST_F(LogFileTest, FileThatCannotOpenStaysSilentAndInstallsNothing)
{
    const QString bad = path("no/such/folder/x.log");
    const QString good = path("good.log");
    LogFile silent(bad, false);
    Logging::_gLog(130, "nowhere");
    EXPECT_FALSE(QFile::exists(bad));
    {
        // The callback is free, so this log file receives lines.
        LogFile log(good, false);
        Logging::_gLog(130, "here");
    }
    EXPECT_TRUE(readAll(good).endsWith(" - here\n"));
}
