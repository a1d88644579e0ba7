/*
 * Streams an I/O module and its nested records: a contributor, a package with two four-part
 * versions, the trigger/condition/action templates and a configuration that groups templates by
 * kind. Each reader checks the stream version to skip or default fields that older data lacks,
 * while every writer emits the newest layout. IoModule also keeps two lookup tables, key to
 * template index and kind plus index to type number, which setTemplateIndex updates together.
 */
#include "model/iomodules/io_module.h"

#include <QByteArray>

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

namespace {

// Stream versions at which the module records changed.
constexpr std::uint16_t TemplateTextListVersion = 127;   // textList of a template added
constexpr std::uint16_t PackageTextSetVersion = 130;     // textSet of a package added
constexpr std::uint16_t ModuleTextVersion = 139;         // the module's text is kept
constexpr std::uint16_t PropertyFlagStoredVersion = 143; // property templates store flag

// Each byte of the version is widened to 32 bits on write.
void writeVersion(OutStream &out, const IoMPackage::Version &version)
{
    for (const std::uint8_t component : version)
        out << static_cast<std::uint32_t>(component);
}

// Each component is stored in 32 bits; only its low byte counts. The fourth keeps its byte
// only when the low six bits are clear or one of the two top bits is set.
void readVersion(InStream &in, IoMPackage::Version &version)
{
    for (std::size_t i = 0; i < version.size(); ++i) {
        std::uint32_t stored = 0;
        in >> stored;
        const auto low = static_cast<std::uint8_t>(stored & 0xFF);
        // Example for the fourth component: a low byte of 0x05 has low bits set and no top bit, so
        // it reads as 0; 0x40 and 0x85 keep their byte.
        if (i == 3 && (low & 0x3F) != 0 && (low & 0xC0) == 0)
            version[i] = 0;
        else
            version[i] = low;
    }
}

} // namespace

void IoMContributor::load(InStream &in)
{
    QByteArray encoded;
    in >> firstText >> secondText >> encoded;
    // Tolerant mode accepts a slightly malformed encoded URL instead of rejecting it.
    url = QUrl::fromEncoded(encoded, QUrl::TolerantMode);
}

void IoMContributor::save(OutStream &out) const
{
    out << firstText << secondText << url.toEncoded(QUrl::FullyEncoded);
}

void IoMPackage::load(InStream &in)
{
    in >> uuid;
    readVersion(in, firstVersion);
    readVersion(in, secondVersion);
    in >> number >> name >> secondText >> contributor >> contributors >> thirdText >> fourthText;
    // Before version 130 the set is not read and keeps what it held.
    if (in.version >= PackageTextSetVersion)
        in >> textSet;
}

void IoMPackage::save(OutStream &out) const
{
    out << uuid;
    writeVersion(out, firstVersion);
    writeVersion(out, secondVersion);
    out << number << name << secondText << contributor << contributors << thirdText << fourthText
        << textSet;
}

void IoMTriggerConditionActionTemplate::load(InStream &in)
{
    in >> name >> text >> propertyTemplates;
    if (in.version >= TemplateTextListVersion) {
        // Entries are appended, so any entries already in textList stay in front of them.
        StreamLayout::readSequence<QString>(
            in, TAG_list, [this](QString &&entry) { textList.push_back(std::move(entry)); });
    }
}

void IoMTriggerConditionActionTemplate::save(OutStream &out) const
{
    out << name << text << propertyTemplates << textList;
}

void IoMConfiguration::addPropertyTemplate(const IoMPropertyTemplate &propertyTemplate)
{
    propertyTemplates.push_back(propertyTemplate);
}

const IoMConfiguration::Templates &IoMConfiguration::getTemplates(std::uint32_t kind) const
{
    // A function-local static, so the returned reference stays valid after the call.
    static const Templates noTemplates;
    const auto found = templates.find(kind);
    return found == templates.end() ? noTemplates : found->second;
}

IoMConfiguration::Templates &IoMConfiguration::getModTemplates(std::uint32_t kind)
{
    // operator[] inserts an empty list for a kind not yet present.
    return templates[kind];
}

void IoMConfiguration::setTemplates(std::uint32_t kind, const Templates &list)
{
    Templates &stored = templates[kind];
    // Guards self-assignment, as when the list passed is the one getModTemplates returned for this
    // kind.
    if (&stored != &list)
        stored = list;
}

void IoMConfiguration::load(InStream &in)
{
    in >> name >> propertyTemplates >> templates;
    // Older data did not store the flag; it was implied for the properties of actions.
    if (in.version < PropertyFlagStoredVersion) {
        // Only templates of the action kind get the flag; other kinds keep the value they were
        // read with.
        const auto actions = templates.find(IoMTypeKey::ActionKind);
        if (actions != templates.end()) {
            for (IoMTriggerConditionActionTemplate &action : actions->second) {
                for (IoMPropertyTemplate &property : action.propertyTemplates)
                    property.flag = true;
            }
        }
    }
}

void IoMConfiguration::save(OutStream &out) const
{
    out << name << propertyTemplates << templates;
}

void IoModule::load(InStream &in)
{
    in >> text;
    // The text of older data is not kept.
    if (in.version < ModuleTextVersion)
        text.clear();
    in >> package >> configuration >> templateIndexes >> typesByIndex;
}

void IoModule::save(OutStream &out) const
{
    out << text << package << configuration << templateIndexes << typesByIndex;
}

Archive::ObjectBase *IoModule::clone() const
{
    return new IoModule(*this);
}

std::uint16_t IoModule::getTemplateIndex(const IoMTypeKey &key) const
{
    const auto found = templateIndexes.find(key);
    // Example: a key never passed to setTemplateIndex yields 0xFFFF.
    return found == templateIndexes.end() ? NoIndex : found->second;
}

const IoMTriggerConditionActionTemplate &IoModule::getTemplate(const IoMTypeKey &key) const
{
    // at() throws when the index is not a position in the kind's list, which covers NoIndex for
    // any list shorter than 0xFFFF entries.
    return configuration.getTemplates(key.kind).at(getTemplateIndex(key));
}

const QString &IoModule::getTriggerConditionActionName(const IoMTypeKey &key) const
{
    return getTemplate(key).name;
}

std::uint16_t IoModule::getTriggerConditionActionType(std::uint32_t kind,
                                                      std::uint16_t templateIndex) const
{
    const auto ofKind = typesByIndex.find(kind);
    // Two lookups: the kind's table first, then the index within it, with NoType if either is
    // missing.
    if (ofKind == typesByIndex.end())
        return IoMTypeKey::NoType;
    const auto found = ofKind->second.find(templateIndex);
    return found == ofKind->second.end() ? IoMTypeKey::NoType : found->second;
}

void IoModule::setTemplateIndex(const IoMTypeKey &key, std::uint16_t templateIndex)
{
    templateIndexes[key] = templateIndex;
    // The reverse table is keyed by kind and index and holds the type, so two keys of one kind
    // that share an index leave only the later type there.
    typesByIndex[key.kind][templateIndex] = key.type;
}

void IoModule::clearLookups()
{
    templateIndexes.clear();
    typesByIndex.clear();
}

std::map<QString, QVariant> getDefaultPropertyValuesForIoModule(const IoModule &module)
{
    std::map<QString, QVariant> values;
    for (const IoMPropertyTemplate &property : module.configuration.getPropertyTemplates())
        values[property.name] = property.getDefault();
    return values;
}
