#pragma once

// A fixture library of its own for one conversion in a test: a system library folder in a
// temporary folder with a manufacturers list, a functions list and the definition files the
// test names, loaded into a library object, and an online library client. Without an
// address the client has no index (it finds no fixture type, so it sends no request for one
// and never waits); with the address of the test's loopback server it fetches that server's
// index, and a fixture file it downloads joins the library as the tool has it join the
// process-wide one. Handed to a conversion through its context, in place of the process-wide
// libraries.
//
//     TestSupport::ConversionRun run;           // brings the standard library
//     run.useFixtureLibrary(std::make_unique<TestSupport::TestFixtureLibrary>(
//         TestSupport::TestFixtureLibrary::staticFunctionNames().filter(...), definitions));

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class ConversionContext;
class FixtureLibrary;
class OnlineFixtureLibrary;

namespace TestSupport {

class TestFixtureLibrary
{
public:
    // One definition file below the system library's "fixtures" folder.
    struct Definition
    {
        QString relativePath; // "generic/dimmer.txt"
        QString text;
    };

    // The 28 built-in function names, in the order of their version-2 ids' table.
    static QStringList staticFunctionNames();
    // The built-in functions and "Custom Fn".
    static QStringList standardFunctionNames();
    // A dimmer (manufacturer 0, model 1, mode 0) of one channel, a colour mixer (0, 2, 0) of
    // four and the DALI ballast (0, 13, 0) of one, each of one element on one intensity patch
    // point.
    static std::vector<Definition> standardDefinitions();
    // A definition of one element with one 8-bit intensity parameter on one channel, of
    // manufacturer 0, unless more lines are given (they follow the first parameter).
    static Definition definition(const QString &name, int modelId, int modeId,
                                 const QString &fixtureClass = QStringLiteral("conventional"),
                                 const QString &extraLines = QString());

    TestFixtureLibrary() : TestFixtureLibrary(standardFunctionNames(), standardDefinitions()) {}
    // Functions are listed with the control kind.
    TestFixtureLibrary(const QStringList &functionNames, const std::vector<Definition> &definitions,
                       const QString &onlineAddress = QString());
    ~TestFixtureLibrary();
    TestFixtureLibrary(const TestFixtureLibrary &) = delete;
    TestFixtureLibrary &operator=(const TestFixtureLibrary &) = delete;

    FixtureLibrary &library() { return *m_library; }
    OnlineFixtureLibrary &online() { return *m_online; }
    // The problems the library met while loading (a test's definitions should give none).
    QStringList loadMessages;

    // Makes the context ask these libraries.
    void installIn(ConversionContext &context);

private:
    QTemporaryDir m_root;
    std::unique_ptr<FixtureLibrary> m_library;
    std::unique_ptr<OnlineFixtureLibrary> m_online;
};

} // namespace TestSupport
