/*
 * Tests the Streamer that reads and writes the version-1 panel container. It checks the 12-byte
 * header of an 8-byte magic and a 4-byte version, exact text tags, and the encodings of colours,
 * bools, gradients and id lists. Helpers open bytes for reading and turn a thrown runtime_error
 * into its text, write a body and strip the header, or read a body behind a version-60 header.
 * Files on disk must behave like byte arrays, and bad files or modes must throw with known texts.
 */
#include "interface/gradient.h"
#include "migration_app/common/util/interface/interface_streamer.h"
#include "support/byte_compare.h"
#include "support/v1_panel_writer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>
#include <string>

// The container of version-1 touch-panel data: header, tags and the shared encodings.

namespace {

// What opening the bytes for reading answers: the error text, or empty and the version.
std::string openFailure(const QByteArray &bytes, int *version = nullptr)
{
    // Opening for reading checks the header; a refusal throws runtime_error, whose text is
    // returned. On success the text is empty and the version is stored when a pointer is given.
    Streamer streamer;
    try {
        streamer.open(Streamer::Mode_READ, bytes);
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    if (version)
        *version = streamer.getVersion();
    return std::string();
}

// The bytes the body writes after the header.
QByteArray bodyWritten(const std::function<void(Streamer &)> &body)
{
    QByteArray bytes;
    Streamer streamer;
    streamer.open(Streamer::Mode_WRITE, bytes);
    body(streamer);
    streamer.close();
    // Drops the 12-byte header of magic and version, so callers compare only what the body wrote.
    return bytes.mid(12);
}

// A streamer reading the body after a header of the newest version.
struct BodyReader
{
    explicit BodyReader(const QByteArray &body) : bytes(V1Test::panelHeader(60) + body)
    {
        streamer.open(Streamer::Mode_READ, bytes);
    }
    // bytes is declared before streamer, so it is built first and the streamer opens the member.
    // That member lives as long as the reader does.
    QByteArray bytes;
    Streamer streamer;
};

// Reads one tag from the body and returns the error text, or an empty string if the tag matched.
std::string tagFailure(const QByteArray &body, const QByteArray &tag)
{
    BodyReader reader(body);
    try {
        reader.streamer.readTag(tag);
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return std::string();
}

} // namespace

TEST(PanelStreamer, HeaderIsTheMagicAndTheVersion)
{
    // The magic fills the first eight bytes and the version the last four, big-endian: 3C is 60.
    const QByteArray expected = hexBytes("4B 76 72 6C 57 4E 42 08 00 00 00 3C");
    QByteArray written;
    {
        Streamer streamer;
        streamer.open(Streamer::Mode_WRITE, written);
        // Writing stamps the newest version without taking it as the version read.
        EXPECT_EQ(-1, streamer.getVersion());
    }
    // Compared after the block, once the streamer has gone out of scope.
    EXPECT_TRUE(sameBytes(expected, written));
    // The test-side writer's header must match the streamer's byte for byte.
    EXPECT_TRUE(sameBytes(expected, V1Test::panelHeader(60)));

    int version = -1;
    EXPECT_EQ("", openFailure(written, &version));
    EXPECT_EQ(60, version);
}

TEST(PanelStreamer, HeadersThatAreReadOrRefused)
{
    // The version is read as a signed 32-bit value. 3D (61) and FFFFFFFF (-1) both get the
    // future-version error, while too few bytes for the magic give the unrecognised-header one.
    const struct
    {
        const char *what;
        QByteArray bytes;
        std::string failure;
        int version;
    } rows[] = {
        {"version 0", hexBytes("4B 76 72 6C 57 4E 42 08 00 00 00 00"), "", 0},
        {"version 60", hexBytes("4B 76 72 6C 57 4E 42 08 00 00 00 3C"), "", 60},
        {"version 61", hexBytes("4B 76 72 6C 57 4E 42 08 00 00 00 3D"),
         "File format is a future version", 0},
        {"version -1", hexBytes("4B 76 72 6C 57 4E 42 08 FF FF FF FF"),
         "File format is a future version", 0},
        {"no bytes", QByteArray(), "Unrecognised file header", 0},
        {"a magic cut short", hexBytes("4B 76 72 6C 57"), "Unrecognised file header", 0},
    };
    for (const auto &row : rows) {
        int version = -1;
        EXPECT_EQ(row.failure, openFailure(row.bytes, &version)) << row.what;
        // The version is only compared when the open succeeded; otherwise it is not set.
        if (row.failure.empty()) {
            EXPECT_EQ(row.version, version) << row.what;
        }
    }

    // Any one byte of the magic changed.
    for (int offset = 0; offset < 8; ++offset) {
        QByteArray bytes = V1Test::panelHeader(60);
        // Flips bit 0x20 of one magic byte per pass, over offsets 0 to 7, leaving the version
        // bytes as they are.
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x20);
        EXPECT_EQ("Unrecognised file header", openFailure(bytes)) << "offset " << offset;
    }
}

TEST(PanelStreamer, TagsMustMatchExactly)
{
    // Matching is byte-exact: a change of case, a short tag or no data at all each throw with the
    // tag's name in the text.
    const QByteArray tag("Theme_start");
    const struct
    {
        const char *what;
        QByteArray body;
        std::string failure;
    } rows[] = {
        {"the tag", "Theme_start", ""},
        {"one letter in other case", "theme_start", "Failed to find expected tag Theme_start"},
        {"cut short", "Theme_sta", "Failed to find expected tag Theme_start"},
        {"nothing left", "", "Failed to find expected tag Theme_start"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.failure, tagFailure(row.body, tag)) << row.what;

    // The start and end tags of an importable key are its stream name followed by _start or _end.
    EXPECT_EQ(QByteArray("Theme_start"), InterfaceImportable<Theme_stream_key>::startTag);
    EXPECT_EQ(QByteArray("ImageSkinProperty_end"),
              InterfaceImportable<ImageSkinProperty_stream_key>::endTag);
}

TEST(PanelStreamer, ColoursAreOpaqueOrInvalid)
{
    // A valid colour is written as FF and then its red, green and blue bytes, whatever its own
    // alpha. An invalid colour has its own four bytes, which read back as invalid.
    const struct
    {
        const char *what;
        QColor colour;
        const char *hex;
    } rows[] = {
        {"opaque", QColor(0x12, 0x34, 0x56), "FF 12 34 56"},
        {"alpha 0x80 is written 0xFF", QColor(0x12, 0x34, 0x56, 0x80), "FF 12 34 56"},
        {"invalid", QColor(), "49 00 00 00"},
    };
    for (const auto &row : rows) {
        const QByteArray body = bodyWritten([&](Streamer &s) { s.data() << row.colour; });
        EXPECT_TRUE(sameBytes(hexBytes(row.hex), body)) << row.what;

        BodyReader reader(body);
        // The target starts red, so a read that left it unchanged would not pass as valid.
        QColor read(Qt::red);
        reader.streamer.data() >> read;
        EXPECT_EQ(row.colour.isValid(), read.isValid()) << row.what;
        if (row.colour.isValid()) {
            // The written colour's rgb(), with alpha forced to FF, is compared with the read
            // rgba(), so 0x80 alpha reads back opaque.
            EXPECT_EQ(row.colour.rgb(), read.rgba()) << row.what;
        }
    }
}

TEST(PanelStreamer, BoolsAndGradients)
{
    // Each bool takes one byte, 01 for true and 00 for false.
    EXPECT_TRUE(sameBytes(hexBytes("01 00"), bodyWritten([](Streamer &s) { s << true << false; })));
    {
        BodyReader reader(hexBytes("05"));
        bool value = false;
        reader.streamer >> value;
        EXPECT_TRUE(value); // any byte but 0
    }

    // Name, count, then per stop the position and the colour.
    Gradient gradient;
    gradient.setName(QStringLiteral("G"));
    gradient.setStops(fromQGradientStops({{0.0, QColor(255, 0, 0)}, {1.0, QColor(0, 0, 255)}}));
    const QByteArray body = bodyWritten([&](Streamer &s) { s << gradient; });
    // The name is a 4-byte byte length of 2 and the single character, then a count of 2. Each stop
    // follows as an 8-byte double position and a 4-byte colour laid out as in the colour test.
    EXPECT_TRUE(sameBytes(hexBytes("00000002 0047 00000002"
                                   "0000000000000000 FFFF0000"
                                   "3FF0000000000000 FF0000FF"),
                          body));
    {
        BodyReader reader(body);
        Gradient read;
        reader.streamer >> read;
        EXPECT_EQ(gradient, read);
    }

    // A gradient without name and stops leaves the target as it was.
    const QByteArray nullGradient = bodyWritten([](Streamer &s) { s << Gradient(); });
    // A null name is written as length FFFFFFFF, followed by a stop count of zero.
    EXPECT_TRUE(sameBytes(hexBytes("FFFFFFFF 00000000"), nullGradient));
    BodyReader reader(nullGradient);
    Gradient kept = gradient;
    reader.streamer >> kept;
    // After reading the null gradient, kept still equals the named one it was copied from.
    EXPECT_EQ(gradient, kept);
}

TEST(PanelStreamer, IdListsAreCheckedAgainstTheDataLeft)
{
    // The list is written as a 4-byte count and then each id; 0xFFFFFFFF is an ordinary id here.
    const std::vector<std::uint32_t> ids{3, 0xFFFFFFFFu};
    const QByteArray body = bodyWritten([&](Streamer &s) { s << ids; });
    EXPECT_TRUE(sameBytes(hexBytes("00000002 00000003 FFFFFFFF"), body));
    {
        BodyReader reader(body);
        // The target starts with 9, so equality shows the read replaces the list rather than
        // appending.
        std::vector<std::uint32_t> read{9};
        reader.streamer >> read;
        EXPECT_EQ(ids, read);
    }
    // A count no data can hold ends the data: nothing is reserved, and the next tag fails.
    BodyReader reader(hexBytes("7FFFFFFF 00000001") + "Page_end");
    std::vector<std::uint32_t> read;
    reader.streamer >> read;
    EXPECT_TRUE(read.empty());
    // After that read the stream yields no tag, so a list that cannot fit fails at the next tag
    // instead of being read.
    EXPECT_THROW(reader.streamer.readTag("Page_end"), std::runtime_error);
}

TEST(PanelStreamer, FilesAreReadAndWrittenLikeBytes)
{
    QTemporaryDir folder;
    // The folder and the file written into it go away when folder leaves scope.
    const QString path = folder.path() + QStringLiteral("/panel.wnb");
    {
        Streamer streamer;
        // Writing to a path lays down the same header as writing to bytes, then the tag.
        streamer.open(Streamer::Mode_WRITE, path);
        streamer.writeTag("Configuration_start");
        streamer.close();
    }
    Streamer streamer;
    streamer.open(Streamer::Mode_READ, path);
    EXPECT_EQ(60, streamer.getVersion());
    EXPECT_NO_THROW(streamer.readTag("Configuration_start"));
    streamer.close();

    Streamer missing;
    try {
        // Reading a path that does not exist throws "Unable to open file" rather than returning.
        missing.open(Streamer::Mode_READ, folder.path() + QStringLiteral("/none.wnb"));
        ADD_FAILURE() << "a missing file opened";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string("Unable to open file"), error.what());
    }
    Streamer badMode;
    QByteArray bytes;
    try {
        // Any mode other than read or write is refused; 2 stands for such a mode here.
        badMode.open(2, bytes);
        ADD_FAILURE() << "mode 2 opened";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string("Invalid streaming mode"), error.what());
    }
}
