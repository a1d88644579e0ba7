/*
 * Streams and compares the parameter block of each property-editor kind, the editor that holds one
 * of those blocks, and the property template that wraps the editor. The editor writes its type
 * byte first. On load, that byte goes through setType, which picks the matching variant
 * alternative before that block's own load reads the rest, so the type and the block always agree.
 * Older stream versions are read through an earlier dropdown layout, and textList and flag are
 * skipped when the stream predates them. getDefault turns whichever block is active into a
 * QVariant.
 */
#include "model/iomodules/iom_property_template.h"

#include <iterator>
#include <map>
#include <type_traits>

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

namespace {

// Stream versions at which the property records changed.
constexpr std::uint16_t DropdownOptionsInOrderVersion = 133; // a list instead of a map by text
constexpr std::uint16_t PropertyTextListVersion = 127;       // textList added
constexpr std::uint16_t PropertyFlagVersion = 143;           // flag added

} // namespace

void IoMDropdownParams::load(InStream &in)
{
    // Options read come after those the block already holds.
    if (in.version >= DropdownOptionsInOrderVersion) {
        // The list form keeps the options in their saved order, so defaultIndex counts positions
        // in that order.
        StreamLayout::readSequence<Option>(
            in, TAG_list, [this](Option &&option) { options.push_back(std::move(option)); });
    } else {
        // A map by text: the options come in text order, a text held twice once.
        std::map<QString, QVariant> byText;
        in >> byText;
        // defaultIndex is then read against this text order.
        for (const auto &entry : byText)
            options.emplace_back(entry.first, entry.second);
    }
    in >> defaultIndex;
}

void IoMDropdownParams::save(OutStream &out) const
{
    // Options come before defaultIndex, the order both branches of load read them.
    out << options << defaultIndex;
}

bool IoMDropdownParams::operator==(const IoMDropdownParams &other) const
{
    return options == other.options && defaultIndex == other.defaultIndex;
}

void IoMSpinboxParams::load(InStream &in)
{
    in >> minimum >> maximum >> step >> text >> defaultValue;
}

void IoMSpinboxParams::save(OutStream &out) const
{
    out << minimum << maximum << step << text << defaultValue;
}

bool IoMSpinboxParams::operator==(const IoMSpinboxParams &other) const
{
    return minimum == other.minimum && maximum == other.maximum && step == other.step
           && text == other.text && defaultValue == other.defaultValue;
}

void IoMDoubleSpinboxParams::load(InStream &in)
{
    in >> minimum >> maximum >> step >> text >> decimals;
}

void IoMDoubleSpinboxParams::save(OutStream &out) const
{
    out << minimum << maximum << step << text << decimals;
}

bool IoMDoubleSpinboxParams::operator==(const IoMDoubleSpinboxParams &other) const
{
    return minimum == other.minimum && maximum == other.maximum && step == other.step
           && text == other.text && decimals == other.decimals;
}

void IoMIpAddressParams::load(InStream &in)
{
    in >> defaultAddress;
}

void IoMIpAddressParams::save(OutStream &out) const
{
    out << defaultAddress;
}

bool IoMIpAddressParams::operator==(const IoMIpAddressParams &other) const
{
    return defaultAddress == other.defaultAddress;
}

void IoMToggleParams::load(InStream &in)
{
    in >> defaultValue;
}

void IoMToggleParams::save(OutStream &out) const
{
    out << defaultValue;
}

bool IoMToggleParams::operator==(const IoMToggleParams &other) const
{
    return defaultValue == other.defaultValue;
}

void IoMLineEditParams::load(InStream &in)
{
    in >> firstText >> secondText >> defaultText;
}

void IoMLineEditParams::save(OutStream &out) const
{
    out << firstText << secondText << defaultText;
}

bool IoMLineEditParams::operator==(const IoMLineEditParams &other) const
{
    return firstText == other.firstText && secondText == other.secondText
           && defaultText == other.defaultText;
}

void IoMPropertyEditorTemplate::setType(Type type)
{
    // Returning early on the same type lets load into an existing editor keep its block, so the
    // block's load overwrites fields; for a dropdown, the options read are appended to those
    // already held.
    if (type == m_type)
        return;
    m_type = type;
    switch (type) {
    case Dropdown: m_params.emplace<IoMDropdownParams>(); break;
    case Spinbox: m_params.emplace<IoMSpinboxParams>(); break;
    case DoubleSpinbox: m_params.emplace<IoMDoubleSpinboxParams>(); break;
    case IpAddress: m_params.emplace<IoMIpAddressParams>(); break;
    case Toggle: m_params.emplace<IoMToggleParams>(); break;
    case LineEdit: m_params.emplace<IoMLineEditParams>(); break;
    // Any byte outside 0 to 5, None included, leaves the editor with no block, so load and save
    // stream nothing after the type byte.
    default: m_params.emplace<std::monostate>(); break;
    }
}

bool IoMPropertyEditorTemplate::operator==(const IoMPropertyEditorTemplate &other) const
{
    if (m_type != other.m_type || std::holds_alternative<std::monostate>(m_params))
        return false;
    // With equal types and a block present, both variants hold the same alternative, so the
    // variant comparison falls through to that block's operator==.
    return m_params == other.m_params;
}

void IoMPropertyEditorTemplate::load(InStream &in)
{
    std::uint8_t type = None;
    in >> type;
    // The stream byte is cast without a range check; an unknown value selects the monostate
    // alternative in setType.
    setType(static_cast<Type>(type));
    std::visit(
        [&in](auto &params) {
            // monostate has no load; the if constexpr removes the call for that alternative so the
            // generic visitor compiles and reads nothing.
            if constexpr (!std::is_same_v<std::decay_t<decltype(params)>, std::monostate>)
                params.load(in);
        },
        m_params);
}

void IoMPropertyEditorTemplate::save(OutStream &out) const
{
    // The type byte is written first because load needs it to choose which block to read.
    out << static_cast<std::uint8_t>(m_type);
    std::visit(
        [&out](const auto &params) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(params)>, std::monostate>)
                params.save(out);
        },
        m_params);
}

QVariant IoMPropertyTemplate::getDefault() const
{
    switch (editor.getType()) {
    case IoMPropertyEditorTemplate::Dropdown: {
        // The Dropdown type guarantees that setType emplaced a dropdown block, so the pointer is
        // not null here.
        const auto *params = editor.getParams<IoMDropdownParams>();
        // Example: with 3 options, a defaultIndex of 3 or of -1 yields an invalid QVariant, while
        // 0 to 2 select an option.
        if (params->defaultIndex < 0
            || static_cast<std::size_t>(params->defaultIndex) >= params->options.size())
            return QVariant();
        // A std::list has no indexing, so std::next walks defaultIndex steps; an index of 1
        // returns the second option's stored value.
        return std::next(params->options.begin(), params->defaultIndex)->second;
    }
    case IoMPropertyEditorTemplate::Spinbox:
        // The int32 is cast to int so that QVariant is built as an int.
        return QVariant(static_cast<int>(editor.getParams<IoMSpinboxParams>()->defaultValue));
    case IoMPropertyEditorTemplate::DoubleSpinbox:
        // This value is not streamed, so a template that has been loaded returns 0.0 here.
        return QVariant(editor.getParams<IoMDoubleSpinboxParams>()->defaultValue);
    case IoMPropertyEditorTemplate::IpAddress:
        return QVariant(editor.getParams<IoMIpAddressParams>()->defaultAddress);
    case IoMPropertyEditorTemplate::Toggle:
        return QVariant(editor.getParams<IoMToggleParams>()->defaultValue);
    case IoMPropertyEditorTemplate::LineEdit:
        return QVariant(editor.getParams<IoMLineEditParams>()->defaultText);
    default: return QVariant();
    }
}

bool IoMPropertyTemplate::operator==(const IoMPropertyTemplate &other) const
{
    return name == other.name && editor == other.editor && textList == other.textList
           && byteValue == other.byteValue;
}

void IoMPropertyTemplate::load(InStream &in)
{
    in >> name >> byteValue;
    // The editor is read as a tagged value, and it in turn reads its own type byte and block.
    readObject(in, editor);
    // Streams before version 127 have no text list; textList then keeps what it already held.
    if (in.version >= PropertyTextListVersion) {
        StreamLayout::readSequence<QString>(
            in, TAG_list, [this](QString &&text) { textList.push_back(std::move(text)); });
    }
    // Before version 143 the flag is absent and keeps its current value.
    if (in.version >= PropertyFlagVersion)
        in >> flag;
}

void IoMPropertyTemplate::save(OutStream &out) const
{
    out << name << byteValue;
    writeObject(out, editor);
    // textList and flag are always written, so saved data has the newest layout.
    out << textList << flag;
}
