#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure output of the test framework for texts and lists of texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << "{ \"" << list.join("\", \"").toStdString() << "\" }";
}
