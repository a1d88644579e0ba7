/*
 * Replaces each line feed in a copy of the text with a blank.
 */
#include "frelm_core/record_names.h"

QString singleLineName(const QString &text)
{
    QString name = text;
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return name;
}
