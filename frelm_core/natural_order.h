#pragma once

#include <QString>

// How the text runs of a natural-order comparison treat letter case.
enum CaseSensitivity : int {
    CaseInsensitiveCompare = 0,
    CaseSensitiveCompare = 1,
    // Case is ignored, except that where two runs first differ only in case the run
    // with the upper-case letter there sorts first.
    CaseInsensitiveUpperFirst = 2
};

// Less-than in natural order: runs of digits compare as numbers, so "a2" sorts before
// "a10". Equal texts give false.
bool strCmpNumSensitive(const QString &left, const QString &right, CaseSensitivity mode);
