/*
 * Defines the field table of each record kind in version-1 touch-panel data, and the lookups that
 * pick a table from a value already read. Each Layout pairs a stream key with its fields in stored
 * order. readRecord and writeRecord walk a table: they add start and end tags only when the key is
 * non-null, skip fields the record's version lacks, and pass Nested fields to the caller's
 * handler. RecordFields finds fields by name through field and indexOf, so an unknown name is a
 * fatal error when first used.
 */
#include "migration_app/common/util/interface/panel_record_layouts.h"

#include "frelm_core/logging.h"
#include "migration_app/common/util/interface/interface_streamer.h"

#include <cstring>
#include <string>

namespace PanelLayout {

namespace {

using T = FieldType;

} // namespace

// Turns a missing name into a fatal error. Callers such as RecordFields::valueAt and set call it
// only to make that check before they index by indexOf.
const Field &Layout::field(const char *name) const
{
    const int index = indexOf(name);
    if (index < 0)
        _gFatalError(std::string("Assert: 'the panel record has a field ") + name + "' is FALSE",
                     __LINE__, "panel_record_layouts");
    return fields[static_cast<std::size_t>(index)];
}

// A linear scan with strcmp, so names are compared by content, not by pointer. With a duplicate
// name the first entry wins, and a later field of that name can't be reached by name.
int Layout::indexOf(const char *name) const
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (std::strcmp(fields[i].name, name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// A null stream key means the walk writes and checks no tags. The single field is present only
// within the versions its two numbers bound, so outside them reading this layout consumes nothing.
const Layout legacyCharacterSet{nullptr, {{"characterSet", T::ByteArray, 19, 49}}};

// Field order here is the order in the stream. Moving an entry shifts every later read, and the
// next tag check then fails.
const Layout configuration{Configuration_stream_key,
                           {{"header", T::Nested},
                            {"themeFlag", T::Int8},
                            {"theme", T::Nested},
                            {"pages", T::Nested},
                            {"controls", T::Nested},
                            {"pageSwitchers", T::Nested},
                            {"startPage", T::Int32},
                            {"obsoleteTable", T::Nested},
                            {"configurationText", T::String, 5},
                            {"configurationValueA", T::Int8, 6},
                            {"configurationValueB", T::Int32, 6}}};

// The fonts part is Nested from version 50 on, so the handler runs only for records of that
// version or later.
const Layout configurationHeader{ConfigurationHeader_stream_key,
                                 {{"name", T::String},
                                  {"orientation", T::Int8},
                                  // A text the panels no longer use.
                                  {"legacyText", T::String, 19, 49},
                                  // Panels took their own font files with version 50.
                                  {"fonts", T::Nested, 50}}};

// Before version 60 the record holds exactly one font of type 0.
const Layout fonts{nullptr, {{"count", T::Int8, 60}, {"entries", T::Nested}}};

// At version 59 the walk reads name and fileName but not fontType. The handler has to supply the
// type of the one font, which the comment on fonts says is type 0.
const Layout font{nullptr,
                  {{"fontType", T::Int8, 60},
                   {"name", T::String},
                   // Before version 51 the file was the font name and ".ttf".
                   {"fileName", T::String, 51},
                   {"data", T::ByteArray}}};

// Three plain numbers and no stream key, so the entry is read with no tags around it.
const Layout obsoleteEntry{nullptr, {{"first", T::Int8}, {"second", T::Int32}, {"third", T::Int8}}};

// Int32 values are held signed and Int8 values as their unsigned byte. A pageValueC byte of -1 is
// read back as 255.
const Layout page{Page_stream_key,
                  {{"name", T::String},
                   {"droppedValue", T::Int32, 0, 20},
                   {"pageValueA", T::Int32},
                   {"backgroundColour", T::String},
                   {"backgroundGradient", T::Gradient},
                   // Before version 8 the mode follows from whether the gradient is null.
                   {"backgroundGradientMode", T::Int32, 8},
                   {"pageValueB", T::Int32},
                   {"pageValueC", T::Int8, 7},
                   {"pageSwitcherId", T::Int32},
                   {"pageText", T::String},
                   {"navigationButtons", T::Nested}}};

// A ByteList is stored as a 32-bit count and then one byte per entry. readValue checks the count
// against the remaining data before it reserves room for the entries.
const Layout navigationButtons{
    NavButtons_stream_key,
    {{"navigationValueA", T::Int8}, {"navigationValueB", T::Int8}, {"buttons", T::ByteList}}};

// Every look field from version 9 sits before fontFamily (41) and the date fields (17). The table
// keeps stored order, not the order of the version that added each field.
const Layout pageSwitcher{PageSwitcher_stream_key,
                          {{"switcherValueA", T::Int8},
                           {"switcherValueB", T::Int8},
                           {"pageIds", T::IdList},
                           {"droppedValue", T::Int32, 4},
                           // The look of the bar came with version 9.
                           {"backgroundGradient", T::Gradient, 9},
                           {"backgroundOpacity", T::Double, 9},
                           {"buttonFontSize", T::Int32, 9},
                           {"fontFamily", T::String, 41},
                           {"buttonTextColour", T::Colour, 9},
                           {"buttonHighlight", T::Colour, 9},
                           {"buttonHighlightOpacity", T::Double, 9},
                           {"showPageNames", T::Bool, 12},
                           // The date and time in the bar came with version 17.
                           {"showTime", T::Bool, 17},
                           {"showDate", T::Bool, 17},
                           {"timeFormat", T::String, 17},
                           {"dateFormat", T::String, 17},
                           {"dateTimeAtEnd", T::Bool, 17},
                           {"dateTimeFontSize", T::Int32, 17}}};

// The common part of every control is reached through the control Nested field of the button,
// slider, colour picker, keypad, label and clock tables.
const Layout control{Control_stream_key,
                     {{"pageId", T::Int32},
                      {"geometry", T::Rect},
                      {"key", T::String},
                      {"caption", T::String},
                      // Skins came with version 15.
                      {"skinName", T::String, 15}}};

// Caption alignments came with version 41 (keypads: 42). Font sizes, word wrap and the other
// fields of the look group are stored from version 0 but only mean something from 9.
const Layout button{Button_stream_key,
                    {{"control", T::Nested},
                     {"buttonValueA", T::Int32, 13},
                     {"buttonValueB", T::Int8},
                     {"buttonValueC", T::Int32},
                     {"buttonValueD", T::Int32},
                     {"function", T::Int8},
                     {"arguments", T::Nested},
                     {"irSlot", T::Int8},
                     {"fontSize", T::Int32},
                     {"wordWrap", T::Int8},
                     {"captionTextHorizontalAlignment", T::Int32, 41},
                     {"captionTextVerticalAlignment", T::Int32, 41}}};

const Layout slider{Slider_stream_key,
                    {{"control", T::Nested},
                     {"sliderFlag", T::Bool},
                     {"unit", T::Int8},
                     {"unitText", T::String},
                     {"minimum", T::Int32},
                     {"maximum", T::Int32},
                     {"sliderValue", T::Int32},
                     {"irSlotIncrement", T::Int8},
                     {"irSlotDecrement", T::Int8},
                     {"captionFontSize", T::Int32},
                     {"valueFontSize", T::Int32},
                     {"wordWrap", T::Int8},
                     {"handleSize", T::Double},
                     {"spacing", T::Int32},
                     {"captionTextHorizontalAlignment", T::Int32, 41},
                     {"captionTextVerticalAlignment", T::Int32, 41},
                     {"valueTextHorizontalAlignment", T::Int32, 41},
                     {"valueTextVerticalAlignment", T::Int32, 41}}};

const Layout colourPicker{ColourPicker_stream_key,
                          {{"control", T::Nested},
                           {"colour", T::Colour},
                           {"captionFontSize", T::Int32, 11},
                           {"wordWrap", T::Bool, 11},
                           {"spacing", T::Int32, 11},
                           {"captionTextHorizontalAlignment", T::Int32, 41},
                           {"captionTextVerticalAlignment", T::Int32, 41}}};

// The keypad's first version numbers are 10, 18 and 9 in that stored order. Each field is skipped
// or read on its own bound.
const Layout keypad{Keypad_stream_key,
                    {{"control", T::Nested},
                     {"keypadValueA", T::Int32, 10},
                     {"keypadFlag", T::Bool, 18},
                     {"displayTextStyle", T::Int8, 9},
                     {"buttonTextStyle", T::Int8, 9},
                     {"captionTextHorizontalAlignment", T::Int32, 42},
                     {"captionTextVerticalAlignment", T::Int32, 42}}};

const Layout label{Label_stream_key,
                   {{"control", T::Nested},
                    {"fontSize", T::Int32},
                    {"wordWrap", T::Bool},
                    {"captionTextHorizontalAlignment", T::Int32, 41},
                    {"captionTextVerticalAlignment", T::Int32, 41}}};

const Layout clock{Clock_stream_key,
                   {{"control", T::Nested},
                    {"clockValue", T::Int32},
                    {"captionFontSize", T::Int32},
                    {"spacing", T::Int32},
                    {"captionTextHorizontalAlignment", T::Int32, 41},
                    {"captionTextVerticalAlignment", T::Int32, 41}}};

namespace {

// Empty, so a walk of it reads and writes nothing and needs no nested handler.
const Layout noArguments{nullptr, {}};
const Layout transitionArguments{nullptr,
                                 {{"pageTransition", T::Int8}, {"transitionDuration", T::Int32}}};
const Layout goToPageArguments{
    nullptr, {{"pageId", T::Int32}, {"pageTransition", T::Int8}, {"transitionDuration", T::Int32}}};
const Layout levelArguments{nullptr, {{"level", T::Int8}}};

} // namespace

// Takes std::uint32_t because Int8 fields such as function are held as that alternative of
// RecordFields::Value. The function field comes before the arguments part, so a nested handler can
// read it from the values already set.
const Layout &buttonArguments(std::uint32_t function)
{
    switch (function) {
    case 1: // next page
    case 2: // previous page
    case 7: // last page
        return transitionArguments;
    case 3: return goToPageArguments;
    case 6: return levelArguments;
    // Any other number, 4 for example, gives the empty table, and the arguments part takes no
    // bytes.
    default: return noArguments;
    }
}

// Returns null for any type outside 1 to 6, so callers must check the pointer before they walk a
// record.
const Layout *controlRecord(std::uint32_t controlType)
{
    switch (controlType) {
    case 1: return &button;
    case 2: return &slider;
    case 3: return &colourPicker;
    case 4: return &keypad;
    case 5: return &label;
    case 6: return &clock;
    default: return nullptr;
    }
}

// Splash images are read through readCheckedImage. An image that announces a side over 4096 pixels
// marks the data as ended, and the next tag check fails.
const Layout theme{Theme_stream_key,
                   {{"horizontalSplash", T::Image},
                    // A second splash, for portrait panels, came with version 2.
                    {"verticalSplash", T::Image, 2},
                    {"images", T::Nested},
                    {"icons", T::Nested},
                    {"controlImages", T::Nested, 13},
                    // Skin images and their ties to skin properties came with version 16.
                    {"skinImages", T::Nested, 16},
                    {"skinImageMappings", T::Nested, 16},
                    {"skinSets", T::Nested},
                    {"templateSkins", T::Nested},
                    {"defaultItemProperties", T::Nested}}};

// imageId is an Int16 held as its unsigned value, so a stored -1 reads back as 65535.
const Layout poolEntry{nullptr, {{"imageId", T::Int16}, {"image", T::Nested}}};

// Records older than version 1 carry no md5, and those older than 2 carry no orientation. A reader
// must supply defaults for both.
const Layout imageData{ImageData_stream_key,
                       {{"data", T::ByteArray},
                        {"md5", T::ByteArray, 1},
                        // Before version 2 every pooled image was a landscape one.
                        {"orientation", T::Int32, 2}}};

const Layout skinImageMapping{nullptr, {{"key", T::Nested}, {"imageIds", T::Nested}}};

const Layout skinPropertyKey{SkinPropertyKey_stream_key,
                             {{"itemType", T::Int32}, {"propertyKey", T::String}}};

const Layout skinSet{SkinSet_stream_key, {{"itemType", T::Int32}, {"skins", T::Nested}}};

const Layout skin{Skin_stream_key,
                  {{"name", T::String},
                   {"itemType", T::Int32},
                   {"properties", T::Nested},
                   {"transition", T::Nested}}};

const Layout skinTransition{SkinTransition_stream_key,
                            {{"duration", T::Int32}, {"transition", T::Int32}}};

// value is a Variant read through readCheckedVariant. It scans the encoding first and refuses long
// counts, deep nesting and kinds whose size can't be measured.
const Layout skinProperty{
    SkinProperty_stream_key,
    {{"propertyKey", T::String}, {"displayName", T::String}, {"value", T::Variant}}};

// The base Nested field comes first, so the common property part is read before the fields of this
// kind.
const Layout intSkinProperty{IntSkinProperty_stream_key,
                             {{"base", T::Nested},
                              {"unitText", T::String},
                              {"minimum", T::Int32},
                              {"maximum", T::Int32},
                              {"secondText", T::String}}};

const Layout doubleSkinProperty{DoubleSkinProperty_stream_key,
                                {{"base", T::Nested},
                                 {"unitText", T::String},
                                 {"minimum", T::Double},
                                 {"maximum", T::Double},
                                 {"step", T::Double}}};

const Layout boolSkinProperty{BoolSkinProperty_stream_key, {{"base", T::Nested}}};
const Layout stringSkinProperty{StringSkinProperty_stream_key, {{"base", T::Nested}}};
const Layout colourSkinProperty{ColourSkinProperty_stream_key, {{"base", T::Nested}}};
const Layout imageSkinProperty{ImageSkinProperty_stream_key, {{"base", T::Nested}}};

// Takes std::int32_t to match the Int32 alternative. Kinds outside 1 to 6 give null.
const Layout *skinPropertyRecord(std::int32_t kind)
{
    switch (kind) {
    case 1: return &intSkinProperty;
    case 2: return &doubleSkinProperty;
    case 3: return &boolSkinProperty;
    case 4: return &stringSkinProperty;
    case 5: return &colourSkinProperty;
    case 6: return &imageSkinProperty;
    default: return nullptr;
    }
}

// No stream key and no version bounds, so both fields are read at every version with no tags
// around them.
const Layout templateSkin{nullptr, {{"itemType", T::Int32}, {"skinName", T::String}}};

// Like skinSet and skin, it holds its list as a Nested field and leaves the count and entries to
// the handler.
const Layout defaultItemProperties{nullptr, {{"itemType", T::Int32}, {"properties", T::Nested}}};

// Gradients among the defaults got their own encoding with version 14.
const Layout defaultItemProperty{
    nullptr, {{"propertyKey", T::String}, {"marker", T::Int8, 14}, {"value", T::Nested}}};

// Both texts are kept without a terminating quote or value, as prefixes.
const char oldSvgStopAttribute[] = "style=\"stop-color:";
const char newSvgStopAttribute[] = "stop-color=\"";

// sizeof counts the terminating null, hence the minus one. Editing either text breaks the build
// until its count is changed to match.
static_assert(sizeof(oldSvgStopAttribute) - 1 == 18, "the old attribute text is 18 bytes");
static_assert(sizeof(newSvgStopAttribute) - 1 == 12, "the new attribute text is 12 bytes");

} // namespace PanelLayout
