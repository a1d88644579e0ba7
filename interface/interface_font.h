#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "interface/interface_types.h"
#include "model/resource_references.h"

class InStream;
class OutStream;

// A font file that a configuration uses for one of its font roles. The file lives in the
// font folder of the project's working folder and is known to the project's resource
// registry by its key.
class InterfaceFont : public Archive::ObjectBase, public Quorvel::FontResourceHolder
{
    STREAM_CLASS_TAG(295)

public:
    static constexpr std::uint32_t ArrayId = 39;
    // The folder of the working folder that holds the font files.
    static const QString workingFolderName;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // The name itself when it is a plain file name; empty for a name that could reach
    // outside the font folder (a separator, ".", "..", a drive or root prefix) or an empty
    // one.
    static QString plainFileName(const QString &fileName);
    // workingFolder + "/" + workingFolderName + "/" + the file name; empty when the file
    // name is not plain or there is no working folder.
    static QString fontFilePath(const QString &workingFolder, const QString &fileName);
    // The last part of path when it is a plain file name, else empty; what a font file
    // written from this font into a font folder may be called.
    QString getFileName() const;

    // What the project's resource walks read and rewrite.
    std::uint32_t getFontNumber() const override { return number; }
    QUuid getFontResourceKey() const override { return resourceId; }
    QString getFontResourcePath() const override { return path; }
    void setFontResource(const QUuid &key, const QString &filePath) override;

    QString name;
    // 1 to 159 for fonts that the import numbers; 0xFFFFFFFF when all were in use.
    std::uint32_t number = 0;
    Interface::FontType fontType = Interface::MainFont;
    QUuid resourceId; // key of the file in the project resource registry
    QString path;     // working folder + "/" + workingFolderName + "/" + file name
};
