#pragma once

#include <QString>

// A name as the version-2 records keep it: every line feed becomes one blank, so that a name
// stays on one line in lists and messages. Nothing else changes; a carriage return stays.
// The records' name setters all go through this one rule.
QString singleLineName(const QString &text);
