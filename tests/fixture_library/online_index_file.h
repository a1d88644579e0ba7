#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace LibTest {

// One fixture type of the online library's index, with the file that holds it and its gobo
// images (comma-separated).
struct IndexRow
{
    int manufacturerId;
    int modelId;
    int modeId;
    QString fileName;
    QString gobos;
};

// The bytes of an index database holding the rows, as the online library serves it.
QByteArray onlineIndexFile(const std::vector<IndexRow> &rows);

} // namespace LibTest
