#include "migration_app/show_converter_app.h"

#include "frelm_core/logging.h"

bool ShowConverterApp::createQuorvelShow()
{
    Logging::_gLog(LogLevel::Info, "Creating the output project");
    // The version-2 project store is not part of the program yet: there is no output
    // database to create, and the conversion runs on the version-1 side only.
    return true;
}

void ShowConverterApp::closeQuorvelShow()
{
    // Nothing is open while there is no output database.
}

void ShowConverterApp::embedResourcesAndCommit()
{
    // Nothing to embed or commit while there is no output database.
}

bool ShowConverterApp::saveProject(const QString &path)
{
    return saveQuorvelShow(path);
}

bool ShowConverterApp::saveQuorvelShow(const QString &path)
{
    Logging::_gLog(LogLevel::Info, "Saving the output project");
    // Without the project package nothing can be written; a save that writes nothing is a
    // failed save.
    Logging::_gLog(LogLevel::Error, "Failed to save the output project (%s)",
                   QStringLiteral("the project package cannot be written yet: %1").arg(path).toUtf8().constData());
    return false;
}
