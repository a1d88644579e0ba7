#pragma once

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// Points the settings store and the standard folders of this test process at a private
// temporary folder, so that no test reads or writes the user's own settings or files.
// The folder lives as long as the process; later calls return the same folder.
inline QString isolateUserFolders()
{
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/frelm_user_XXXXXX"));
    static const QString path = [] {
        const QString path = root.path();
        qputenv("HOME", path.toUtf8());
        qputenv("XDG_CONFIG_HOME", (path + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (path + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CACHE_HOME", (path + QStringLiteral("/cache")).toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           path + QStringLiteral("/settings"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           path + QStringLiteral("/settings"));
        return path;
    }();
    return path;
}
