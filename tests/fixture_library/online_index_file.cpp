/*
 * Builds a SQLite database with one fixtures table holding the given rows, inside a temporary
 * folder, and returns its bytes for a test server to serve. Columns the rows do not set get fixed
 * values.
 */
#include "online_index_file.h"

#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

namespace LibTest {

QByteArray onlineIndexFile(const std::vector<IndexRow> &rows)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("index.sqlite"));
    const QString connection = QStringLiteral("online-test-index");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(QStringLiteral(
            "CREATE TABLE fixtures (manuId INTEGER, modelId INTEGER, modeId INTEGER, name TEXT, "
            "filename TEXT, revision INTEGER, generatorRev INTEGER, class TEXT, modeName TEXT, "
            "gobos TEXT)")));
        for (const IndexRow &row : rows) {
            query.prepare(QStringLiteral(
                "INSERT INTO fixtures VALUES (?, ?, ?, 'Name', ?, 1, 1, 'led', 'Mode', ?)"));
            query.addBindValue(row.manufacturerId);
            query.addBindValue(row.modelId);
            query.addBindValue(row.modeId);
            query.addBindValue(row.fileName);
            query.addBindValue(row.gobos);
            EXPECT_TRUE(query.exec());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return TestFiles::readFile(path);
}

} // namespace LibTest
