#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <map>

#include "frelm_core/smart_ptr.h"
#include "interface/interface_types.h"

class InStream;
class OutStream;

// One typed, named value of a skin (a colour, a size, a font, an image, ...), or one entry
// of a built-in table of skin properties, where the value is the default.
class SkinProperty
{
public:
    SkinProperty(const QString &key, const QString &name, const QVariant &value, bool enabled);
    SkinProperty(const SkinProperty &) = default;
    SkinProperty &operator=(const SkinProperty &) = default;

    // The kinds stream their whole form here. The base's own load and save handle the form
    // that every kind shares (key, display name, value), which is all a skin stores.
    virtual void load(InStream &in) = 0;
    virtual void save(OutStream &out) const = 0;
    virtual std::uint32_t getInstanceTag() const = 0;
    virtual ~SkinProperty();
    virtual Interface::SkinPropertyType getType() const = 0;
    // Copies key, display name and value; the kinds with limits also take those from a
    // source of their own kind. `enabled` is never copied.
    virtual void copyFrom(const SkinProperty *source);

    static std::uint32_t _getClassTag() { return 151; }

    // A new property of the kind with the defaults of its stream factory; empty for a value
    // that names no kind.
    static smart_ptr<SkinProperty> createSkinProperty(Interface::SkinPropertyType type);

    QString key;  // identifies the property within an item type, e.g. "borderWidth"
    QString name; // display name, e.g. "Border width"
    QVariant value;
    bool enabled = true; // what an editor offers; not streamed
};

class IntSkinProperty : public SkinProperty
{
public:
    IntSkinProperty(const QString &key = QString(), const QString &name = QString(),
                    const QVariant &value = QVariant(), const QString &unit = QString(),
                    std::int32_t minimum = 0, std::int32_t maximum = 99,
                    const QString &text = QString(), bool enabled = true);

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    std::uint32_t getInstanceTag() const override { return _getClassTag(); }
    Interface::SkinPropertyType getType() const override { return Interface::IntProperty; }
    void copyFrom(const SkinProperty *source) override;
    static std::uint32_t _getClassTag() { return 152; }

    QString unit; // e.g. "px"
    std::int32_t minimum;
    std::int32_t maximum;
    QString text;
};

class DoubleSkinProperty : public SkinProperty
{
public:
    DoubleSkinProperty(const QString &key = QString(), const QString &name = QString(),
                       const QVariant &value = QVariant(), const QString &unit = QString(),
                       double minimum = 0.0, double maximum = 99.0, double step = 1.0,
                       bool enabled = true);

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    std::uint32_t getInstanceTag() const override { return _getClassTag(); }
    Interface::SkinPropertyType getType() const override { return Interface::DoubleProperty; }
    void copyFrom(const SkinProperty *source) override;
    static std::uint32_t _getClassTag() { return 153; }

    QString unit;
    double minimum;
    double maximum;
    double step;
};

// The four kinds that carry nothing beyond the shared form.
template <Interface::SkinPropertyType Kind, std::uint32_t Tag>
class PlainSkinProperty : public SkinProperty
{
public:
    PlainSkinProperty(const QString &key = QString(), const QString &name = QString(),
                      const QVariant &value = QVariant(), bool enabled = true)
        : SkinProperty(key, name, value, enabled)
    {}

    void load(InStream &in) override { SkinProperty::load(in); }
    void save(OutStream &out) const override { SkinProperty::save(out); }
    std::uint32_t getInstanceTag() const override { return Tag; }
    Interface::SkinPropertyType getType() const override { return Kind; }
    static std::uint32_t _getClassTag() { return Tag; }
};

using BoolSkinProperty = PlainSkinProperty<Interface::BoolProperty, 154>;
using StringSkinProperty = PlainSkinProperty<Interface::StringProperty, 155>; // font families
using ColourSkinProperty = PlainSkinProperty<Interface::ColourProperty, 156>; // colour names
using ImageSkinProperty = PlainSkinProperty<Interface::ImageProperty, 157>;   // null or a URL

// Names one skin property of one item type; the theme ties skin images to these.
class SkinPropertyKey
{
public:
    SkinPropertyKey() = default;
    SkinPropertyKey(Interface::ThemedItemType itemType, const QString &key)
        : itemType(itemType),
          key(key)
    {}

    static std::uint32_t _getClassTag() { return 150; }
    std::uint32_t getInstanceTag() const { return _getClassTag(); }
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator<(const SkinPropertyKey &o) const
    {
        return itemType != o.itemType ? itemType < o.itemType : key < o.key;
    }
    bool operator==(const SkinPropertyKey &o) const
    {
        return itemType == o.itemType && key == o.key;
    }

    Interface::ThemedItemType itemType = Interface::NoItemType;
    QString key;
};

// How a skin changes between states; stored and copied, read by the panels.
class SkinTransition
{
public:
    static std::uint32_t _getClassTag() { return 147; }
    std::uint32_t getInstanceTag() const { return _getClassTag(); }
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const SkinTransition &o) const
    {
        return duration == o.duration && transition == o.transition;
    }

    std::int32_t duration = 300;
    std::int32_t transition = 3;
};

// A named look for one kind of themed item: its properties by key, and a transition.
class InterfaceSkin
{
public:
    using PropertyMap = std::map<QString, smart_ptr<SkinProperty>>;

    explicit InterfaceSkin(Interface::ThemedItemType itemType = Interface::NoItemType,
                           const QString &name = QString());
    // A deep copy: every property is made anew and filled with copyFrom.
    InterfaceSkin(const InterfaceSkin &other);
    InterfaceSkin &operator=(const InterfaceSkin &) = delete;

    static std::uint32_t _getClassTag() { return 148; }
    std::uint32_t getInstanceTag() const { return _getClassTag(); }

    bool hasProperty(const QString &key) const;
    // The property held under that key, or null.
    const SkinProperty *getProperty(const QString &key) const;
    // Takes the property over (the pointer is empty afterwards). A new key stores it; a key
    // held by a property of the same display name and kind takes its value; any other
    // property of that key is a conflict and leaves the skin as it was. Answers the
    // property the skin now holds under the key, or null for a conflict.
    SkinProperty *addProperty(smart_ptr<SkinProperty> &property);
    void removeProperty(const QString &key);
    void setPropertyValue(const QString &key, const QVariant &value);
    QVariant getPropertyValue(const QString &key) const; // invalid when absent
    Interface::SkinPropertyType getPropertyType(const QString &key) const;
    // Names the user sees are single-line.
    void setName(const QString &name);

    // A skin stores the shared form of its properties only: the unit, limits and step of a
    // number property are not kept with it and read back as the kind's defaults.
    void load(InStream &in);
    void save(OutStream &out) const;

    QString name;
    Interface::ThemedItemType itemType;
    PropertyMap properties;
    SkinTransition transition;
};

// The skins of one item type, by name.
class InterfaceSkinSet
{
public:
    using SkinMap = std::map<QString, smart_ptr<InterfaceSkin>>;

    explicit InterfaceSkinSet(Interface::ThemedItemType itemType = Interface::NoItemType);
    InterfaceSkinSet(const InterfaceSkinSet &other); // copies every skin
    InterfaceSkinSet &operator=(const InterfaceSkinSet &) = delete;

    static std::uint32_t _getClassTag() { return 149; }
    std::uint32_t getInstanceTag() const { return _getClassTag(); }

    // The skin of that name; when there is none and create is set, a new empty skin of the
    // set's item type, stored under the name.
    InterfaceSkin *getSkin(const QString &name, bool create = false);
    const InterfaceSkin *getSkin(const QString &name) const;
    // Takes the skin over and stores it under its name, replacing a skin of that name.
    void addSkin(smart_ptr<InterfaceSkin> &skin);
    // Renames a skin (made single-line); a different skin already under the new name goes.
    void setSkinName(const QString &oldName, const QString &newName);
    void removeSkin(const QString &name);

    void load(InStream &in);
    void save(OutStream &out) const;

    Interface::ThemedItemType itemType;
    SkinMap skins;
};
