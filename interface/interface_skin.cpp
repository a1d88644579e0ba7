/*
 * Keeps the styling data of themed items and streams it: property kinds per value type, skins that
 * hold properties by key plus a transition, and skin sets that hold skins by name for one item
 * type. Loading runs top down. The set reads its item type and a skin count, and each skin reads
 * its name, type and a property count. Each property's kind code goes through createSkinProperty
 * to make the object before its tagged shared form is read. Copies are deep, rebuilding every
 * property through the same factory and copyFrom.
 */
#include "interface/interface_skin.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

#include <stdexcept>

// ---------------------------------------------------------------------------------------
// Skin properties

SkinProperty::SkinProperty(const QString &key, const QString &name, const QVariant &value,
                           bool enabled)
    : key(key),
      name(name),
      value(value),
      enabled(enabled)
{}

SkinProperty::~SkinProperty() = default;

// Reads in the order save writes; enabled is not in the stream and keeps its current value.
void SkinProperty::load(InStream &in)
{
    in >> key >> name >> value;
}

void SkinProperty::save(OutStream &out) const
{
    out << key << name << value;
}

// The source is dereferenced without a check, so callers pass a live property; enabled is left as
// it was.
void SkinProperty::copyFrom(const SkinProperty *source)
{
    key = source->key;
    name = source->name;
    value = source->value;
}

// Each kind comes with its constructor defaults, e.g. an IntSkinProperty with limits 0 to 99. The
// empty pointer from the default case is skipped by the skin copy constructor and rejected by
// load.
smart_ptr<SkinProperty> SkinProperty::createSkinProperty(Interface::SkinPropertyType type)
{
    switch (type) {
    case Interface::IntProperty: return smart_ptr<SkinProperty>(new IntSkinProperty);
    case Interface::DoubleProperty: return smart_ptr<SkinProperty>(new DoubleSkinProperty);
    case Interface::BoolProperty: return smart_ptr<SkinProperty>(new BoolSkinProperty);
    case Interface::StringProperty: return smart_ptr<SkinProperty>(new StringSkinProperty);
    case Interface::ColourProperty: return smart_ptr<SkinProperty>(new ColourSkinProperty);
    case Interface::ImageProperty: return smart_ptr<SkinProperty>(new ImageSkinProperty);
    default: return smart_ptr<SkinProperty>();
    }
}

IntSkinProperty::IntSkinProperty(const QString &key, const QString &name, const QVariant &value,
                                 const QString &unit, std::int32_t minimum, std::int32_t maximum,
                                 const QString &text, bool enabled)
    : SkinProperty(key, name, value, enabled),
      unit(unit),
      minimum(minimum),
      maximum(maximum),
      text(text)
{}

// The base part comes first, so the shared form leads the stream for every kind, matching save.
void IntSkinProperty::load(InStream &in)
{
    SkinProperty::load(in);
    in >> unit >> minimum >> maximum >> text;
}

void IntSkinProperty::save(OutStream &out) const
{
    SkinProperty::save(out);
    out << unit << minimum << maximum << text;
}

void IntSkinProperty::copyFrom(const SkinProperty *source)
{
    SkinProperty::copyFrom(source);
    // Only a source of the same kind supplies limits; copying from a DoubleSkinProperty updates
    // key, name and value but keeps this property's own unit, limits and text.
    if (const auto *same = dynamic_cast<const IntSkinProperty *>(source)) {
        unit = same->unit;
        minimum = same->minimum;
        maximum = same->maximum;
        text = same->text;
    }
}

DoubleSkinProperty::DoubleSkinProperty(const QString &key, const QString &name,
                                       const QVariant &value, const QString &unit, double minimum,
                                       double maximum, double step, bool enabled)
    : SkinProperty(key, name, value, enabled),
      unit(unit),
      minimum(minimum),
      maximum(maximum),
      step(step)
{}

void DoubleSkinProperty::load(InStream &in)
{
    SkinProperty::load(in);
    in >> unit >> minimum >> maximum >> step;
}

void DoubleSkinProperty::save(OutStream &out) const
{
    SkinProperty::save(out);
    out << unit << minimum << maximum << step;
}

void DoubleSkinProperty::copyFrom(const SkinProperty *source)
{
    SkinProperty::copyFrom(source);
    if (const auto *same = dynamic_cast<const DoubleSkinProperty *>(source)) {
        unit = same->unit;
        minimum = same->minimum;
        maximum = same->maximum;
        step = same->step;
    }
}

// ---------------------------------------------------------------------------------------
// Keys and transitions

void SkinPropertyKey::load(InStream &in)
{
    // The item type travels as a 32-bit number and is cast back to the enum, mirroring the cast in
    // save.
    std::uint32_t type = 0;
    in >> type >> key;
    itemType = static_cast<Interface::ThemedItemType>(type);
}

void SkinPropertyKey::save(OutStream &out) const
{
    out << static_cast<std::uint32_t>(itemType) << key;
}

void SkinTransition::load(InStream &in)
{
    in >> duration >> transition;
}

void SkinTransition::save(OutStream &out) const
{
    out << duration << transition;
}

// ---------------------------------------------------------------------------------------
// Skins

InterfaceSkin::InterfaceSkin(Interface::ThemedItemType itemType, const QString &name)
    : name(name),
      itemType(itemType)
{}

// Every copied property comes fresh from the factory, so its enabled flag is true whatever the
// source held, since copyFrom never copies it.
InterfaceSkin::InterfaceSkin(const InterfaceSkin &other)
    : name(other.name),
      itemType(other.itemType),
      transition(other.transition)
{
    for (const auto &entry : other.properties) {
        // Creating by the source's own kind makes copyFrom take the limits as well as the shared
        // form.
        smart_ptr<SkinProperty> copy = SkinProperty::createSkinProperty(entry.second->getType());
        if (!copy)
            continue; // a kind this program does not know cannot be held in the first place
        copy->copyFrom(entry.second.get());
        properties[entry.first] = std::move(copy);
    }
}

bool InterfaceSkin::hasProperty(const QString &key) const
{
    return properties.count(key) != 0;
}

const SkinProperty *InterfaceSkin::getProperty(const QString &key) const
{
    const auto found = properties.find(key);
    return found == properties.end() ? nullptr : found->second.get();
}

// Example: an IntSkinProperty "radius" named "Corner radius" is held, and another IntSkinProperty
// "radius" named "Corner radius" with value 8 is added. The held value becomes 8 and the held
// object is returned. The same key under another name or kind returns null and changes nothing.
// The caller's pointer is emptied in both cases.
SkinProperty *InterfaceSkin::addProperty(smart_ptr<SkinProperty> &property)
{
    if (!property)
        return nullptr;
    const auto found = properties.find(property->key);
    if (found == properties.end()) {
        // The raw pointer is taken before the move, since property is empty afterwards.
        SkinProperty *stored = property.get();
        properties[stored->key] = std::move(property);
        return stored;
    }
    SkinProperty *held = found->second.get();
    const bool sameProperty =
        held->name == property->name && held->getType() == property->getType();
    if (sameProperty)
        held->value = property->value;
    // The incoming property is dropped whether or not its value was taken.
    property.reset();
    return sameProperty ? held : nullptr;
}

void InterfaceSkin::removeProperty(const QString &key)
{
    properties.erase(key);
}

void InterfaceSkin::setPropertyValue(const QString &key, const QVariant &value)
{
    const auto found = properties.find(key);
    // An absent key is ignored, and the value is stored without checking it against the property's
    // kind.
    if (found != properties.end())
        found->second->value = value;
}

QVariant InterfaceSkin::getPropertyValue(const QString &key) const
{
    const SkinProperty *property = getProperty(key);
    return property ? property->value : QVariant();
}

Interface::SkinPropertyType InterfaceSkin::getPropertyType(const QString &key) const
{
    const SkinProperty *property = getProperty(key);
    // An absent key answers NoSkinProperty, just as getPropertyValue answers an invalid QVariant.
    return property ? property->getType() : Interface::NoSkinProperty;
}

void InterfaceSkin::setName(const QString &newName)
{
    name = newName;
    // Only line feeds are folded, e.g. "Day\nMode" becomes "Day Mode".
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

namespace {

// The least one property takes in a skin's binary form: its kind, a start tag, two strings
// and a value.
constexpr std::uint32_t SkinPropertyBytes = 4 + 2 + 4 + 4 + 5;

} // namespace

// Properties are added to the map without clearing it first, so entries under keys not in the
// stream remain.
void InterfaceSkin::load(InStream &in)
{
    std::uint32_t type = 0;
    in >> name >> type;
    itemType = static_cast<Interface::ThemedItemType>(type);
    // readCount is given the least size of one property, 19 bytes by SkinPropertyBytes.
    const std::uint32_t count = in.readCount(SkinPropertyBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t kind = 0;
        in >> kind;
        smart_ptr<SkinProperty> property =
            SkinProperty::createSkinProperty(static_cast<Interface::SkinPropertyType>(kind));
        // What follows an unknown kind cannot be found in the data any more: the skin is
        // damaged rather than short of one property.
        if (!property)
            throw std::runtime_error(
                QString("Unknown skin property type %1").arg(kind).toStdString());
        // The qualified call reads only the shared form, matching the qualified call in save, so a
        // kind's extra fields are never taken from the stream.
        in.readStartTag(SkinProperty::_getClassTag());
        property->SkinProperty::load(in);
        in.readEndTag(SkinProperty::_getClassTag());
        const QString key = property->key;
        properties[key] = std::move(property); // a key listed twice keeps the later one
    }
    readObject(in, transition);
}

void InterfaceSkin::save(OutStream &out) const
{
    out << name << static_cast<std::uint32_t>(itemType);
    out << static_cast<std::uint32_t>(properties.size());
    for (const auto &entry : properties) {
        // The kind goes before the tag so load can build the right object before reading into it.
        out << static_cast<std::uint32_t>(entry.second->getType());
        out.writeStartTag(SkinProperty::_getClassTag(), true);
        entry.second->SkinProperty::save(out);
        out.writeEndTag(SkinProperty::_getClassTag());
    }
    writeObject(out, transition);
}

// ---------------------------------------------------------------------------------------
// Skin sets

InterfaceSkinSet::InterfaceSkinSet(Interface::ThemedItemType itemType) : itemType(itemType) {}

// Each skin goes through InterfaceSkin's copy constructor, so its properties are rebuilt as new
// objects too.
InterfaceSkinSet::InterfaceSkinSet(const InterfaceSkinSet &other) : itemType(other.itemType)
{
    for (const auto &entry : other.skins)
        skins[entry.first] = smart_ptr<InterfaceSkin>(new InterfaceSkin(*entry.second));
}

// A skin made here keeps the name exactly as given, without setName's line folding.
InterfaceSkin *InterfaceSkinSet::getSkin(const QString &name, bool create)
{
    const auto found = skins.find(name);
    if (found != skins.end())
        return found->second.get();
    if (!create)
        return nullptr;
    InterfaceSkin *skin = new InterfaceSkin(itemType, name);
    skins[name] = smart_ptr<InterfaceSkin>(skin);
    return skin;
}

const InterfaceSkin *InterfaceSkinSet::getSkin(const QString &name) const
{
    const auto found = skins.find(name);
    return found == skins.end() ? nullptr : found->second.get();
}

// A null pointer is ignored. Otherwise the name is copied before the move and the skin replaces
// any entry under it.
void InterfaceSkinSet::addSkin(smart_ptr<InterfaceSkin> &skin)
{
    if (!skin)
        return;
    const QString name = skin->name;
    skins[name] = std::move(skin);
}

// Example: renaming "Day" to "Night\nMode" removes "Day" and stores the skin under "Night Mode",
// replacing a skin already there. An unknown oldName does nothing.
void InterfaceSkinSet::setSkinName(const QString &oldName, const QString &newName)
{
    const auto found = skins.find(oldName);
    if (found == skins.end())
        return;
    // The skin is moved out before erase so removing the map entry does not take it along.
    smart_ptr<InterfaceSkin> skin = std::move(found->second);
    skins.erase(found);
    skin->setName(newName);
    addSkin(skin);
}

void InterfaceSkinSet::removeSkin(const QString &name)
{
    skins.erase(name);
}

void InterfaceSkinSet::load(InStream &in)
{
    std::uint32_t type = 0;
    in >> type;
    itemType = static_cast<Interface::ThemedItemType>(type);
    // A skin is at least its frame tag, a name, its type, a count and a transition.
    const std::uint32_t count = in.readCount(2 + 4 + 4 + 4 + 2 + 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        smart_ptr<InterfaceSkin> skin(new InterfaceSkin);
        readObject(in, *skin);
        addSkin(skin); // a name read twice keeps the later skin
    }
}

void InterfaceSkinSet::save(OutStream &out) const
{
    // Type, count, then each skin through writeObject: the layout load reads back.
    out << static_cast<std::uint32_t>(itemType) << static_cast<std::uint32_t>(skins.size());
    for (const auto &entry : skins)
        writeObject(out, *entry.second);
}
