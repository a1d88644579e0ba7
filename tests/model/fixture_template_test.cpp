/*
 * Tests fixture templates: the order in which `FixtureTemplateTopologyIterator` visits grid cells
 * for each flow direction, start corner, offset and count; how the `FixtureArrayParameters`
 * setters keep width, height, offset and count consistent with one another; and the patch point
 * type given to each element. Helpers build the array parameters and turn a walk into text, so an
 * order mismatch shows every visited cell.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/fixtures/fixture_template.h"

namespace {

using Cells = std::vector<std::pair<int, int>>; // (column, row) in element order

// The arguments follow the field order that the expected results in the tests use.
FixtureArrayParameters array(std::uint32_t width, std::uint32_t height, std::uint32_t flow,
                             std::uint32_t corner, std::uint32_t offset, std::uint32_t count)
{
    FixtureArrayParameters p;
    p.width = width;
    p.height = height;
    p.flowDirection = flow;
    p.startCorner = corner;
    p.startOffset = offset;
    p.count = count;
    return p;
}

// `next` must be called before each read of `column` and `row`, and the walk ends when it returns
// false.
Cells walk(const FixtureArrayParameters &p)
{
    Cells cells;
    FixtureTemplateTopologyIterator it(p);
    while (it.next())
        cells.emplace_back(it.column(), it.row());
    return cells;
}

std::string text(const Cells &cells)
{
    std::ostringstream out;
    for (const auto &c : cells)
        out << "(" << c.first << "," << c.second << ")";
    return out.str();
}

TEST(FixtureTemplateWalk, ElementOrder)
{
    struct Case
    {
        const char *name;
        FixtureArrayParameters parameters;
        const char *cells;
    };
    // The start corner decides where the walk begins: 1 is the last column of the first row, 2 the
    // last row of the first column, and 3 the last row and column. The offset skips cells at the
    // start, and the count stops the walk.
    const Case cases[] = {
        {"rows snaking", array(4, 3, FlowRowsSnaking, 0, 0, 12),
         "(0,0)(1,0)(2,0)(3,0)(3,1)(2,1)(1,1)(0,1)(0,2)(1,2)(2,2)(3,2)"},
        {"rows", array(4, 3, FlowRows, 0, 0, 12),
         "(0,0)(1,0)(2,0)(3,0)(0,1)(1,1)(2,1)(3,1)(0,2)(1,2)(2,2)(3,2)"},
        {"columns snaking", array(4, 3, FlowColumnsSnaking, 0, 0, 12),
         "(0,0)(0,1)(0,2)(1,2)(1,1)(1,0)(2,0)(2,1)(2,2)(3,2)(3,1)(3,0)"},
        {"columns", array(4, 3, FlowColumns, 0, 0, 5), "(0,0)(0,1)(0,2)(1,0)(1,1)"},
        {"rows from the last column of the last row", array(4, 3, FlowRows, 3, 0, 12),
         "(3,2)(2,2)(1,2)(0,2)(3,1)(2,1)(1,1)(0,1)(3,0)(2,0)(1,0)(0,0)"},
        {"snaking from the last column", array(3, 2, FlowRowsSnaking, 1, 0, 6),
         "(2,0)(1,0)(0,0)(0,1)(1,1)(2,1)"},
        {"columns from the last row", array(2, 3, FlowColumns, 2, 0, 6),
         "(0,2)(0,1)(0,0)(1,2)(1,1)(1,0)"},
        {"columns from the last column", array(2, 2, FlowColumnsSnaking, 1, 0, 4),
         "(1,0)(1,1)(0,1)(0,0)"},
        {"an offset skips cells", array(4, 3, FlowRowsSnaking, 0, 1, 10),
         "(1,0)(2,0)(3,0)(3,1)(2,1)(1,1)(0,1)(0,2)(1,2)(2,2)"},
        {"no elements", array(4, 3, FlowRows, 0, 0, 0), ""},
        {"no cells per line", array(0, 3, FlowRows, 0, 0, 3), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(std::string(c.cells), text(walk(c.parameters))) << c.name;

    // Column flows exchange the meaning of x and y.
    FixtureTemplateTopologyIterator it(array(4, 3, FlowColumnsSnaking, 0, 0, 12));
    // After two steps of a column flow the walk is at column 0, row 1, while `x` and `y` show 1
    // and 0, because `x` runs along the flow line.
    ASSERT_TRUE(it.next());
    ASSERT_TRUE(it.next());
    EXPECT_TRUE(it.columnFlow);
    EXPECT_EQ(1, it.x);
    EXPECT_EQ(0, it.y);
}

TEST(FixtureArrayParameters, Setters)
{
    struct Case
    {
        const char *name;
        FixtureArrayParameters start;
        std::function<void(FixtureArrayParameters &)> change;
        FixtureArrayParameters result;
    };
    // The line length (stride) is the width for row flows and the height for column flows. The
    // other dimension grows to hold offset plus count: offset 1 and count 10 on lines of 4 need
    // ceil(11 / 4) = 3 rows. Offsets are clamped to stride - 1. Resizing keeps the gap at the end,
    // for example 12 - 1 - 10 = 1 cell, giving a count of 15 - 1 - 1 = 13 at width 5. When only
    // one line is left, both gaps are dropped.
    const Case cases[] = {
        {"count fits the lines", array(4, 1, FlowRowsSnaking, 0, 1, 1),
         [](FixtureArrayParameters &p) { p.setCount(10); }, array(4, 3, FlowRowsSnaking, 0, 1, 10)},
        {"count in columns sets the width", array(1, 4, FlowColumns, 0, 0, 1),
         [](FixtureArrayParameters &p) { p.setCount(9); }, array(3, 4, FlowColumns, 0, 0, 9)},
        {"offset below the stride", array(4, 3, FlowRows, 0, 0, 8),
         [](FixtureArrayParameters &p) { p.setStartOffset(7); }, array(4, 3, FlowRows, 0, 3, 8)},
        {"offset adds a line", array(4, 2, FlowRows, 0, 0, 8),
         [](FixtureArrayParameters &p) { p.setStartOffset(2); }, array(4, 3, FlowRows, 0, 2, 8)},
        {"resize keeps offset and end gap", array(4, 3, FlowRowsSnaking, 0, 1, 10),
         [](FixtureArrayParameters &p) { p.setWidth(5); }, array(5, 3, FlowRowsSnaking, 0, 1, 13)},
        {"resize shortens the gaps below a line", array(4, 3, FlowRows, 0, 3, 6),
         [](FixtureArrayParameters &p) { p.setDimensions(2, 5); }, array(2, 5, FlowRows, 0, 1, 8)},
        {"resize to a single row", array(4, 3, FlowRowsSnaking, 0, 1, 10),
         [](FixtureArrayParameters &p) { p.setHeight(1); }, array(4, 1, FlowRowsSnaking, 0, 0, 4)},
        {"resize to a single column of a column flow", array(4, 3, FlowColumns, 0, 2, 9),
         [](FixtureArrayParameters &p) { p.setWidth(1); }, array(1, 3, FlowColumns, 0, 0, 3)},
        {"stride of rows", array(4, 3, FlowRows, 0, 3, 9),
         [](FixtureArrayParameters &p) { p.setStride(2); }, array(2, 5, FlowRows, 0, 1, 9)},
        {"stride of columns", array(4, 3, FlowColumns, 0, 2, 9),
         [](FixtureArrayParameters &p) { p.setStride(5); }, array(3, 5, FlowColumns, 0, 2, 9)},
        {"same stride changes nothing", array(4, 9, FlowRows, 0, 3, 9),
         [](FixtureArrayParameters &p) { p.setStride(4); }, array(4, 9, FlowRows, 0, 3, 9)},
        {"flow direction clamps the offset", array(4, 2, FlowRows, 0, 3, 5),
         [](FixtureArrayParameters &p) { p.setFlowDirection(FlowColumns); },
         array(4, 2, FlowColumns, 0, 1, 5)},
        {"no stride divides nothing", array(0, 2, FlowRows, 0, 0, 5),
         [](FixtureArrayParameters &p) { p.setCount(3); }, array(0, 3, FlowRows, 0, 0, 3)},
    };
    // Only dimensions, offset, count and flow are compared. The start corner is not changed by any
    // setter tested here.
    for (const Case &c : cases) {
        FixtureArrayParameters p = c.start;
        c.change(p);
        EXPECT_EQ(c.result.width, p.width) << c.name;
        EXPECT_EQ(c.result.height, p.height) << c.name;
        EXPECT_EQ(c.result.startOffset, p.startOffset) << c.name;
        EXPECT_EQ(c.result.count, p.count) << c.name;
        EXPECT_EQ(c.result.flowDirection, p.flowDirection) << c.name;
    }

    FixtureArrayParameters p = array(4, 3, FlowColumns, 0, 0, 1);
    // A column flow of height 3 has stride 3.
    EXPECT_EQ(3u, p.getStride());
    std::uint32_t offset = 9;
    // Offset 9 is clamped to stride - 1 = 2, not reduced modulo 3, which would give 0.
    p.validateOffset(offset);
    EXPECT_EQ(2u, offset);
}

TEST(FixtureTemplateParameters, PatchPointTypeOfAnElement)
{
    struct Case
    {
        std::uint32_t mode, perPart, element;
        PatchPointType type;
    };
    // Modes 0 and 1 give element / elementsPerPart: 7 / 3 = 2 and 2 / 3 = 0. Modes 2 and 3 give
    // None. With 0 elements per part, the element index itself is the type.
    const Case cases[] = {
        {0, 3, 7, 2},
        {1, 3, 7, 2},
        {0, 3, 2, 0},
        {2, 3, 7, PatchPoint::None},
        {3, 3, 7, PatchPoint::None},
        {0, 0, 7, 7},
    };
    for (const Case &c : cases) {
        FixtureTemplateParameters t;
        t.patchPointMode = c.mode;
        t.elementsPerPart = c.perPart;
        EXPECT_EQ(c.type, t.getPatchPointTypeForElement(c.element))
            << c.mode << " " << c.perPart << " " << c.element;
    }
}

} // namespace
