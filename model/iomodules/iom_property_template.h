#pragma once

#include <cstdint>
#include <list>
#include <utility>
#include <variant>

#include <QString>
#include <QVariant>

#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// The parameter blocks of the property editors, one class per editor type. They have no tags
// of their own: their editor streams them.

struct IoMDropdownParams
{
    using Option = std::pair<QString, QVariant>; // text shown, value stored

    void load(InStream &in);
    void save(OutStream &out) const;
    bool operator==(const IoMDropdownParams &other) const;

    std::list<Option> options;
    std::int32_t defaultIndex = -1; // position in options; negative for no default
};

struct IoMSpinboxParams
{
    void load(InStream &in);
    void save(OutStream &out) const;
    bool operator==(const IoMSpinboxParams &other) const;

    std::int32_t minimum = 0;
    std::int32_t maximum = 255;
    std::int32_t step = 1;
    QString text;
    std::int32_t defaultValue = 0;
};

struct IoMDoubleSpinboxParams
{
    void load(InStream &in);
    void save(OutStream &out) const;
    // defaultValue is neither stored nor compared.
    bool operator==(const IoMDoubleSpinboxParams &other) const;

    double minimum = 0.0;
    double maximum = 1.0;
    double step = 0.1;
    QString text;
    std::int32_t decimals = 2;
    double defaultValue = 0.0; // not stored: a loaded block has 0.0
};

struct IoMIpAddressParams
{
    void load(InStream &in);
    void save(OutStream &out) const;
    bool operator==(const IoMIpAddressParams &other) const;

    QString defaultAddress;
};

struct IoMToggleParams
{
    void load(InStream &in);
    void save(OutStream &out) const;
    bool operator==(const IoMToggleParams &other) const;

    bool defaultValue = false;
};

struct IoMLineEditParams
{
    void load(InStream &in);
    void save(OutStream &out) const;
    bool operator==(const IoMLineEditParams &other) const;

    QString firstText;
    QString secondText;
    QString defaultText;
};

// How a property of an I/O module is edited: the kind of input control and, for the kinds
// 0 to 5, the block of its limits and default. The editor owns its block; a copy has a block
// of its own.
class IoMPropertyEditorTemplate
{
    STREAM_VALUE_TAG(Quorvel::Tag::IoMPropertyEditorTemplate)

public:
    enum Type : std::uint8_t {
        Dropdown = 0,
        Spinbox = 1,
        DoubleSpinbox = 2,
        IpAddress = 3,
        Toggle = 4,
        LineEdit = 5,
        None = 255,
    };

    Type getType() const { return m_type; }
    // Another type than the current one replaces the block by a new one with the defaults
    // (no block for a type above 5); the same type keeps the block and its values.
    void setType(Type type);

    // The block when the editor is of the block's type, else null.
    template <class Params>
    Params *getParams()
    {
        return std::get_if<Params>(&m_params);
    }
    template <class Params>
    const Params *getParams() const
    {
        return std::get_if<Params>(&m_params);
    }

    // Same type 0 to 5 and equal blocks. Editors without a block never compare equal.
    bool operator==(const IoMPropertyEditorTemplate &other) const;
    bool operator!=(const IoMPropertyEditorTemplate &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

private:
    // Alternative k + 1 is the block of type k.
    using Params =
        std::variant<std::monostate, IoMDropdownParams, IoMSpinboxParams, IoMDoubleSpinboxParams,
                     IoMIpAddressParams, IoMToggleParams, IoMLineEditParams>;

    Type m_type = None;
    Params m_params;
};

// One named property of an I/O module or of one of its trigger, condition or action types:
// its editor and a few values kept with it. Property values are stored under the name.
class IoMPropertyTemplate
{
    STREAM_VALUE_TAG(Quorvel::Tag::IoMPropertyTemplate)

public:
    // The editor's default value: the default option's value, number, address, state or
    // text; an invalid QVariant for an editor without a block, a dropdown without a default
    // and a default index past the last option.
    QVariant getDefault() const;

    // name, editor, textList and byteValue; flag is not compared.
    bool operator==(const IoMPropertyTemplate &other) const;
    bool operator!=(const IoMPropertyTemplate &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

    bool flag = false;
    QString name;
    std::list<QString> textList;
    std::uint8_t byteValue = 5;
    IoMPropertyEditorTemplate editor;
};
