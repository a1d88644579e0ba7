/*
 * Tests strCmpNumSensitive, a less-than predicate for natural ordering, in each of the three case
 * modes. Digit runs compare by number and other text compares by character, and equal inputs are
 * never less. The final test uses it as a std::sort comparator on a list of names.
 */
#include <gtest/gtest.h>

#include "frelm_core/natural_order.h"

#include <QStringList>
#include <algorithm>

namespace {

struct OrderCase
{
    const char *left;
    const char *right;
    CaseSensitivity mode;
    bool less;
};

// gtest prints parameter values through this operator, so a failing case shows both texts and the
// mode.
std::ostream &operator<<(std::ostream &os, const OrderCase &c)
{
    return os << '"' << c.left << "\" < \"" << c.right << "\" mode " << int(c.mode);
}

class NaturalOrder : public ::testing::TestWithParam<OrderCase>
{};

TEST_P(NaturalOrder, LessThan)
{
    const OrderCase &c = GetParam();
    EXPECT_EQ(c.less,
              strCmpNumSensitive(QString::fromUtf8(c.left), QString::fromUtf8(c.right), c.mode));
}

// Equal numbers and equal texts must be not-less in both directions. That is what std::sort
// requires of the comparator in the test below.
INSTANTIATE_TEST_SUITE_P(Cases, NaturalOrder,
                         ::testing::Values(
                             // Digit runs compare as numbers.
                             OrderCase{"a2", "a10", CaseSensitiveCompare, true},
                             OrderCase{"a10", "a2", CaseSensitiveCompare, false},
                             OrderCase{"a2", "a10", CaseInsensitiveUpperFirst, true},
                             OrderCase{"item 9 b", "item 10 a", CaseInsensitiveCompare, true},
                             // The text that runs out first sorts first.
                             OrderCase{"x", "x1", CaseSensitiveCompare, true},
                             OrderCase{"x1", "x", CaseSensitiveCompare, false},
                             // Equal numbers rank equal.
                             OrderCase{"a01", "a1", CaseSensitiveCompare, false},
                             OrderCase{"a1", "a01", CaseSensitiveCompare, false},
                             // Upper case first where runs differ only in case.
                             OrderCase{"Apple", "apple", CaseInsensitiveUpperFirst, true},
                             OrderCase{"apple", "Apple", CaseInsensitiveUpperFirst, false},
                             OrderCase{"apple", "Berry", CaseInsensitiveUpperFirst, true},
                             OrderCase{"b", "C", CaseInsensitiveUpperFirst, true},
                             OrderCase{"\xc3\x84x", "\xc3\xa4x", CaseInsensitiveUpperFirst,
                                       true}, // Ä before ä
                             OrderCase{"ab", "abc", CaseInsensitiveUpperFirst, true},
                             // Case-sensitive compares by character code, insensitive ignores case.
                             OrderCase{"B", "a", CaseSensitiveCompare, true},
                             OrderCase{"a", "B", CaseSensitiveCompare, false},
                             OrderCase{"a", "B", CaseInsensitiveCompare, true},
                             OrderCase{"B", "a", CaseInsensitiveCompare, false},
                             OrderCase{"abc", "ABC", CaseInsensitiveCompare, false},
                             OrderCase{"ABC", "abc", CaseInsensitiveCompare, false},
                             // Runs too long for a 32-bit number compare as text.
                             OrderCase{"n9000000000", "n10000000000", CaseSensitiveCompare, false},
                             OrderCase{"n10000000000", "n9000000000", CaseSensitiveCompare, true},
                             OrderCase{"n2147483647", "n2147483648", CaseSensitiveCompare, true},
                             // Equal texts are never less.
                             OrderCase{"same 12", "same 12", CaseSensitiveCompare, false},
                             OrderCase{"same 12", "same 12", CaseInsensitiveCompare, false},
                             OrderCase{"same 12", "same 12", CaseInsensitiveUpperFirst, false},
                             OrderCase{"", "", CaseSensitiveCompare, false},
                             OrderCase{"", "a", CaseSensitiveCompare, true},
                             OrderCase{"a", "", CaseSensitiveCompare, false}));

TEST(NaturalOrderSort, SortsFixtureNames)
{
    QStringList names = {"Spot 10", "spot 2", "Spot 2", "Spot 1", "Wash"};
    // Case decides at "Spot" against "spot", before any digits are reached. So "spot 2" sorts
    // after "Spot 10".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return strCmpNumSensitive(a, b, CaseInsensitiveUpperFirst);
    });
    // Case decides at the first run where it differs, before the numbers after it.
    const QStringList expected = {"Spot 1", "Spot 2", "Spot 10", "spot 2", "Wash"};
    EXPECT_EQ(expected, names);
}

} // namespace
