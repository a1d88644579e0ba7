#pragma once

// Which member of the version-2 panel model each plain field of a version-1 panel record
// fills, for the importer (field to member) and the exporter (member to field) alike. Fields
// that need more than a copy (ids to map, colours kept as names, encodings that changed
// over the versions) are left to the importer's and the exporter's own code.

#include "migration_app/common/util/interface/panel_record_fields.h"

#include <functional>
#include <vector>

class ImageData;
class InterfaceButton;
class InterfaceClock;
class InterfaceColourPicker;
class InterfaceConfiguration;
class InterfaceControl;
class InterfaceKeypad;
class InterfaceLabel;
class InterfacePage;
class InterfacePageSwitcher;
class InterfaceSlider;
class NavigationButtons;
class DoubleSkinProperty;
class IntSkinProperty;
class SkinProperty;
class SkinPropertyKey;
class SkinTransition;

namespace TouchPanelBindings {

template <class Object>
struct MemberBinding
{
    const char *field;
    // A field stored by older versions too, but read into the member only from this one.
    int meaningfulFrom;
    std::function<void(const PanelLayout::RecordFields &, Object &)> load;
    std::function<void(const Object &, PanelLayout::RecordFields &)> save;
};

template <class Object>
using RecordBinding = std::vector<MemberBinding<Object>>;

template <class Object, class Member>
MemberBinding<Object> bind(const char *field, Member Object::*member, int meaningfulFrom = 0)
{
    return {field, meaningfulFrom,
            [field, member](const PanelLayout::RecordFields &values, Object &object) {
                values.assignTo(field, object.*member);
            },
            [field, member](const Object &object, PanelLayout::RecordFields &values) {
                values.setFrom(field, object.*member);
            }};
}

// Copies every bound field the record holds into the object.
template <class Object>
void loadMembers(const RecordBinding<Object> &binding, const PanelLayout::RecordFields &values,
                 Object &object)
{
    for (const MemberBinding<Object> &member : binding) {
        if (values.version() >= member.meaningfulFrom)
            member.load(values, object);
    }
}

// Copies every bound member into the record's fields.
template <class Object>
void saveMembers(const RecordBinding<Object> &binding, const Object &object,
                 PanelLayout::RecordFields &values)
{
    for (const MemberBinding<Object> &member : binding)
        member.save(object, values);
}

const RecordBinding<InterfaceConfiguration> &configurationMembers();
const RecordBinding<InterfacePage> &pageMembers();
const RecordBinding<NavigationButtons> &navigationButtonsMembers();
const RecordBinding<InterfacePageSwitcher> &pageSwitcherMembers();
const RecordBinding<InterfaceControl> &controlMembers();
const RecordBinding<InterfaceButton> &buttonMembers();
const RecordBinding<InterfaceSlider> &sliderMembers();
const RecordBinding<InterfaceColourPicker> &colourPickerMembers();
const RecordBinding<InterfaceKeypad> &keypadMembers();
const RecordBinding<InterfaceLabel> &labelMembers();
const RecordBinding<InterfaceClock> &clockMembers();
const RecordBinding<SkinPropertyKey> &skinPropertyKeyMembers();
const RecordBinding<SkinTransition> &skinTransitionMembers();
const RecordBinding<SkinProperty> &skinPropertyMembers();
const RecordBinding<IntSkinProperty> &intSkinPropertyMembers();
const RecordBinding<DoubleSkinProperty> &doubleSkinPropertyMembers();

// A skin property's value as both models keep it: a colour as its name.
QVariant withColourAsName(const QVariant &value);

// Word wrap as a byte: from version 30 a plain bool; from 9 to 29 2 and 0 mean false, 1
// true, and any other byte leaves the member alone; before 9 the byte means nothing.
void loadThreeValuedWordWrap(const PanelLayout::RecordFields &values, bool &wordWrap);

} // namespace TouchPanelBindings
