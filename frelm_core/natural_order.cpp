#include "frelm_core/natural_order.h"

#include <QRegularExpression>

namespace {

// A maximal run of non-digits or of digits (digits in the Unicode sense). Matching on
// a const expression changes nothing in it, so concurrent comparisons are safe.
const QRegularExpression &tokenPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(?:[\\D]+)|(?:[\\d]+)"));
    return pattern;
}

bool isUpperCase(QChar c)
{
    const ushort code = c.unicode();
    if (code >= 'A' && code <= 'Z')
        return true;
    return code > 127 && c.category() == QChar::Letter_Uppercase;
}

// Negative, zero or positive like a three-way comparison of two tokens.
int compareTokens(const QString &left, const QString &right, CaseSensitivity mode)
{
    bool leftIsNumber = false;
    bool rightIsNumber = false;
    const int leftNumber = left.toInt(&leftIsNumber, 10);
    const int rightNumber = right.toInt(&rightIsNumber, 10);
    if (leftIsNumber && rightIsNumber) {
        // Both are runs of digits, so neither is negative and the difference fits.
        return leftNumber - rightNumber;
    }

    if (mode == CaseInsensitiveUpperFirst) {
        const int common = qMin(left.size(), right.size());
        for (int i = 0; i < common; ++i) {
            const QChar l = left.at(i);
            const QChar r = right.at(i);
            if (l == r)
                continue;
            const QChar lowerL = l.toLower();
            const QChar lowerR = r.toLower();
            if (lowerL != lowerR)
                return int(lowerL.unicode()) - int(lowerR.unicode());
            return isUpperCase(l) ? -1 : 1;
        }
        return left.size() - right.size();
    }

    return QString::compare(
        left, right, mode == CaseInsensitiveCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

} // namespace

bool strCmpNumSensitive(const QString &left, const QString &right, CaseSensitivity mode)
{
    if (left == right)
        return false;

    const QRegularExpression &pattern = tokenPattern();
    QRegularExpressionMatchIterator leftTokens = pattern.globalMatch(left);
    QRegularExpressionMatchIterator rightTokens = pattern.globalMatch(right);

    for (;;) {
        if (!leftTokens.hasNext())
            return rightTokens.hasNext();
        if (!rightTokens.hasNext())
            return false;

        const QString leftToken = leftTokens.next().captured(0);
        const QString rightToken = rightTokens.next().captured(0);
        const int decision = compareTokens(leftToken, rightToken, mode);
        if (decision != 0)
            return decision < 0;
    }
}
