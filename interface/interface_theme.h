#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "frelm_core/object_base.h"
#include "frelm_core/smart_ptr.h"
#include "frelm_core/tag_registry.h"
#include "interface/interface_skin.h"
#include "interface/interface_types.h"

class InStream;
class OutStream;

// One encoded image (PNG, SVG or any format the toolkit reads) with its MD5 digest, by
// which themes find images they already hold.
class ImageData
{
public:
    static std::uint32_t _getClassTag() { return 158; }
    std::uint32_t getInstanceTag() const { return _getClassTag(); }

    // Takes the bytes and their digest.
    void setData(const QByteArray &bytes);
    // Takes the whole content of a file; a file that cannot be read empties the record.
    void setPath(const QString &path);

    // A stream without a digest gets one computed from the bytes.
    void load(InStream &in);
    void save(OutStream &out) const;

    QByteArray data;
    QByteArray md5;               // empty while no bytes were ever set
    std::int32_t orientation = 0; // an Interface::Orientation; set for the images pool
};

// A shared handle to an image record: copies of the handle share the record, which goes
// with its last handle. A default handle holds a new empty record, never none.
class SharedImageData
{
public:
    SharedImageData();

    static std::uint32_t _getClassTag() { return 159; }
    std::uint32_t getInstanceTag() const { return _getClassTag(); }

    ImageData *operator->() const { return m_record.get(); }
    ImageData &operator*() const { return *m_record; }
    ImageData *get() const { return m_record.get(); }
    // Whether another handle holds the same record.
    bool isShared() const;

    // A handle to a new record with the same bytes, digest and orientation.
    SharedImageData copy() const;

    // Start tag 158, the record, end tag 158, read into or written from this handle's
    // record.
    void load(InStream &in);
    void save(OutStream &out) const;

    using Pool = std::map<std::uint32_t, SharedImageData>;
    // Stores the handle (sharing its record) under the lowest id from 0 to 199 that the
    // pool does not use, and answers it; 0xFFFFFFFF, storing nothing, when all are used.
    static std::uint32_t addDataToMap(const SharedImageData &image, Pool &pool);

private:
    std::shared_ptr<ImageData> m_record;
};

// The look of a touch-panel interface: splash images, four pools of images, the skins of
// every themed item type with a template skin per type, default values of item properties
// and the ties between skin images and skin properties.
//
// Copies share their image records (an edit never copies image bytes) but own their skins.
// A theme that changes one of its image records while another theme shares it first takes
// a record of its own, so that an edit of the store's copy never reaches the committed
// theme.
class InterfaceTheme : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(160)

public:
    static constexpr std::uint32_t ArrayId = 27;
    static constexpr std::uint32_t NoImage = 0xFFFFFFFFu;

    using ImagePool = SharedImageData::Pool;
    using SkinSetMap = std::map<Interface::ThemedItemType, QSharedPointer<InterfaceSkinSet>>;
    using PropertyValues = std::map<QString, QVariant>;

    InterfaceTheme() = default;
    InterfaceTheme(const InterfaceTheme &other);
    InterfaceTheme &operator=(const InterfaceTheme &) = delete;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // Qt::Horizontal sets the horizontal splash, any other value the vertical one.
    void setSplash(Qt::Orientation orientation, const QByteArray &bytes);

    // The pools. "Add" always makes a new entry; "find or add" answers the first entry with
    // the same digest (added false) or makes one (added true); the file forms answer
    // NoImage, leaving added alone, when the file cannot be read. Every add answers NoImage
    // when the pool is full.
    std::uint32_t addImage(const QByteArray &bytes, Interface::Orientation orientation);
    std::uint32_t findOrAddImage(const QByteArray &bytes, bool &added);
    std::uint32_t findOrAddImageFromFile(const QString &path, bool &added);
    std::uint32_t findImageFromFile(const QString &path) const;
    bool containsImage(const QString &path) const;
    void removeImage(std::uint32_t id);
    Interface::Orientation getImageOrientation(std::uint32_t id) const;
    void setImageOrientation(std::uint32_t id, Interface::Orientation orientation);

    std::uint32_t addIcon(const QByteArray &bytes);
    std::uint32_t findOrAddIcon(const QByteArray &bytes, bool &added);
    std::uint32_t findOrAddIconFromFile(const QString &path, bool &added);
    std::uint32_t findIconFromFile(const QString &path) const;
    bool containsIcon(const QString &path) const;
    void removeIcon(std::uint32_t id);

    std::uint32_t addControlImage(const QByteArray &bytes);
    std::uint32_t findOrAddControlImage(const QByteArray &bytes, bool &added);
    std::uint32_t findOrAddControlImageFromFile(const QString &path, bool &added);
    std::uint32_t findControlImageFromFile(const QString &path) const;
    void removeControlImage(std::uint32_t id);

    std::uint32_t addSkinImage(const QByteArray &bytes);
    std::uint32_t findOrAddSkinImage(const QByteArray &bytes, bool &added);
    std::uint32_t findOrAddSkinImageFromFile(const QString &path, bool &added);
    std::uint32_t findSkinImageFromFile(const QString &path) const;
    void removeSkinImage(std::uint32_t id);

    void addSkinImageMapping(const SkinPropertyKey &key, std::uint32_t skinImageId);
    // A key whose last id goes is removed.
    void removeSkinImageMapping(const SkinPropertyKey &key, std::uint32_t skinImageId);

    const InterfaceSkinSet *getItemSkinSet(Interface::ThemedItemType type) const;
    InterfaceSkinSet *modItemSkinSet(Interface::ThemedItemType type);
    const InterfaceSkin *getItemSkin(Interface::ThemedItemType type, const QString &name) const;
    InterfaceSkin *modItemSkin(Interface::ThemedItemType type, const QString &name);
    // A new skin with one property per entry of the type's built-in table, each taken from
    // the template skin where it has that key, else from the table. False, changing
    // nothing, when the type already has a skin of that name.
    bool addSkin(Interface::ThemedItemType type, const QString &name);
    // Takes the skin over unless its type already has a skin of its name (false; the
    // pointer keeps the skin).
    bool addSkin(smart_ptr<InterfaceSkin> &skin);
    void removeSkin(Interface::ThemedItemType type, const QString &name);
    // Null when the type has no template, or the template names no skin of the type.
    const InterfaceSkin *getItemTemplateSkin(Interface::ThemedItemType type) const;
    void setItemTemplateSkin(Interface::ThemedItemType type, const QString &name);
    void clearItemTemplateSkin(Interface::ThemedItemType type);

    // An invalid QVariant (the absence of a default) when the type or key has none.
    const QVariant &getDefaultItemProperty(Interface::ThemedItemType type,
                                           const QString &key) const;
    void setDefaultItemProperty(Interface::ThemedItemType type, const QString &key,
                                const QVariant &value);

    QString name;
    SharedImageData horizontalSplash;
    SharedImageData verticalSplash;
    ImagePool images; // with an orientation each
    ImagePool icons;
    ImagePool controlImages;
    ImagePool skinImages;
    std::map<SkinPropertyKey, std::set<std::uint32_t>> skinImageMappings;
    SkinSetMap skinSets;
    std::map<Interface::ThemedItemType, QString> templateSkins;
    std::map<Interface::ThemedItemType, PropertyValues> defaultItemProperties;

private:
    // The handle's record, made the theme's own first when another handle shares it.
    static ImageData *ownRecord(SharedImageData &handle);

    static std::uint32_t addInternal(ImagePool &pool, const QByteArray &bytes,
                                     std::int32_t orientation);
    static std::uint32_t findOrAddInternal(ImagePool &pool, const QByteArray &bytes, bool &added);
    static std::uint32_t findOrAddFromFileInternal(ImagePool &pool, const QString &path,
                                                   bool &added);
    static std::uint32_t findInternal(const ImagePool &pool, const QByteArray &bytes);
    static std::uint32_t findFromFileInternal(const ImagePool &pool, const QString &path);
    static bool containsInternal(const ImagePool &pool, const QByteArray &bytes);
    static bool containsFromFileInternal(const ImagePool &pool, const QString &path);
};

namespace Interface {

// The splash decoded (the format found from the bytes); null when there is none or the
// bytes are not an image.
QImage getThemeSplash(const InterfaceTheme &theme, Qt::Orientation orientation);
// Stores the image as PNG.
void setThemeSplash(InterfaceTheme &theme, Qt::Orientation orientation, const QImage &image);
// Decoded pool entries; null when there is no such entry or it is not an image. Icons are
// scaled to 24 by 24.
QPixmap getThemeImage(const InterfaceTheme &theme, std::uint32_t id);
QPixmap getThemeIcon(const InterfaceTheme &theme, std::uint32_t id);
QPixmap getThemeControlImage(const InterfaceTheme &theme, std::uint32_t id);
QPixmap getThemeSkinImage(const InterfaceTheme &theme, std::uint32_t id);

} // namespace Interface
