#include "interface/interface_font.h"

#include <algorithm>

#include "frelm_core/stream.h"

const QString InterfaceFont::workingFolderName = QStringLiteral("interfacefonts");

void InterfaceFont::load(InStream &in)
{
    in >> name >> number;
    // Font roles came with version 120; older fonts are main fonts.
    if (in.version >= 120) {
        std::uint8_t role = 0;
        in >> role;
        fontType = static_cast<Interface::FontType>(role);
    }
    in >> resourceId >> path;
}

void InterfaceFont::save(OutStream &out) const
{
    out << name << number << static_cast<std::uint8_t>(fontType) << resourceId << path;
}

Archive::ObjectBase *InterfaceFont::clone() const
{
    return new InterfaceFont(*this);
}

QString InterfaceFont::plainFileName(const QString &fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return QString();
    // A separator of either kind, a drive prefix or a NUL could take the name elsewhere.
    for (const QChar c : fileName) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.unicode() == 0)
            return QString();
    }
    return fileName;
}

QString InterfaceFont::fontFilePath(const QString &workingFolder, const QString &fileName)
{
    const QString plain = plainFileName(fileName);
    if (workingFolder.isEmpty() || plain.isEmpty())
        return QString();
    return workingFolder + QLatin1Char('/') + workingFolderName + QLatin1Char('/') + plain;
}

QString InterfaceFont::getFileName() const
{
    // A project written on another system may use either separator.
    const int last =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return plainFileName(path.mid(last + 1));
}

void InterfaceFont::setFontResource(const QUuid &key, const QString &filePath)
{
    resourceId = key;
    path = filePath;
}
