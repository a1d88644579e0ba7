#pragma once

#include <cstdint>
#include <map>

#include <QString>
#include <QVariant>

#include <boost/dynamic_bitset.hpp>

#include "frelm_core/object_base.h"
#include "frelm_core/stream.h"
#include "frelm_core/tag_registry.h"
#include "model/iomodules/iom_type_key.h"
#include "project_store/schema/class_tags.h"

class IoModule;

// One instance of an installed I/O module (array 41): the module, the controller it runs
// on, its name and number, and the values of the module's instance properties.
class IoMInstance : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::IoMInstance)

public:
    static constexpr std::uint32_t ArrayId = 41;
    // The controller id with which trigger records name the primary controller.
    static constexpr std::uint32_t PrimaryControllerId = 0xFFFFFFFCu;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // An invalid QVariant for a property without a value.
    QVariant getPropertyValue(const QString &name) const;
    // Stores the text as a string value.
    void setPropertyValue(const QString &name, const QString &text);
    const std::map<QString, QVariant> &getPropertyValues() const { return propertyValues; }
    void setPropertyValues(const std::map<QString, QVariant> &values);

    std::uint32_t moduleId = 0xFFFFFFFFu; // an IoModule of array 40
    std::uint32_t controllerId = PrimaryControllerId;
    QString name;
    std::uint16_t number = 0; // within its module

private:
    std::map<QString, QVariant> propertyValues;
};

// The project's one tracker of I/O-module type numbers (misc object 14). Per kind of trigger
// record it hands out the numbers 0 to 32767 and remembers the module of each number given.
class IoMTypeTracker : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::IoMTypeTracker)

public:
    static constexpr std::uint32_t TypesPerKind = 32768;
    static constexpr std::uint32_t NoModule = 0xFFFFFFFFu;

    using ModuleLookup = std::map<IoMTypeKey, std::uint32_t>; // type -> module id
    // Per kind one bit per type number: set means free.
    using FreeTypes = std::map<std::uint32_t, StreamBitSet>;

    // Kinds 16, 17 and 18 with all their numbers free.
    IoMTypeTracker();

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // The lowest free number of the kind, now given to the module; IoMTypeKey::NoType when
    // the kind is unknown or has no free number left.
    std::uint16_t allocateTypeForModuleId(std::uint32_t kind, std::uint32_t moduleId);
    // NoModule when the type was not given out.
    std::uint32_t getModuleIdForType(const IoMTypeKey &key) const;
    const ModuleLookup &getModuleLookup() const { return moduleLookup; }
    const FreeTypes &getFreeTypes() const { return freeTypes; }

    // Frees the numbers recorded in the module's template indexes, reading the module as last
    // committed. A missing module, and numbers of a kind the tracker does not know or beyond
    // its kind's range, are left alone.
    void removeModuleFromTypeLookup(std::uint32_t moduleId);
    // Gives the module's recorded numbers back to it, reading the module as the calling
    // thread's transaction sees it; the same numbers are left alone.
    void restoreModuleToTypeLookup(std::uint32_t moduleId);

private:
    // The bits of the key's kind when they hold one for the key's type number, else null.
    StreamBitSet *bitsOf(const IoMTypeKey &key);
    // Frees the module's recorded numbers, or gives them to it, skipping those without a bit.
    void setModuleTypes(const IoModule &module, std::uint32_t moduleId, bool free);

    ModuleLookup moduleLookup;
    FreeTypes freeTypes;
};
