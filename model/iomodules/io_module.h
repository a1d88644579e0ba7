#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <vector>

#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "model/iomodules/iom_property_template.h"
#include "model/iomodules/iom_type_key.h"
#include "project_store/schema/class_tags.h"

// Someone who made an I/O module.
class IoMContributor
{
    STREAM_VALUE_TAG(Quorvel::Tag::IoMContributor)

public:
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const IoMContributor &other) const
    {
        return firstText == other.firstText && secondText == other.secondText && url == other.url;
    }

    QString firstText;
    QString secondText;
    QUrl url; // stored fully encoded, read back tolerantly
};

// What an installed I/O module is: its identifier, versions, name and makers.
class IoMPackage
{
    STREAM_VALUE_TAG(Quorvel::Tag::IoMPackage)

public:
    using Version = std::array<std::uint8_t, 4>; // components in order

    void load(InStream &in);
    void save(OutStream &out) const;

    QUuid uuid; // the usage tracking finds a module by it
    Version firstVersion{};
    Version secondVersion{};
    std::uint16_t number = 0;
    QString name;
    QString secondText;
    IoMContributor contributor;
    std::vector<IoMContributor> contributors;
    QString thirdText;
    QString fourthText;
    std::set<QString> textSet;
};

// One trigger, condition or action type that a module adds to the project's programming.
class IoMTriggerConditionActionTemplate
{
    STREAM_VALUE_TAG(Quorvel::Tag::IoMTriggerConditionActionTemplate)

public:
    void load(InStream &in);
    void save(OutStream &out) const;

    QString name; // display names of records of this type use it
    std::list<QString> textList;
    QString text;
    std::vector<IoMPropertyTemplate> propertyTemplates; // what a record of the type carries
};

// What a module offers: the properties of its instances and its trigger, condition and
// action templates per kind (IoMTypeKey::TriggerKind and so on).
class IoMConfiguration
{
    STREAM_VALUE_TAG(Quorvel::Tag::IoMConfiguration)

public:
    using Templates = std::vector<IoMTriggerConditionActionTemplate>;

    const std::vector<IoMPropertyTemplate> &getPropertyTemplates() const
    {
        return propertyTemplates;
    }
    void addPropertyTemplate(const IoMPropertyTemplate &propertyTemplate);

    // The kind's templates; one shared empty list for a kind without any (no kind is added).
    const Templates &getTemplates(std::uint32_t kind) const;
    // The kind's templates to change in place. A kind without templates gets an empty list
    // of its own first, so that a change never reaches the list shared by all configurations.
    Templates &getModTemplates(std::uint32_t kind);
    void setTemplates(std::uint32_t kind, const Templates &list);

    void load(InStream &in);
    void save(OutStream &out) const;

    QString name; // begins the display names of the module's types when not empty
    std::vector<IoMPropertyTemplate> propertyTemplates;
    std::map<std::uint32_t, Templates> templates;
};

// The description of one installed I/O module (array 40): its package, its configuration
// and the tables between the project-wide type numbers of its triggers, conditions and
// actions and the positions of their templates in the configuration.
class IoModule : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::IoModule)

public:
    static constexpr std::uint32_t ArrayId = 40;
    static constexpr std::uint16_t NoIndex = 0xFFFF;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // NoIndex when the key has no template.
    std::uint16_t getTemplateIndex(const IoMTypeKey &key) const;
    // The key's template; std::out_of_range when the key has none or its index lies outside
    // the kind's templates.
    const IoMTriggerConditionActionTemplate &getTemplate(const IoMTypeKey &key) const;
    const QString &getTriggerConditionActionName(const IoMTypeKey &key) const;
    // The type number of a kind's template index; IoMTypeKey::NoType when there is none.
    std::uint16_t getTriggerConditionActionType(std::uint32_t kind,
                                                std::uint16_t templateIndex) const;
    // Records the key's template index in both tables. A key set again to another index
    // leaves its old reverse entry in typesByIndex.
    void setTemplateIndex(const IoMTypeKey &key, std::uint16_t templateIndex);
    void clearLookups();

    const std::map<IoMTypeKey, std::uint16_t> &getTemplateIndexes() const
    {
        return templateIndexes;
    }
    const std::map<std::uint32_t, std::map<std::uint16_t, std::uint16_t>> &getTypesByIndex() const
    {
        return typesByIndex;
    }

    QString text;
    IoMPackage package;
    IoMConfiguration configuration;

private:
    std::map<IoMTypeKey, std::uint16_t> templateIndexes;
    // kind -> template index -> type number
    std::map<std::uint32_t, std::map<std::uint16_t, std::uint16_t>> typesByIndex;
};

// The default value of each instance property of the module by property name (a later
// template of the same name wins): the property values of a new instance.
std::map<QString, QVariant> getDefaultPropertyValuesForIoModule(const IoModule &module);
