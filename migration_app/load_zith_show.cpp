/*
 * Opens a version-1 project for conversion, either straight from its path or from a bundle that is
 * first expanded into a temporary folder. The path's suffix decides whether it is a bundle and
 * which project suffix to look for inside it. A bundle the legacy bundler recognises is unbundled
 * by it; any other bundle is read as a tar.gz archive, and its first confined entry with the
 * project suffix becomes the project. A fresh legacy show is then created and loaded with a magic
 * number chosen by extension, and the context is pointed at it. destroyZithShow undoes this.
 */
#include "migration_app/conversion_driver.h"

#include "frelm_core/file_archive.h"
#include "frelm_core/hardware.h"
#include "frelm_core/logging.h"
#include "legacy_show/show/bundle.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/vendor.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// The hardware type the version-1 show is created for.
constexpr HardwareType kShowHardwareType = HardwareType(9);

// Log lines are UTF-8 (the window decodes them so), and so is every path put into one.
QByteArray logText(const QString &text)
{
    return text.toUtf8();
}

} // namespace

// True only for the three bundle suffixes. The suffix is the text after the last dot, and the
// comparison is case-sensitive.
bool ConversionDriver::isBundlePath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix == QLatin1String(KAVREL_BUNDLE_EXTENSION)
           || suffix == QLatin1String(JORUND_BUNDLE_EXTENSION)
           || suffix == QLatin1String(XELIA_BUNDLE_EXTENSION);
}

// Maps each bundle suffix to its project suffix. Any other path gives an empty string;
// loadZithShow calls this only after isBundlePath has accepted the path.
QString ConversionDriver::projectExtensionForBundlePath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String(KAVREL_BUNDLE_EXTENSION))
        return QStringLiteral(KAVREL_PROJECT_EXTENSION);
    if (suffix == QLatin1String(JORUND_BUNDLE_EXTENSION))
        return QStringLiteral(JORUND_PROJECT_EXTENSION);
    if (suffix == QLatin1String(XELIA_BUNDLE_EXTENSION))
        return QStringLiteral(XELIA_PROJECT_EXTENSION);
    return QString();
}

// An extension outside the three known ones gives 0, and that 0 is passed on to loadShow
// unchanged.
std::uint32_t ConversionDriver::zithMagicForExtension(const QString &extension)
{
    if (extension == QLatin1String(KAVREL_PROJECT_EXTENSION))
        return 0x8484;
    if (extension == QLatin1String(JORUND_PROJECT_EXTENSION))
        return 0x9393;
    if (extension == QLatin1String(XELIA_PROJECT_EXTENSION))
        return 0x7575;
    return 0;
}

// Returns true only when the legacy core reports Loaded. Each failure is logged once and returns
// false.
bool ConversionDriver::loadZithShow(const QString &path, ProgressHandler &progress)
{
    Logging::_gLog(LogLevel::Info, "Loading the input project");
    QString projectPath;

    if (!isBundlePath(path)) {
        projectPath = path;
    } else {
        // QTemporaryDir deletes its folder when it is destroyed. Every early return below
        // therefore removes a partly expanded bundle; auto-removal is switched off only once
        // expansion has succeeded.
        QTemporaryDir folder;
        if (!folder.isValid()) {
            Logging::_gLog(LogLevel::Error,
                           "Failed to create a temporary folder to open the bundle");
            return false;
        }
        // A placeholder. The bundler branch replaces it with the full project path, and the
        // archive branch appends the chosen entry to it.
        projectPath = folder.path() + QLatin1Char('/');
        const QByteArray bundleText = logText(path);
        const QString projectExtension = projectExtensionForBundlePath(path);

        // Two bundle formats share the same suffixes. The legacy bundler checks the file itself,
        // and anything it rejects is treated as a compressed tar archive.
        if (Zith::FileBundler::isBundle(path)) {
            try {
                Zith::FileBundler bundler;
                // unbundle reports failure by throwing std::runtime_error, which is turned into a
                // logged false below.
                bundler.unbundle(path, folder.path(), progress, nullptr);
            } catch (const std::runtime_error &error) {
                Logging::_gLog(LogLevel::Error, "Failed to expand the bundle (%s)", error.what());
                return false;
            }
            // The bundle holds a project file named like the bundle.
            projectPath = folder.path() + QLatin1Char('/') + QFileInfo(path).completeBaseName()
                          + QLatin1Char('.') + projectExtension;
        } else {
            QStringList names;
            // The entry names are listed before anything is extracted, so a bundle that holds no
            // usable project fails without writing into the folder.
            if (!FileArchive::listContents(path, names)) {
                Logging::_gLog(LogLevel::Error,
                               "Failed to list the contents inside the archive bundle (%s)",
                               bundleText.constData());
                return false;
            }
            QString entry;
            // The first match wins. For example, with the names "media/a.png", "../x.<ext>" and
            // "show.<ext>", the second name fails confinement and the third is chosen.
            for (const QString &name : qAsConst(names)) {
                // Only an entry that extracts inside the folder can be the project.
                if (QFileInfo(name).suffix() == projectExtension
                    && FileArchive::isConfinedEntryName(name)) {
                    entry = name;
                    break;
                }
            }
            if (entry.isEmpty()) {
                Logging::_gLog(LogLevel::Error,
                               "Failed to find the archive file inside the bundle (%s)",
                               bundleText.constData());
                return false;
            }
            // The entry name is relative to the archive root, so the project ends up at
            // folder/entry once extraction has run.
            projectPath += entry;

            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                Logging::_gLog(LogLevel::Error, "Failed to open the bundle (%s)",
                               bundleText.constData());
                return false;
            }
            FileArchive archive;
            // The archive reads from the already opened QFile. For that reason the file is closed
            // on each failure path after this point.
            if (!archive.open(FileArchive::Read, file, FileArchive::TarGz)) {
                Logging::_gLog(LogLevel::Error, "Failed to open the archive bundle (%s)",
                               bundleText.constData());
                file.close();
                return false;
            }
            // Every entry is extracted into the folder, not only the project, because the project
            // can refer to files beside it.
            if (!archive.readContents(folder.path())) {
                Logging::_gLog(LogLevel::Error,
                               "Failed to read the contents of the archive bundle (%s)",
                               bundleText.constData());
                archive.close();
                file.close();
                return false;
            }
            archive.close();
        }
        // The driver deletes the folder after the conversion.
        folder.setAutoRemove(false);
        // The folder path is the context's record of where the expanded bundle lies.
        m_context.bundleFolderPath = folder.path();
    }

    // A show left over from a conversion that did not end normally would make creation fatal.
    destroyZithShow();
    // createShow runs before loadShow so that the load has a show built for the given hardware
    // type to fill.
    Zith::LxCore::createShow(kShowHardwareType);

    // The suffix is lower-cased before the lookup, while the bundle checks above compare it as it
    // stands.
    const std::uint32_t magic = zithMagicForExtension(QFileInfo(projectPath).suffix().toLower());
    const Zith::LoadResult result =
        Zith::LxCore::loadShow(projectPath.toUtf8().toStdString(), magic, progress, false);
    // The loader's own message is preferred. Only when that message is empty is the numeric result
    // code logged instead.
    if (result.code != Zith::LoadResult::Loaded) {
        if (!result.message.empty())
            Logging::_gLog(LogLevel::Error, "Failed to load the input project, error = %s",
                           result.message.c_str());
        else
            Logging::_gLog(LogLevel::Error, "Failed to load the input project, result = %u",
                           unsigned(result.code));
        return false;
    }
    // The loaded show is reached through the global _gpShow, and the context keeps a copy of that
    // pointer.
    m_context.show = _gpShow;
    return true;
}

// The context's pointer is cleared first, so it never outlives the show. When no show exists, the
// call only clears that pointer.
void ConversionDriver::destroyZithShow()
{
    m_context.show = nullptr;
    if (_gpShow)
        Zith::LxCore::destroyShow(true);
}
