/*
 * Builds, once, a two-way lookup between timeline element types and row kinds, and answers whether
 * an element may go on a row or on a given target key. The private constructor of the singleton
 * walks the built-in table and hands each pair to registerSupportedRow. That method sets a bit in
 * the row's set of types and in the type's set of rows, so the two maps always mirror each other.
 * isSupported reads the per-row sets and supportedRows reads the per-type sets.
 * isTimelineElAllowedOnKey turns a key's kind into a row, then asks the same registry through the
 * free wrapper.
 */
#include "programming/timeline_row_registry.h"

#include <initializer_list>

#include "model/keys/fix_or_group_key.h"

namespace Quorvel {

namespace {

using Type = TimelineElType;
using Row = TimelineRowType;

// One table entry: a type and every row kind it may be placed on. The constructor registers each
// listed row once.
struct TypeRows
{
    TimelineElType type;
    std::initializer_list<TimelineRowType> rows;
};

// The built-in element types and the rows they may be placed on.
const TypeRows builtInRows[] = {
    {Type::LegacyColour, {Row::GroupsRow, Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::ColourFan, {Row::GroupsRow}},
    {Type::RandomColour, {Row::GroupsRow, Row::PixelMatrixRow}},
    {Type::Rainbow, {Row::GroupsRow, Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::Strobe, {Row::GroupsRow, Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::Sparkle, {Row::GroupsRow, Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::ColourChase, {Row::GroupsRow}},
    {Type::ColourOnColour, {Row::GroupsRow}},
    {Type::IntensityPreset, {Row::GroupsRow, Row::PixelMatrixRow}},
    {Type::Flicker, {Row::GroupsRow, Row::PixelMatrixRow}},
    {Type::HueFade, {Row::GroupsRow, Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::ColourPreset, {Row::GroupsRow, Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::Burst, {Row::GroupsRow}},
    {Type::Crossfade, {Row::GroupsRow, Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::ScenePreset, {Row::SceneRow}},
    {Type::MediaPreset, {Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::Rainbow2D, {Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::Gradient2D, {Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::Starfield, {Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::ColourOnColour2D, {Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::LiveVideo, {Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::Script2D, {Row::PixelMatrixRow}},
    {Type::PerlinNoise, {Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::Text, {Row::PixelMatrixRow, Row::PrimarySecondaryRow, Row::OverlayRow}},
    {Type::ColourChase2D, {Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::Particle, {Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::Fireflies, {Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::Nebula, {Row::PrimarySecondaryRow}}, // video outputs only
    {Type::Bubbles, {Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::Tiles, {Row::PixelMatrixRow, Row::PrimarySecondaryRow}},
    {Type::Cells, {Row::PixelMatrixRow}},
    {Type::Bokeh, {Row::PixelMatrixRow}},
    {Type::Ripple, {Row::PixelMatrixRow}},
    {Type::Burst2D, {Row::PixelMatrixRow}},
    {Type::GradientMesh, {Row::PixelMatrixRow}},
    {Type::DaliSetDirect, {Row::DaliRow}},
    {Type::DaliRecallScene, {Row::DaliRow}},
    {Type::DaliSetColour, {Row::DaliRow}},
};

// The id of the system group "Unpatched DALI Fixtures", on which nothing may be programmed.
constexpr std::uint32_t UnpatchedDaliFixturesGroup = 3;

// dynamic_bitset::set needs an index below the size, so the set grows first. For example, an empty
// set and index 5 become six bits with only bit 5 set.
void setBit(TimelineElSupport::Bits &bits, std::size_t index)
{
    if (bits.size() <= index)
        bits.resize(index + 1);
    bits.set(index);
}

// A negative index, or one past the set's end, reads as false instead of reaching test, which
// needs an in-range index.
bool testBit(const TimelineElSupport::Bits &bits, std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < bits.size()
           && bits.test(static_cast<std::size_t>(index));
}

} // namespace

// A function-local static, built on the first call; C++11 makes that first construction
// thread-safe.
TimelineElSupport &TimelineElSupport::get()
{
    static TimelineElSupport instance;
    return instance;
}

TimelineElSupport::TimelineElSupport()
{
    // Registration order does not matter: a pair repeated in the table only sets the same bits
    // again.
    for (const TypeRows &entry : builtInRows) {
        for (TimelineRowType row : entry.rows)
            registerSupportedRow(entry.type, row);
    }
}

void TimelineElSupport::registerSupportedRow(TimelineElType type, TimelineRowType row)
{
    const auto typeNumber = static_cast<std::int32_t>(type);
    const auto rowNumber = static_cast<std::int32_t>(row);
    // A negative number would wrap to a huge size_t and make setBit resize to match, so such pairs
    // are dropped before either map is touched.
    if (typeNumber < 0 || rowNumber < 0)
        return;
    // operator[] creates an empty set for a row or type seen for the first time. Both maps are
    // written here and nowhere else, which keeps them consistent.
    setBit(m_typesByRow[row], static_cast<std::size_t>(typeNumber));
    setBit(m_rowsByType[type], static_cast<std::size_t>(rowNumber));
}

bool TimelineElSupport::isSupported(TimelineElType type, TimelineRowType row) const
{
    const auto entry = m_typesByRow.find(row);
    // find rather than operator[], since the method is const. A row that was never registered
    // gives false.
    return entry != m_typesByRow.end() && testBit(entry->second, static_cast<std::int32_t>(type));
}

const TimelineElSupport::Bits &TimelineElSupport::supportedRows(TimelineElType type) const
{
    // A reference must be returned even for an unregistered type, so it points at this shared
    // empty set; callers must not expect it to hold any bits.
    static const Bits none;
    const auto entry = m_rowsByType.find(type);
    return entry != m_rowsByType.end() ? entry->second : none;
}

void registerSupportedRowForTimelineElType(TimelineElType type, TimelineRowType row)
{
    TimelineElSupport::get().registerSupportedRow(type, row);
}

bool isTimelineElTypeSupportedOnTimelineRow(TimelineElType type, TimelineRowType row)
{
    return TimelineElSupport::get().isSupported(type, row);
}

const TimelineElSupport::Bits &getSupportedRowsForTimelineElType(TimelineElType type)
{
    return TimelineElSupport::get().supportedRows(type);
}

bool isTimelineElAllowedOnKey(const FixOrGroupKey &key, TimelineElType type)
{
    TimelineRowType row;
    switch (key.getType()) {
    case FixOrGroupKey::FixtureKey:
    case FixOrGroupKey::FixtureElementKey: row = TimelineRowType::GroupsRow; break;
    case FixOrGroupKey::GroupKey:
        // This system group is refused for every element type, before any row lookup.
        if (key.getGroupId() == UnpatchedDaliFixturesGroup)
            return false;
        row = TimelineRowType::GroupsRow;
        break;
    case FixOrGroupKey::PixelMatrixKey: row = TimelineRowType::PixelMatrixRow; break;
    case FixOrGroupKey::ScenesKey: row = TimelineRowType::SceneRow; break;
    case FixOrGroupKey::DaliInterfaceKey:
    case FixOrGroupKey::DaliFixtureKey:
    case FixOrGroupKey::DaliGroupKey: row = TimelineRowType::DaliRow; break;
    case FixOrGroupKey::ControllerKey: row = TimelineRowType::PrimarySecondaryRow; break;
    // For example, content target 1 maps to PrimarySecondaryRow, where Text and Nebula are
    // allowed. Target 2 maps to OverlayRow, where the built-in table allows only Text.
    case FixOrGroupKey::ContentTargetKey:
        // Primary (0) and secondary (1) outputs; overlays and "all targets" otherwise.
        row = key.getContentTarget() < 2 ? TimelineRowType::PrimarySecondaryRow
                                         : TimelineRowType::OverlayRow;
        break;
    // Key kinds not listed above allow no element at all.
    default: return false;
    }
    return isTimelineElTypeSupportedOnTimelineRow(type, row);
}

} // namespace Quorvel
