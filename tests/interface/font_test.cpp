/*
 * Tests InterfaceFont: its defaults, its binary layout, and round trips in binary and text form.
 * It also tests that fonts saved before version 120, which carry no role, load with the main font
 * role. Finally, it tests the helpers that accept only plain file names and build paths inside the
 * project's interfacefonts folder.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../frelm_core/byte_compare.h"
#include "interface/interface_font.h"
#include "interface_test_support.h"

using namespace InterfaceTest;

namespace {

// Every field is set away from its default, so the stream test shows each one in place.
InterfaceFont sampleFont()
{
    InterfaceFont font;
    font.name = QStringLiteral("F");
    font.number = 3;
    font.fontType = Interface::FontRole2;
    font.resourceId = QUuid(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
    font.path = QStringLiteral("/w/interfacefonts/a.ttf");
    return font;
}

TEST(InterfaceFont, DefaultsAndStreamForm)
{
    const InterfaceFont empty;
    EXPECT_EQ(0u, empty.number);
    EXPECT_EQ(Interface::MainFont, empty.fontType);
    EXPECT_TRUE(empty.resourceId.isNull());
    EXPECT_EQ(295u, empty.getInstanceTag());
    EXPECT_EQ(QStringLiteral("interfacefonts"), InterfaceFont::workingFolderName);

    // The fixed fields are spelled out in hex, and the path is written by the same stream, so its
    // string form need not be spelled out.
    EXPECT_TRUE(sameBytes(
        hexBytes("00000002 0046"                     // name
                 "00000003"                          // number
                 "02"                                // role
                 "00112233445566778899AABBCCDDEEFF") // file key
            + binaryBytes([](OutStream &out) { out << QStringLiteral("/w/interfacefonts/a.ttf"); }),
        ModelTest::savedBytes(sampleFont())));
}

TEST(InterfaceFont, RoundTripInBothFormsAndTheRoleGate)
{
    const InterfaceFont original = sampleFont();
    expectRoundTripsInBothForms(original);

    // Before 120 a font had no role.
    const QByteArray old = binaryBytes([&](OutStream &out) {
        // The same fields as the current form, but without the role between number and file key.
        out << original.name << original.number << original.resourceId << original.path;
    });
    InterfaceFont loaded;
    // Read as version 119, the role is not read, so it keeps MainFont while the key and path still
    // line up.
    ModelTest::loadBytes(loaded, old, 119);
    EXPECT_EQ(Interface::MainFont, loaded.fontType);
    EXPECT_EQ(original.resourceId, loaded.resourceId);
    EXPECT_EQ(original.path, loaded.path);
}

TEST(InterfaceFont, FileNamesStayInTheFontFolder)
{
    struct Case
    {
        const char *name;
        const char *plain; // empty: refused
    };
    // Names are kept whole, including spaces and a leading "..", while ".", "..", empty names,
    // slashes, backslashes and drive colons are refused.
    const std::vector<Case> cases = {
        {"font.ttf", "font.ttf"},
        {"My Font (bold).otf", "My Font (bold).otf"},
        {"..font", "..font"},
        {"", ""},
        {".", ""},
        {"..", ""},
        {"../font.ttf", ""},
        {"a/b.ttf", ""},
        {"/etc/passwd", ""},
        {"..\\..\\x.ttf", ""},
        {"C:font.ttf", ""},
        {"C:\\fonts\\x.ttf", ""},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(QLatin1String(c.plain), InterfaceFont::plainFileName(name)) << c.name;
        // An accepted name is joined under the folder's interfacefonts subfolder, and a refused
        // one gives an empty path.
        const QString path = InterfaceFont::fontFilePath(QStringLiteral("/work/p"), name);
        if (*c.plain)
            EXPECT_EQ(QStringLiteral("/work/p/interfacefonts/") + name, path) << c.name;
        else
            EXPECT_TRUE(path.isEmpty()) << c.name;
    }
    // A name holding a NUL character is refused.
    EXPECT_TRUE(InterfaceFont::plainFileName(QStringLiteral("a") + QChar(0) + "b").isEmpty());
    // An empty project folder gives an empty path even for a plain name.
    EXPECT_TRUE(InterfaceFont::fontFilePath(QString(), QStringLiteral("f.ttf")).isEmpty());

    // The file name of a stored path is its last part, when that is plain.
    struct PathCase
    {
        const char *path;
        const char *fileName;
    };
    // The stored path is split on both / and \, and its last part is returned, or empty when that
    // part is empty or "..".
    for (const PathCase &c :
         {PathCase{"/w/interfacefonts/a.ttf", "a.ttf"}, PathCase{"C:\\w\\fonts\\b.ttf", "b.ttf"},
          PathCase{"c.ttf", "c.ttf"}, PathCase{"/w/interfacefonts/..", ""},
          PathCase{"/w/interfacefonts/", ""}, PathCase{"", ""}}) {
        InterfaceFont font;
        font.path = QString::fromLatin1(c.path);
        EXPECT_EQ(QLatin1String(c.fileName), font.getFileName()) << c.path;
    }
}

} // namespace
