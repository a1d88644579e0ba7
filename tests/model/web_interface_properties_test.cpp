/*
 * Checks the web access settings of a project: the two password-hash forms built from SHA-256 and
 * two fixed salts, the name-keyed user table with its add, look-up, swap and remove rules, the
 * binary layout with its binary, text and clone round trips, and how archive versions from 7 to
 * 146 are read. Each user is a name, a digest and an attribute byte. The table iterates in
 * case-sensitive name order, and that order fixes both the saved order and which users survive the
 * 255-user cut. Version loads go through loadBytes, so each case must use up its bytes exactly.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <functional>
#include <memory>
#include <string>

#include "frelm_core/logging.h"
#include "frelm_core/tag_registry.h"
#include "model/web/web_interface_properties.h"

#include "../frelm_core/byte_compare.h"
#include "model_test_support.h"
#include "support/v1_captured_log.h"

using namespace ModelTest;

namespace {

// The two salts of the project format; a peer checks passwords against digests made with
// exactly these bytes.
const QByteArray firstSalt = hexBytes("d545644b999eeec94ec92aea4ac8b7");
const QByteArray secondSalt = hexBytes("d4ce3107f16e802f1b2ccc2967934c");

// Hashes through Qt directly, so the expectations do not depend on hashPassword itself.
QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

TEST(HashPassword, FirstFormIsSaltPasswordSalt)
{
    // Covers plain ASCII, non-ASCII text (hashed through its UTF-8 bytes) and the null string.
    for (const QString &password :
         {QStringLiteral("secret"), QStringLiteral("pässwörd €"), QString()}) {
        const QByteArray digest = Quorvel::hashPassword(password);
        // A SHA-256 digest is 32 bytes whatever the input length.
        EXPECT_EQ(32, digest.size());
        EXPECT_TRUE(sameBytes(sha256(firstSalt + password.toUtf8() + secondSalt), digest))
            << password.toStdString();
    }
    // The empty password hashes the two salts alone.
    EXPECT_TRUE(sameBytes(sha256(firstSalt + secondSalt), Quorvel::hashPassword(QString())));
    // The same input always gives the same digest, and case matters because no per-call salt or
    // case folding is added.
    EXPECT_EQ(Quorvel::hashPassword(QStringLiteral("a")),
              Quorvel::hashPassword(QStringLiteral("a")));
    EXPECT_NE(Quorvel::hashPassword(QStringLiteral("a")),
              Quorvel::hashPassword(QStringLiteral("A")));
}

TEST(HashPassword, SecondAndThirdForms)
{
    struct Case
    {
        QByteArray digest;
        unsigned int number;
        const char *digits;
    };
    // The second form puts the salts in reverse order and appends the number as decimal text, so
    // 4294967295 adds ten ASCII digits. The digest part need not be 32 bytes, as the three-byte
    // and empty rows show.
    const Case cases[] = {
        {Quorvel::hashPassword(QStringLiteral("secret")), 0, "0"},
        {Quorvel::hashPassword(QStringLiteral("secret")), 4294967295u, "4294967295"},
        {QByteArray("abc"), 1000, "1000"},
        {QByteArray(), 7, "7"},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(sameBytes(sha256(secondSalt + c.digest + QByteArray(c.digits) + firstSalt),
                              Quorvel::hashPassword(c.digest, c.number)))
            << c.digits;
    }
    // Passing a password and a number equals hashing its first-form digest with that number, so
    // the second form can be built from a stored digest without the password.
    EXPECT_EQ(Quorvel::hashPassword(Quorvel::hashPassword(QStringLiteral("pw")), 12345u),
              Quorvel::hashPassword(QStringLiteral("pw"), 12345u));
}

// setPassword stores the first-form digest in passwordHash and leaves the attribute byte as it
// was.
TEST(WebUserInfo, SetPasswordKeepsOnlyTheDigest)
{
    WebUserInfo info;
    info.attributes = 9;
    info.setPassword(QStringLiteral("open sesame"));
    EXPECT_EQ(Quorvel::hashPassword(QStringLiteral("open sesame")), info.passwordHash);
    EXPECT_EQ(9, info.attributes);
}

// Equal arguments give equal records, which the EXPECT_EQ checks below rely on.
WebUserInfo user(const char *password, std::uint8_t attributes)
{
    WebUserInfo info;
    info.setPassword(QString::fromUtf8(password));
    info.attributes = attributes;
    return info;
}

TEST(WebInterfaceProperties, Users)
{
    WebInterfaceProperties web;
    EXPECT_TRUE(web.addUser(QStringLiteral("anna"), user("a", 1)));
    EXPECT_FALSE(web.addUser(QStringLiteral("anna"), user("b", 2))); // the stored one stays
    EXPECT_TRUE(web.addUser(QStringLiteral("Anna"), user("a", 3)));  // another user
    EXPECT_TRUE(web.addUser(QStringLiteral("bob"), user("a", 4)));

    std::vector<QString> names;
    // getUsers iterates in name order by UTF-16 code units, so the upper-case "Anna" sorts before
    // "anna".
    for (const auto &entry : web.getUsers())
        names.push_back(entry.first);
    EXPECT_EQ((std::vector<QString>{QStringLiteral("Anna"), QStringLiteral("anna"),
                                    QStringLiteral("bob")}),
              names);
    // Two users with the same password have equal digests.
    EXPECT_EQ(web.getUsers().at(QStringLiteral("anna")).passwordHash,
              web.getUsers().at(QStringLiteral("bob")).passwordHash);

    WebUserInfo info = user("x", 99);
    // A missing name returns false and leaves the output record as it was.
    EXPECT_FALSE(web.getUserInfo(QStringLiteral("carl"), info));
    EXPECT_EQ(99, info.attributes); // untouched
    EXPECT_TRUE(web.getUserInfo(QStringLiteral("anna"), info));
    EXPECT_EQ(user("a", 1), info);

    WebUserInfo swapped = user("new", 7);
    // swapUserInfo exchanges the records: the caller gets the old one back and the table keeps the
    // new one.
    web.swapUserInfo(QStringLiteral("anna"), swapped);
    EXPECT_EQ(user("a", 1), swapped);
    EXPECT_EQ(user("new", 7), web.getUsers().at(QStringLiteral("anna")));
    WebUserInfo absent = user("z", 5);
    // For an absent name nothing is exchanged and no entry is made, so the count stays 3.
    web.swapUserInfo(QStringLiteral("carl"), absent);
    EXPECT_EQ(user("z", 5), absent);
    EXPECT_EQ(3u, web.getUsers().size());

    // Removing an absent name does nothing; removing "Anna" leaves "anna", so keys are
    // case-sensitive.
    web.removeUser(QStringLiteral("carl"));
    web.removeUser(QStringLiteral("Anna"));
    EXPECT_EQ(2u, web.getUsers().size());
    EXPECT_EQ(0u, web.getUsers().count(QStringLiteral("Anna")));
}

TEST(WebInterfaceProperties, DefaultLayoutAndRoundTrip)
{
    WebInterfaceProperties fresh;
    // A fresh object saves a zero user count, a false flag byte and its empty name, which is
    // written as the four bytes FFFFFFFF rather than as a zero length.
    EXPECT_TRUE(sameBytes(hexBytes("00 00 FFFFFFFF"), savedBytes(fresh)));

    WebInterfaceProperties web;
    web.addUser(QStringLiteral("b"), user("pw", 2));
    web.addUser(QStringLiteral("a"), user("", 1));
    web.flag = true;
    web.name = QStringLiteral("Show");
    const QByteArray digestA = Quorvel::hashPassword(QString());
    const QByteArray digestB = Quorvel::hashPassword(QStringLiteral("pw"));
    // The layout is the user count byte, then for each user in name order its name, its 32-byte
    // digest and its attribute byte, then the flag byte and the name. User "a" comes first even
    // though it was added second.
    const QByteArray expected = hexBytes("02 00000002 0061 00000020") + digestA
                                + hexBytes("01 00000002 0062 00000020") + digestB
                                + hexBytes("02 01 00000008 00530068006F0077");
    const QByteArray bytes = savedBytes(web);
    EXPECT_TRUE(sameBytes(expected, bytes));

    // An object made through the tag registry must read these bytes with nothing left over and
    // save them back unchanged.
    std::unique_ptr<Archive::ObjectBase> loaded(TagRegistry::makeObject(177));
    loadBytes(*loaded, bytes, CurrentVersion);
    EXPECT_TRUE(sameBytes(bytes, savedBytes(*loaded)));
    WebInterfaceProperties fromText;
    // The text form carries the users, the flag and the name as well.
    textRoundTrip(web, fromText);
    EXPECT_EQ(web.getUsers(), fromText.getUsers());
    EXPECT_TRUE(fromText.flag);
    EXPECT_EQ(QStringLiteral("Show"), fromText.name);
    // The clone reports object id 0xFFFFFFFF and still saves the same bytes as the original.
    std::unique_ptr<Archive::ObjectBase> copy(web.clone());
    EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId());
    EXPECT_TRUE(sameBytes(bytes, savedBytes(*copy)));
}

// Describes one archive version: write produces the bytes a file of that version holds, check
// inspects the object loaded from them, and name labels the generated test.
struct VersionCase
{
    const char *name;
    std::uint16_t version;
    std::function<void(OutStream &)> write;
    std::function<void(const WebInterfaceProperties &)> check;
};

// Lets gtest print a case by its name instead of trying to dump the std::function members.
void PrintTo(const VersionCase &c, std::ostream *os)
{
    *os << c.name;
}

const QByteArray storedDigest = QByteArray("\x01\x02\x03", 3); // taken as it is

// The older user list is a count byte, then for each user a name, a plain password and an
// attribute byte. Bob's null password is hashed like the empty one.
void writeUsersWithPasswords(OutStream &out)
{
    out << static_cast<std::uint8_t>(2) << QStringLiteral("alice") << QStringLiteral("s3cret")
        << static_cast<std::uint8_t>(3) << QStringLiteral("bob") << QString()
        << static_cast<std::uint8_t>(0);
}

// Digests replace passwords here. This one is three bytes, shorter than a real digest, and the
// version 17 case shows it is kept without any length check.
void writeUsersWithDigests(OutStream &out)
{
    out << static_cast<std::uint8_t>(1) << QStringLiteral("alice") << storedDigest
        << static_cast<std::uint8_t>(5);
}

const std::vector<VersionCase> &versionCases()
{
    // Across the cases the fields run: users, a flag from version 21 on, the name, and a byte
    // array that is read and dropped up to version 69 and is absent from 70.
    static const std::vector<VersionCase> cases = {
        {"v7_NameAndDroppedBytes", 7,
         [](OutStream &out) { out << QStringLiteral("Web") << QByteArray("old"); },
         [](const WebInterfaceProperties &web) {
             EXPECT_TRUE(web.getUsers().empty());
             EXPECT_FALSE(web.flag);
             EXPECT_EQ(QStringLiteral("Web"), web.name);
         }},
        {"v16_PlainPasswordsBecomeDigests", 16,
         [](OutStream &out) {
             writeUsersWithPasswords(out);
             out << QStringLiteral("Web") << QByteArray("old");
         },
         [](const WebInterfaceProperties &web) {
             // Plain passwords stored at version 16 are turned into digests while loading.
             ASSERT_EQ(2u, web.getUsers().size());
             const WebUserInfo &alice = web.getUsers().at(QStringLiteral("alice"));
             EXPECT_EQ(Quorvel::hashPassword(QStringLiteral("s3cret")), alice.passwordHash);
             EXPECT_EQ(3, alice.attributes);
             EXPECT_EQ(Quorvel::hashPassword(QString()),
                       web.getUsers().at(QStringLiteral("bob")).passwordHash);
             EXPECT_FALSE(web.flag);
             // Saved again, only the digests are there.
             EXPECT_FALSE(savedBytes(web).contains(hexBytes("0073 0033 0063 0072 0065 0074")));
         }},
        {"v17_DigestsTakenAsTheyAre", 17,
         [](OutStream &out) {
             writeUsersWithDigests(out);
             out << QStringLiteral("Web") << QByteArray("old");
         },
         [](const WebInterfaceProperties &web) {
             ASSERT_EQ(1u, web.getUsers().size());
             EXPECT_EQ(storedDigest, web.getUsers().at(QStringLiteral("alice")).passwordHash);
             EXPECT_EQ(5, web.getUsers().at(QStringLiteral("alice")).attributes);
             // Before version 21 no flag is stored, so the default false remains.
             EXPECT_FALSE(web.flag);
         }},
        {"v20_NoFlag", 20,
         [](OutStream &out) {
             writeUsersWithDigests(out);
             out << QStringLiteral("Web") << QByteArray("old");
         },
         [](const WebInterfaceProperties &web) {
             EXPECT_FALSE(web.flag);
             EXPECT_EQ(QStringLiteral("Web"), web.name);
         }},
        {"v21_Flag", 21,
         [](OutStream &out) {
             writeUsersWithDigests(out);
             out << true << QStringLiteral("Web") << QByteArray("old");
         },
         [](const WebInterfaceProperties &web) {
             EXPECT_TRUE(web.flag);
             EXPECT_EQ(1u, web.getUsers().size());
         }},
        {"v69_LastWithDroppedBytes", 69,
         [](OutStream &out) {
             out << static_cast<std::uint8_t>(0) << true << QStringLiteral("Web")
                 << QByteArray("old");
         },
         [](const WebInterfaceProperties &web) { EXPECT_EQ(QStringLiteral("Web"), web.name); }},
        {"v70_NoDroppedBytes", 70,
         [](OutStream &out) {
             // From version 70 the trailing byte array is gone; writing it anyway would leave
             // bytes unread and fail the load.
             out << static_cast<std::uint8_t>(0) << true << QStringLiteral("Web");
         },
         [](const WebInterfaceProperties &web) {
             EXPECT_TRUE(web.flag);
             EXPECT_EQ(QStringLiteral("Web"), web.name);
         }},
        {"v146_SameUserTwiceLaterWins", 146,
         [](OutStream &out) {
             // The same name appears twice. The later record replaces the earlier one, unlike
             // addUser, which keeps the first. The name field here is a null string.
             out << static_cast<std::uint8_t>(2) << QStringLiteral("ann") << QByteArray("first")
                 << static_cast<std::uint8_t>(1) << QStringLiteral("ann") << QByteArray("second")
                 << static_cast<std::uint8_t>(2) << false << QString();
         },
         [](const WebInterfaceProperties &web) {
             ASSERT_EQ(1u, web.getUsers().size());
             EXPECT_EQ(QByteArray("second"), web.getUsers().at(QStringLiteral("ann")).passwordHash);
             EXPECT_EQ(2, web.getUsers().at(QStringLiteral("ann")).attributes);
         }},
    };
    return cases;
}

// An empty fixture; the parameter supplies everything.
class WebInterfacePropertiesVersions : public ::testing::TestWithParam<VersionCase>
{};

// loadBytes fails the test when bytes are left over, so each case also shows that exactly its
// version's fields were read.
TEST_P(WebInterfacePropertiesVersions, Load)
{
    const VersionCase &c = GetParam();
    WebInterfaceProperties web;
    loadBytes(web, binaryBytes(c.write), c.version);
    c.check(web);
}

// Each instance is named after its case, so a failure shows which version broke.
INSTANTIATE_TEST_SUITE_P(Web, WebInterfacePropertiesVersions, ::testing::ValuesIn(versionCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Loading merges into the table already there: stored names overwrite, other users such as zoe
// stay, and fields the version does not store keep their values.
TEST(WebInterfaceProperties, LoadAddsToTheUsersThere)
{
    WebInterfaceProperties web;
    web.addUser(QStringLiteral("zoe"), user("z", 1));
    web.addUser(QStringLiteral("alice"), user("old", 1));
    web.flag = true;
    loadBytes(web, binaryBytes([](OutStream &out) {
                  writeUsersWithDigests(out);
                  out << QStringLiteral("Web");
              }),
              20);
    EXPECT_EQ(2u, web.getUsers().size());
    EXPECT_EQ(storedDigest, web.getUsers().at(QStringLiteral("alice")).passwordHash);
    EXPECT_TRUE(web.flag); // not stored before version 21: kept
}

// Zero-pads to three digits so that name order matches number order: user009 sorts before user010,
// and user000 to user254 are the first 255.
QString userName(int i)
{
    return QStringLiteral("user%1").arg(i, 3, 10, QLatin1Char('0'));
}

// The stream counts users in one byte: a 256th user is refused, and users merged past the
// limit by a load are cut when saving rather than written with a wrapped count.
TEST(WebInterfaceProperties, AtMost255Users)
{
    // Captures error log lines so the refusal and the cut can be checked.
    V1Test::CapturedLog log;
    WebInterfaceProperties web;
    for (int i = 0; i < 255; ++i)
        ASSERT_TRUE(web.addUser(userName(i), user("pw", 0)));
    EXPECT_FALSE(web.addUser(QStringLiteral("one too many"), user("pw", 0)));
    EXPECT_EQ(255u, web.getUsers().size());
    EXPECT_EQ(std::vector<std::string>{"Web user \"one too many\" not added: at most 255 users"},
              log.at(LogLevel::Error));
    const QByteArray full = savedBytes(web);
    // A full table writes 255 as its count byte.
    EXPECT_EQ(char(0xFF), full.at(0));

    // 255 more users from a stream, merged into the 255 there.
    const QByteArray more = binaryBytes([](OutStream &out) {
        out << static_cast<std::uint8_t>(255);
        for (int i = 255; i < 510; ++i)
            out << userName(i) << QByteArray("d") << static_cast<std::uint8_t>(0);
        out << false << QStringLiteral("Web");
    });
    // A load does not go through addUser's limit, so 510 users end up in memory.
    loadBytes(web, more, CurrentVersion);
    EXPECT_EQ(510u, web.getUsers().size());
    // Saving writes only the first 255 users in name order and logs how many there were.
    const QByteArray cut = savedBytes(web);
    EXPECT_EQ(std::vector<std::string>({"Web user \"one too many\" not added: at most 255 users",
                                        "Web access: only 255 of 510 users saved"}),
              log.at(LogLevel::Error));

    WebInterfaceProperties reloaded;
    loadBytes(reloaded, cut, CurrentVersion);
    EXPECT_EQ(255u, reloaded.getUsers().size());
    // The kept users are the 255 lowest names, and the name after them still reads correctly, so
    // the saved count byte agrees with the users written.
    EXPECT_EQ(userName(0), reloaded.getUsers().begin()->first);
    EXPECT_EQ(userName(254), reloaded.getUsers().rbegin()->first);
    EXPECT_EQ(QStringLiteral("Web"), reloaded.name);
}

} // namespace
