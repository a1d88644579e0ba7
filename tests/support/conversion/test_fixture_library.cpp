/*
 * Builds a throwaway fixture library on disk and loads it. The constructor lays out system, user
 * and downloads folders under one temporary root. It writes the manufacturers list, a functions
 * list made from the given names and each definition file into the system folder. It then loads a
 * FixtureLibrary from them and keeps its messages. An OnlineFixtureLibrary over the same folders
 * passes each file it downloads straight to that library, and installIn hands both objects to a
 * conversion context as raw pointers.
 */
#include "support/conversion/test_fixture_library.h"

#include "fixture_library/fixture_library.h"
#include "fixture_library/online_fixture_library.h"
#include "frelm_core/concatenating_message_handler.h"
#include "migration_app/conversion_context.h"
#include "model/fixtures/function.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace TestSupport {

namespace {

// Makes the parent folder first. A failed open or write records a non-fatal gtest failure instead
// of throwing, so the test goes on and is reported failed at the end.
void writeText(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

} // namespace

QStringList TestFixtureLibrary::staticFunctionNames()
{
    QStringList names;
    for (const StaticFuncDef &definition : staticFuncDefs)
        names << definition.name;
    return names;
}

QStringList TestFixtureLibrary::standardFunctionNames()
{
    // "Custom Fn" comes after the 28 static names, so it is always last.
    return staticFunctionNames() << QStringLiteral("Custom Fn");
}

TestFixtureLibrary::Definition TestFixtureLibrary::definition(const QString &name, int modelId,
                                                              int modeId,
                                                              const QString &fixtureClass,
                                                              const QString &extraLines)
{
    // extraLines follow the range line, so added parameters come after Intensity.
    const QString text = QStringLiteral("fixture = %1\n"
                                        "manuid = 0\n"
                                        "modelid = %2\n"
                                        "modeid = %3\n"
                                        "class = %4\n"
                                        "patchgroup = intensity\n"
                                        "parameter = Intensity\n"
                                        "type = htp8bit\n"
                                        "range = 0, 255, %\n")
                             .arg(name)
                             .arg(modelId)
                             .arg(modeId)
                             .arg(fixtureClass)
                         + extraLines;
    // The path comes from the model and mode ids only, for example model 2, mode 0 gives
    // "generic/2_0.txt". Two definitions with the same ids therefore write the same file, and the
    // later one wins.
    return {QStringLiteral("generic/%1_%2.txt").arg(modelId).arg(modeId), text};
}

std::vector<TestFixtureLibrary::Definition> TestFixtureLibrary::standardDefinitions()
{
    // The mixer's three extra parameters are LTP with ranges running from 255 down to 0.
    return {definition(QStringLiteral("Test Dimmer"), 1, 0),
            definition(QStringLiteral("Test Mixer"), 2, 0, QStringLiteral("led"),
                       QStringLiteral("parameter = Cyan\n"
                                      "type = ltp8bit\n"
                                      "range = 255, 0, Red, %\n"
                                      "parameter = Magenta\n"
                                      "type = ltp8bit\n"
                                      "range = 255, 0, Green, %\n"
                                      "parameter = Yellow\n"
                                      "type = ltp8bit\n"
                                      "range = 255, 0, Blue, %\n")),
            definition(QStringLiteral("DALI Ballast"), 13, 0, QStringLiteral("dali"))};
}

TestFixtureLibrary::TestFixtureLibrary(const QStringList &functionNames,
                                       const std::vector<Definition> &definitions,
                                       const QString &onlineAddress)
{
    // All three folders sit under m_root, so they go away with this object.
    const QString system = m_root.path() + QStringLiteral("/system");
    const QString user = m_root.path() + QStringLiteral("/user");
    const QString downloads = m_root.path() + QStringLiteral("/downloads");
    writeText(system + QStringLiteral("/fixtures/manufacturers.txt"),
              QStringLiteral("Generic = 0\nCustom = 100\nTemplate = 800\n"));
    QString functions;
    for (const QString &name : functionNames)
        functions += name + QStringLiteral(" = l\n");
    writeText(system + QStringLiteral("/fixtures/functions.txt"), functions);
    for (const Definition &definition : definitions)
        writeText(system + QStringLiteral("/fixtures/") + definition.relativePath, definition.text);

    m_library = std::make_unique<FixtureLibrary>(system, user, downloads);
    ConcatenatingMessageHandler messages;
    m_library->load(&messages);
    // The messages from loading are kept so a test can check that its definitions loaded without
    // complaint.
    loadMessages = messages;
    // Without an address a request it might send cannot reach anything, and without an index
    // it finds no fixture type to ask for.
    m_online = std::make_unique<OnlineFixtureLibrary>(onlineAddress, system, user, downloads);
    // Directly, as the tool connects it: a file stored during a conversion's wait is in the
    // library when the wait ends.
    FixtureLibrary *library = m_library.get();
    // The lambda holds a raw pointer to the library. m_online is declared after m_library, so it
    // is destroyed first, and its connection never outlives the library.
    QObject::connect(
        m_online.get(), &OnlineFixtureLibrary::newFixtureDownloaded, m_online.get(),
        [library](const QString &path) { library->updateOnlineLibrary(path); },
        Qt::DirectConnection);
}

TestFixtureLibrary::~TestFixtureLibrary() = default;

void TestFixtureLibrary::installIn(ConversionContext &context)
{
    // The context only borrows these pointers; it must not use them after this object is
    // destroyed.
    context.fixtureLibrary = m_library.get();
    context.onlineFixtureLibrary = m_online.get();
}

} // namespace TestSupport
