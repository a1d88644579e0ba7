/*
 * Keeps a theme's images in four id-keyed pools of shared records, plus its skins by item type,
 * template skin names and default item property values, and writes and reads all of it in one
 * fixed order. Image records sit behind SharedImageData handles, so copying a theme copies
 * handles, not bytes, and ownRecord gives a theme its own record before it edits one that is
 * shared. Pools find images by MD5: a lookup scans the entries for a matching digest, and an add
 * files a new record under the lowest free id below 200. A new named skin is filled from its
 * type's built-in SkinProperties table, overridden by the type's template skin. Free functions at
 * the end decode stored bytes into QImage or QPixmap on each call.
 */
#include "interface/interface_theme.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "interface/interface_skin_properties.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>

namespace {

// The one digest used both to fill ImageData::md5 and to compare in findInternal; the two must
// agree or lookups never match.
QByteArray md5Of(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// The whole file; false when it cannot be opened.
bool readWholeFile(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An empty file still counts as read and yields empty bytes.
    bytes = file.readAll();
    return true;
}

// Ids an add may hand out: 0 to 199. A pool may hold higher ids that a panel file gave.
constexpr std::uint32_t PoolIdLimit = 200;

} // namespace

// ---------------------------------------------------------------------------------------
// Image records

void ImageData::setData(const QByteArray &bytes)
{
    // Bytes and digest are set together, so the digest always describes the bytes that
    // findInternal compares.
    data = bytes;
    md5 = md5Of(bytes);
}

void ImageData::setPath(const QString &path)
{
    QByteArray bytes;
    if (readWholeFile(path, bytes)) {
        setData(bytes);
    } else {
        // An unreadable file leaves a record with an empty digest, which findInternal skips.
        data.clear();
        md5.clear();
    }
}

void ImageData::load(InStream &in)
{
    in >> data >> md5 >> orientation;
    // Records streamed with bytes but no digest get one here, so they still take part in digest
    // lookups; a record with neither stays empty.
    if (md5.isEmpty() && !data.isEmpty())
        md5 = md5Of(data);
}

void ImageData::save(OutStream &out) const
{
    out << data << md5 << orientation;
}

// make_shared gives each default handle a fresh record; copying a handle shares it instead.
SharedImageData::SharedImageData() : m_record(std::make_shared<ImageData>()) {}

bool SharedImageData::isShared() const
{
    // The handle's own reference and one more.
    return m_record.use_count() > 1;
}

SharedImageData SharedImageData::copy() const
{
    SharedImageData result;
    *result.m_record = *m_record;
    return result;
}

void SharedImageData::load(InStream &in)
{
    // Reads in place, so every handle sharing this record sees the loaded values.
    readObject(in, *m_record);
}

void SharedImageData::save(OutStream &out) const
{
    writeObject(out, *m_record);
}

std::uint32_t SharedImageData::addDataToMap(const SharedImageData &image, Pool &pool)
{
    std::uint32_t candidate = 0;
    // Map order is ascending, so the walk stops at the first gap in 0, 1, 2 and so on. Example:
    // ids {0, 1, 3} stop at entry 3 with candidate 2, which is used; ids {5} give 0; an empty pool
    // gives 0.
    for (const auto &entry : pool) {
        if (entry.first != candidate)
            break;
        // Ids 0 to 199 all present means candidate reaches 200, so nothing is stored; ids above
        // 199 are never reached first.
        if (++candidate == PoolIdLimit)
            return InterfaceTheme::NoImage;
    }
    // The slot is known to be free; the pool's copy of the handle shares the caller's record.
    pool.emplace(candidate, image);
    return candidate;
}

// ---------------------------------------------------------------------------------------
// Theme: copying, splashes

InterfaceTheme::InterfaceTheme(const InterfaceTheme &other)
    : Archive::ObjectBase(other),
      name(other.name),
      horizontalSplash(other.horizontalSplash),
      verticalSplash(other.verticalSplash),
      images(other.images),
      icons(other.icons),
      controlImages(other.controlImages),
      skinImages(other.skinImages),
      skinImageMappings(other.skinImageMappings),
      templateSkins(other.templateSkins),
      defaultItemProperties(other.defaultItemProperties)
{
    // Skin sets are copied through InterfaceSkinSet's copy constructor, while the pools above only
    // copy handles; null set entries are dropped rather than copied.
    for (const auto &entry : other.skinSets) {
        if (entry.second)
            skinSets[entry.first] = QSharedPointer<InterfaceSkinSet>::create(*entry.second);
    }
}

Archive::ObjectBase *InterfaceTheme::clone() const
{
    return new InterfaceTheme(*this);
}

ImageData *InterfaceTheme::ownRecord(SharedImageData &handle)
{
    // Only this theme's handle moves to the copy; other holders keep the old record untouched. A
    // record held once is edited in place.
    if (handle.isShared())
        handle = handle.copy();
    return handle.get();
}

void InterfaceTheme::setSplash(Qt::Orientation orientation, const QByteArray &bytes)
{
    SharedImageData &splash = orientation == Qt::Horizontal ? horizontalSplash : verticalSplash;
    // A copied theme shares its splash records with the original, so editing without ownRecord
    // would change both.
    ownRecord(splash)->setData(bytes);
}

// ---------------------------------------------------------------------------------------
// Theme: pools

std::uint32_t InterfaceTheme::addInternal(ImagePool &pool, const QByteArray &bytes,
                                          std::int32_t orientation)
{
    // A fresh handle, so the new entry never shares a record with an existing one.
    SharedImageData image;
    image->setData(bytes);
    image->orientation = orientation;
    // On a full pool this answers NoImage and the handle and its bytes are dropped.
    return SharedImageData::addDataToMap(image, pool);
}

std::uint32_t InterfaceTheme::findInternal(const ImagePool &pool, const QByteArray &bytes)
{
    // Answers the lowest matching id, since iteration is by ascending id; entries with an empty
    // digest never match.
    const QByteArray digest = md5Of(bytes);
    for (const auto &entry : pool) {
        if (!entry.second->md5.isEmpty() && entry.second->md5 == digest)
            return entry.first;
    }
    return NoImage;
}

std::uint32_t InterfaceTheme::findOrAddInternal(ImagePool &pool, const QByteArray &bytes,
                                                bool &added)
{
    const std::uint32_t found = findInternal(pool, bytes);
    // added is true on any miss, even when the add then fails because the pool is full, so callers
    // must still check the id for NoImage.
    added = found == NoImage;
    // Entries made here get orientation 0, in the images pool too.
    return added ? addInternal(pool, bytes, 0) : found;
}

std::uint32_t InterfaceTheme::findOrAddFromFileInternal(ImagePool &pool, const QString &path,
                                                        bool &added)
{
    QByteArray bytes;
    if (!readWholeFile(path, bytes))
        return NoImage;
    return findOrAddInternal(pool, bytes, added);
}

std::uint32_t InterfaceTheme::findFromFileInternal(const ImagePool &pool, const QString &path)
{
    QByteArray bytes;
    if (!readWholeFile(path, bytes))
        return NoImage;
    return findInternal(pool, bytes);
}

bool InterfaceTheme::containsInternal(const ImagePool &pool, const QByteArray &bytes)
{
    return findInternal(pool, bytes) != NoImage;
}

bool InterfaceTheme::containsFromFileInternal(const ImagePool &pool, const QString &path)
{
    QByteArray bytes;
    // An unreadable file answers false without hashing anything.
    return readWholeFile(path, bytes) && containsInternal(pool, bytes);
}

std::uint32_t InterfaceTheme::addImage(const QByteArray &bytes, Interface::Orientation orientation)
{
    return addInternal(images, bytes, orientation);
}

std::uint32_t InterfaceTheme::findOrAddImage(const QByteArray &bytes, bool &added)
{
    return findOrAddInternal(images, bytes, added);
}

std::uint32_t InterfaceTheme::findOrAddImageFromFile(const QString &path, bool &added)
{
    return findOrAddFromFileInternal(images, path, added);
}

std::uint32_t InterfaceTheme::findImageFromFile(const QString &path) const
{
    return findFromFileInternal(images, path);
}

bool InterfaceTheme::containsImage(const QString &path) const
{
    return containsFromFileInternal(images, path);
}

void InterfaceTheme::removeImage(std::uint32_t id)
{
    // Erasing an absent id does nothing; the freed id is the first an add hands out again.
    images.erase(id);
}

Interface::Orientation InterfaceTheme::getImageOrientation(std::uint32_t id) const
{
    const auto found = images.find(id);
    // An id not in the pool answers NoOrientation; otherwise the stored int32 is cast back to the
    // enum.
    return found == images.end() ? Interface::NoOrientation
                                 : static_cast<Interface::Orientation>(found->second->orientation);
}

void InterfaceTheme::setImageOrientation(std::uint32_t id, Interface::Orientation orientation)
{
    const auto found = images.find(id);
    // Unknown ids are ignored; ownRecord keeps themes sharing the record at their old orientation.
    if (found != images.end())
        ownRecord(found->second)->orientation = orientation;
}

std::uint32_t InterfaceTheme::addIcon(const QByteArray &bytes)
{
    // Icons carry no orientation, so 0 is stored.
    return addInternal(icons, bytes, 0);
}

std::uint32_t InterfaceTheme::findOrAddIcon(const QByteArray &bytes, bool &added)
{
    return findOrAddInternal(icons, bytes, added);
}

std::uint32_t InterfaceTheme::findOrAddIconFromFile(const QString &path, bool &added)
{
    return findOrAddFromFileInternal(icons, path, added);
}

std::uint32_t InterfaceTheme::findIconFromFile(const QString &path) const
{
    return findFromFileInternal(icons, path);
}

bool InterfaceTheme::containsIcon(const QString &path) const
{
    return containsFromFileInternal(icons, path);
}

void InterfaceTheme::removeIcon(std::uint32_t id)
{
    icons.erase(id);
}

std::uint32_t InterfaceTheme::addControlImage(const QByteArray &bytes)
{
    return addInternal(controlImages, bytes, 0);
}

std::uint32_t InterfaceTheme::findOrAddControlImage(const QByteArray &bytes, bool &added)
{
    return findOrAddInternal(controlImages, bytes, added);
}

std::uint32_t InterfaceTheme::findOrAddControlImageFromFile(const QString &path, bool &added)
{
    return findOrAddFromFileInternal(controlImages, path, added);
}

std::uint32_t InterfaceTheme::findControlImageFromFile(const QString &path) const
{
    return findFromFileInternal(controlImages, path);
}

void InterfaceTheme::removeControlImage(std::uint32_t id)
{
    controlImages.erase(id);
}

std::uint32_t InterfaceTheme::addSkinImage(const QByteArray &bytes)
{
    return addInternal(skinImages, bytes, 0);
}

std::uint32_t InterfaceTheme::findOrAddSkinImage(const QByteArray &bytes, bool &added)
{
    return findOrAddInternal(skinImages, bytes, added);
}

std::uint32_t InterfaceTheme::findOrAddSkinImageFromFile(const QString &path, bool &added)
{
    return findOrAddFromFileInternal(skinImages, path, added);
}

std::uint32_t InterfaceTheme::findSkinImageFromFile(const QString &path) const
{
    return findFromFileInternal(skinImages, path);
}

void InterfaceTheme::removeSkinImage(std::uint32_t id)
{
    // skinImageMappings are left as they are; a mapping to this id stays until
    // removeSkinImageMapping, and a later addSkinImage may reuse the id.
    skinImages.erase(id);
}

// ---------------------------------------------------------------------------------------
// Theme: skin-image mappings, skins, default properties

void InterfaceTheme::addSkinImageMapping(const SkinPropertyKey &key, std::uint32_t skinImageId)
{
    // operator[] creates the key's empty set on first use; an id already present changes nothing.
    skinImageMappings[key].insert(skinImageId);
}

void InterfaceTheme::removeSkinImageMapping(const SkinPropertyKey &key, std::uint32_t skinImageId)
{
    const auto found = skinImageMappings.find(key);
    if (found == skinImageMappings.end())
        return;
    found->second.erase(skinImageId);
    // Removing emptied keys keeps every stored key with at least one id, and save writes them as
    // they are.
    if (found->second.empty())
        skinImageMappings.erase(found);
}

const InterfaceSkinSet *InterfaceTheme::getItemSkinSet(Interface::ThemedItemType type) const
{
    const auto found = skinSets.find(type);
    // The set stays owned by skinSets; the raw pointer does not keep it alive.
    return found == skinSets.end() ? nullptr : found->second.data();
}

InterfaceSkinSet *InterfaceTheme::modItemSkinSet(Interface::ThemedItemType type)
{
    const auto found = skinSets.find(type);
    return found == skinSets.end() ? nullptr : found->second.data();
}

const InterfaceSkin *InterfaceTheme::getItemSkin(Interface::ThemedItemType type,
                                                 const QString &name) const
{
    const InterfaceSkinSet *set = getItemSkinSet(type);
    return set ? set->getSkin(name) : nullptr;
}

InterfaceSkin *InterfaceTheme::modItemSkin(Interface::ThemedItemType type, const QString &name)
{
    InterfaceSkinSet *set = modItemSkinSet(type);
    return set ? set->getSkin(name, false) : nullptr;
}

bool InterfaceTheme::addSkin(Interface::ThemedItemType type, const QString &skinName)
{
    // For a type seen for the first time, operator[] inserts a null entry that the next line
    // fills, so the type gets an empty set before the name is checked.
    QSharedPointer<InterfaceSkinSet> &set = skinSets[type];
    if (!set)
        set = QSharedPointer<InterfaceSkinSet>::create(type); // the type's first skin
    if (set->getSkin(skinName))
        return false;
    InterfaceSkin *skin = set->getSkin(skinName, true);

    // Without a built-in table the skin stays empty but still counts as added.
    const SkinProperties *table = SkinProperties::find(type);
    if (!table)
        return true;
    const InterfaceSkin *templateSkin = getItemTemplateSkin(type);
    // Each property is a new object of the table entry's type, so the skin shares none with the
    // table or the template.
    for (const auto &entry : table->properties) {
        smart_ptr<SkinProperty> property =
            SkinProperty::createSkinProperty(entry.second->getType());
        // Entries whose type the factory cannot make are skipped, so the skin may hold fewer
        // properties than the table.
        if (!property)
            continue;
        const SkinProperty *fromTemplate =
            templateSkin ? templateSkin->getProperty(entry.first) : nullptr;
        // The template's value wins where it has the key; template keys missing from the table are
        // never copied.
        property->copyFrom(fromTemplate ? fromTemplate : entry.second.get());
        skin->addProperty(property);
    }
    return true;
}

bool InterfaceTheme::addSkin(smart_ptr<InterfaceSkin> &skin)
{
    if (!skin)
        return false;
    // Same lazy set creation as the named form, keyed by the skin's own item type.
    QSharedPointer<InterfaceSkinSet> &set = skinSets[skin->itemType];
    if (!set)
        set = QSharedPointer<InterfaceSkinSet>::create(skin->itemType);
    if (set->getSkin(skin->name))
        return false;
    // Only here does the set take the skin; the earlier returns leave it with the caller.
    set->addSkin(skin);
    return true;
}

void InterfaceTheme::removeSkin(Interface::ThemedItemType type, const QString &skinName)
{
    // Unknown types are ignored; a set emptied by the removal stays in skinSets and is still
    // saved.
    if (InterfaceSkinSet *set = modItemSkinSet(type))
        set->removeSkin(skinName);
}

const InterfaceSkin *InterfaceTheme::getItemTemplateSkin(Interface::ThemedItemType type) const
{
    const auto found = templateSkins.find(type);
    if (found == templateSkins.end())
        return nullptr;
    // A template whose skin was removed or renamed acts as no template.
    return getItemSkin(type, found->second);
}

void InterfaceTheme::setItemTemplateSkin(Interface::ThemedItemType type, const QString &skinName)
{
    // Only the name is stored, unchecked; getItemTemplateSkin resolves it against the type's skins
    // on every call.
    templateSkins[type] = skinName;
}

void InterfaceTheme::clearItemTemplateSkin(Interface::ThemedItemType type)
{
    templateSkins.erase(type);
}

const QVariant &InterfaceTheme::getDefaultItemProperty(Interface::ThemedItemType type,
                                                       const QString &key) const
{
    // A static invalid QVariant lets a miss also return a reference; a hit returns a reference
    // into defaultItemProperties.
    static const QVariant none;
    const auto forType = defaultItemProperties.find(type);
    if (forType == defaultItemProperties.end())
        return none;
    const auto found = forType->second.find(key);
    return found == forType->second.end() ? none : found->second;
}

void InterfaceTheme::setDefaultItemProperty(Interface::ThemedItemType type, const QString &key,
                                            const QVariant &value)
{
    // Creates the type's map on first use and overwrites an existing key.
    defaultItemProperties[type][key] = value;
}

// ---------------------------------------------------------------------------------------
// Theme: streams

namespace {

// The least bytes of one entry in the binary form.
constexpr std::uint32_t ImageGroupBytes = 2 + 2 + 4 + 4 + 4; // two tags, record
// A 4-byte id ahead of each framed record.
constexpr std::uint32_t PoolEntryBytes = 4 + ImageGroupBytes;
constexpr std::uint32_t MappingBytes = 2 + 4 + 4 + 2 + 4; // key frame, id set frame
constexpr std::uint32_t SkinSetBytes = 2 + 4 + 4;         // frame, type, count
constexpr std::uint32_t TemplateBytes = 4 + 4;            // type, name
constexpr std::uint32_t DefaultsBytes = 4 + 4;            // type, count
// A QVariant's least form in Qt's data stream: a 4-byte type and a 1-byte null flag.
constexpr std::uint32_t DefaultValueBytes = 4 + 5;        // key, value

void writePool(OutStream &out, const InterfaceTheme::ImagePool &pool)
{
    out.writeStartTag(TAG_map, true);
    // The count goes ahead of the entries, as readPool expects; entries follow in ascending id
    // order.
    out << static_cast<std::uint32_t>(pool.size());
    for (const auto &entry : pool)
        out << entry.first << entry.second; // the record framed by 159
    out.writeEndTag(TAG_map);
}

void readPool(InStream &in, InterfaceTheme::ImagePool &pool)
{
    in.readStartTag(TAG_map);
    // Cleared first, so loading into a used theme drops its old entries.
    pool.clear();
    const std::uint32_t count = in.readCount(PoolEntryBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        in >> id;
        // An id listed twice reads into the record already stored under it.
        SharedImageData &image = pool.emplace(id, SharedImageData()).first->second;
        in >> image;
    }
    in.readEndTag(TAG_map);
}

Interface::ThemedItemType themedItemType(std::uint32_t value)
{
    // Mirrors save's uint32 cast, so a negative type written as a large uint32 comes back as the
    // same negative value.
    return static_cast<Interface::ThemedItemType>(static_cast<std::int32_t>(value));
}

} // namespace

void InterfaceTheme::save(OutStream &out) const
{
    // This order is the stream format; load reads the same fields in the same order, so the two
    // must change together.
    out << name << horizontalSplash << verticalSplash;
    writePool(out, images);
    writePool(out, icons);
    writePool(out, controlImages);
    writePool(out, skinImages);

    out.writeStartTag(TAG_map, true);
    out << static_cast<std::uint32_t>(skinImageMappings.size());
    for (const auto &entry : skinImageMappings)
        out << entry.first << entry.second;
    out.writeEndTag(TAG_map);

    // Null set entries are not written, so the count is taken over non-null entries, not from
    // size().
    std::uint32_t setCount = 0;
    for (const auto &entry : skinSets)
        setCount += entry.second ? 1 : 0;
    out << setCount;
    for (const auto &entry : skinSets) {
        if (entry.second)
            out << *entry.second;
    }

    out << static_cast<std::uint32_t>(templateSkins.size());
    for (const auto &entry : templateSkins)
        out << static_cast<std::uint32_t>(entry.first) << entry.second;

    out << static_cast<std::uint32_t>(defaultItemProperties.size());
    for (const auto &entry : defaultItemProperties) {
        out << static_cast<std::uint32_t>(entry.first)
            << static_cast<std::uint32_t>(entry.second.size());
        for (const auto &property : entry.second)
            out << property.first << property.second;
    }
}

void InterfaceTheme::load(InStream &in)
{
    in >> name >> horizontalSplash >> verticalSplash;
    readPool(in, images);
    readPool(in, icons);
    readPool(in, controlImages);
    readPool(in, skinImages);

    in.readStartTag(TAG_map);
    // Only the mappings are cleared here; skin sets, templates and defaults below merge into what
    // the theme already holds, and an existing default keeps its value over the streamed one.
    skinImageMappings.clear();
    const std::uint32_t mappingCount = in.readCount(MappingBytes);
    for (std::uint32_t i = 0; i < mappingCount; ++i) {
        SkinPropertyKey key;
        in >> key;
        in >> skinImageMappings[key]; // adds to the ids of a key read before
    }
    in.readEndTag(TAG_map);

    const std::uint32_t setCount = in.readCount(SkinSetBytes);
    for (std::uint32_t i = 0; i < setCount; ++i) {
        // Made with NoItemType; the stream sets the real itemType, which then picks the slot.
        auto set = QSharedPointer<InterfaceSkinSet>::create(Interface::NoItemType);
        in >> *set;
        skinSets[set->itemType] = set; // a type read twice keeps the later set
    }

    const std::uint32_t templateCount = in.readCount(TemplateBytes);
    for (std::uint32_t i = 0; i < templateCount; ++i) {
        std::uint32_t type = 0;
        QString skinName;
        in >> type >> skinName;
        // A later entry for a type replaces an earlier one.
        templateSkins[themedItemType(type)] = skinName;
    }

    const std::uint32_t typeCount = in.readCount(DefaultsBytes);
    for (std::uint32_t i = 0; i < typeCount; ++i) {
        std::uint32_t type = 0;
        in >> type;
        // A type listed twice merges its values into one map.
        PropertyValues &values = defaultItemProperties[themedItemType(type)];
        const std::uint32_t valueCount = in.readCount(DefaultValueBytes);
        for (std::uint32_t j = 0; j < valueCount; ++j) {
            QString key;
            QVariant value;
            in >> key >> value;
            values.emplace(key, value); // a key listed twice keeps the first value
        }
    }
}

// ---------------------------------------------------------------------------------------
// Decoded images

namespace Interface {

namespace {

// Nothing is cached; each call decodes the stored bytes again, and a missing id or unreadable
// bytes leave the pixmap null.
QPixmap pixmapOf(const InterfaceTheme::ImagePool &pool, std::uint32_t id)
{
    QPixmap pixmap;
    const auto found = pool.find(id);
    if (found != pool.end())
        pixmap.loadFromData(found->second->data);
    return pixmap;
}

} // namespace

QImage getThemeSplash(const InterfaceTheme &theme, Qt::Orientation orientation)
{
    const SharedImageData &splash =
        orientation == Qt::Horizontal ? theme.horizontalSplash : theme.verticalSplash;
    return QImage::fromData(splash->data);
}

void setThemeSplash(InterfaceTheme &theme, Qt::Orientation orientation, const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The buffer writes the PNG bytes straight into bytes; setSplash then stores them with a fresh
    // digest.
    image.save(&buffer, "PNG");
    buffer.close();
    theme.setSplash(orientation, bytes);
}

QPixmap getThemeImage(const InterfaceTheme &theme, std::uint32_t id)
{
    return pixmapOf(theme.images, id);
}

QPixmap getThemeIcon(const InterfaceTheme &theme, std::uint32_t id)
{
    const QPixmap pixmap = pixmapOf(theme.icons, id);
    if (pixmap.isNull())
        return pixmap;
    // Stretched to exactly 24 by 24 without smoothing; a 48 by 32 icon loses its aspect ratio. A
    // null pixmap is returned unscaled.
    return pixmap.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QPixmap getThemeControlImage(const InterfaceTheme &theme, std::uint32_t id)
{
    return pixmapOf(theme.controlImages, id);
}

QPixmap getThemeSkinImage(const InterfaceTheme &theme, std::uint32_t id)
{
    return pixmapOf(theme.skinImages, id);
}

} // namespace Interface
