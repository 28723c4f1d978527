/*
 * Checks the common helpers one by one with fixed inputs: colors, twips, code page 932 text, file
 * lookup, message boxes, waiting and fonts. The file tests work in temporary folders of their own.
 * The message and wait tests create an object that answers in place of the real box or wait. The
 * font tests share Qt's substitution table, which belongs to the whole process: the last one
 * empties the entries it needs gone and installs them again at its end.
 */
#include "common/Color.h"
#include "common/Cp932.h"
#include "common/FileSystem.h"
#include "common/Fonts.h"
#include "common/Twips.h"
#include "common/Wait.h"
#include "reslib/ByteString.h"
#include "support/TestSupport.h"
#include "support/WriteTargets.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace faruna;

TEST(Color, RoundTripsThroughBgrOrder)
{
    // Red is in the lowest byte: 0x0080C0FF splits into blue 80, green C0 and red FF. Three
    // different values make a swapped channel show up.
    const QColor c = toQColor(0x0080C0FF);
    EXPECT_EQ(c.red(), 0xFF);
    EXPECT_EQ(c.green(), 0xC0);
    EXPECT_EQ(c.blue(), 0x80);
    EXPECT_EQ(toOleColor(c), 0x0080C0FFu);
    EXPECT_EQ(rgbColor(0x40, 0x40, 0x40), 0x00404040u);
}

// A value exactly halfway goes to the even neighbor, so 2.5 gives 2 but 3.5 gives 4; other values
// round to the nearest. A pixel is 15 twips, which makes 100 pixels 1500 twips.
TEST(Twips, HalvesRoundToEven)
{
    struct Case
    {
        double value;
        int rounded;
    };
    for (const Case c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{1.4999, 1}, Case{7.0, 7}})
        EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
    EXPECT_EQ(pixelsToTwips(100), 1500);
    EXPECT_EQ(twipsToPixels(1500), 100);
    EXPECT_EQ(twipsToPixels(22.5), 2); // 1.5 px
    EXPECT_EQ(twipsToPixels(37.5), 2); // 2.5 px, to even
}

TEST(Cp932, EncodesAsWindowsDoes)
{
    struct Case
    {
        const char16_t *text;
        QByteArray bytes;
    };
    // The full-width tilde and hyphen-minus, "①" and "髙" are where Windows' table differs from
    // plain Shift_JIS, so a converter for the latter would fail here.
    const Case cases[] = {
        {u"東京", QByteArray::fromHex("938C8B9E")}, {u"～", QByteArray::fromHex("8160")},
        {u"－", QByteArray::fromHex("817C")},       {u"①", QByteArray::fromHex("8740")},
        {u"髙", QByteArray::fromHex("FBFC")},       {u"ABC", QByteArray("ABC")},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(toCp932(text).toHex(), c.bytes.toHex()) << text.toStdString();
        EXPECT_EQ(fromCp932(c.bytes), text);
        EXPECT_TRUE(isCp932Encodable(text));
    }
}

// Which bytes replace the emoji is left open; what counts is that the characters around it
// survive.
TEST(Cp932, UnmappableCharacterIsSubstitutedNotFatal)
{
    const QString emoji = QString::fromUtf16(u"A😀B");
    EXPECT_FALSE(isCp932Encodable(emoji));
    const QByteArray bytes = toCp932(emoji);
    EXPECT_TRUE(bytes.startsWith('A'));
    EXPECT_TRUE(bytes.endsWith('B'));
}

TEST(ByteString, CountsAndSlicesCp932Bytes)
{
    // The two kanji take two bytes each and "A" one, five in all. Positions count bytes from 1:
    // "東" is at 1, "京" at 3, "A" at 5.
    const QString name = QString::fromUtf16(u"東京A");
    EXPECT_EQ(LenB_ASCII(name), 5);
    EXPECT_EQ(LenB_ASCII(QString()), 0);
    EXPECT_EQ(MidB_ASCII(name, 1, 2), QString::fromUtf16(u"東"));
    EXPECT_EQ(MidB_ASCII(name, 3, 2), QString::fromUtf16(u"京"));
    // A length past the end is cut to what is there, so 9 bytes from position 5 give just "A". A
    // start behind the last byte or before the first gives an empty text.
    EXPECT_EQ(MidB_ASCII(name, 5, 9), QStringLiteral("A"));
    EXPECT_EQ(MidB_ASCII(name, 6, 2), QString());
    EXPECT_EQ(MidB_ASCII(name, 0, 2), QString());
}

TEST(FileSystem, SeparatorAndCaseInsensitiveLookup)
{
    // An empty folder stays empty; with a separator it would become "/", the root folder.
    EXPECT_EQ(withSeparator(QString()), QString());
    EXPECT_EQ(withSeparator("/data"), "/data/");
    EXPECT_EQ(withSeparator("/data/"), "/data/");
    // A "\\" of a folder text from Windows is a separator, at the end as inside.
    EXPECT_EQ(withSeparator("C:\\data\\"), "C:/data/");
    EXPECT_EQ(withSeparator("data\\route"), "data/route/");

    QTemporaryDir dir;
    test::writeFile(dir.filePath("12.HY3"), "x");
    EXPECT_TRUE(FileExists(dir.filePath("12.HY3")));
    EXPECT_FALSE(FileExists(dir.path())); // a folder is not a file
    EXPECT_FALSE(FileExists(QString()));
    // A match that differs in case returns the name as it is on disk. Without a match the name
    // asked for comes back in the same folder, so a returned path does not prove that the file
    // exists.
    EXPECT_EQ(findDataFile(dir.path(), "12.hy3"), dir.path() + "/12.HY3");
    EXPECT_EQ(findDataFile(dir.path(), "13.hy3"), dir.path() + "/13.hy3");
    EXPECT_FALSE(FileExists(dir.filePath("13.hy3"))); // the lookup creates nothing
}

TEST(FileSystem, AFolderTextWithBackslashesFindsItsFiles)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("data");
    test::writeFile(dir.filePath("data/12.HY3"), "x");
    // Turns every separator of the temporary path into a backslash, the leading one included, so
    // the whole path has to be converted and not just its end.
    const QString windowsStyle = QString(dir.path() + "/data\\").replace(u'/', u'\\');
    EXPECT_EQ(findDataFile(windowsStyle, "12.HY3"), dir.path() + "/data/12.HY3");
    // The case-insensitive match looks in the same folder.
    EXPECT_EQ(findDataFile(windowsStyle, "12.hy3"), dir.path() + "/data/12.HY3");
}

TEST(FileSystem, OnlyRegularFilesCountAsFiles)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("12.hy3");
    test::writeFile(file, "fare");
    // A plain open for reading would wait on this FIFO until some process opened it for writing,
    // and the test would hang.
    const QString fifo = dir.filePath("fifo.wav");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socket = dir.filePath("s.bmp");
    // The descriptor is kept so the socket stays bound while the cases run; it is closed after
    // them.
    const int socketFd = test::bindUnixSocket(socket);
    ASSERT_GE(socketFd, 0);
    ASSERT_TRUE(QFile::link(file, dir.filePath("link.hy3")));
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("fifolink.wav")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("dangling.wav")));
    // A device node of the test's own: the machine's /dev is shared with whatever else runs,
    // and a faulty writer elsewhere can put a regular file in place of /dev/null for a moment.
    const QString device = dir.filePath("device.hy3");
    // Making a device node needs rights that an ordinary user lacks. Without them the link below
    // dangles, and the loop skips both paths with "device" in them.
    const bool haveDevice = test::makeNullDevice(device);
    ASSERT_TRUE(QFile::link(device, dir.filePath("devicelink.hy3")));

    const struct
    {
        QString path;
        bool regular;
    } cases[] = {
        {file, true},
        {dir.filePath("link.hy3"), true}, // a link to a file reads the file
        {dir.path(), false},
        {fifo, false},
        {dir.filePath("fifolink.wav"), false},
        {dir.filePath("dangling.wav"), false},
        {socket, false},
        {device, false},
        {dir.filePath("devicelink.hy3"), false},
        {dir.filePath("missing.wav"), false},
        {QString(), false},
    };
    // The two checks by path and the actual open must agree on each path, and the QFile must be
    // left open exactly when openRegularFile returned true.
    for (const auto &c : cases) {
        if (!haveDevice && c.path.contains(QLatin1String("device")))
            continue; // this process may not make device nodes
        EXPECT_EQ(isRegularFile(c.path), c.regular) << c.path.toStdString();
        EXPECT_EQ(FileExists(c.path), c.regular) << c.path.toStdString();
        // Opening must neither block on the FIFO nor accept a device.
        QFile opened(c.path);
        EXPECT_EQ(openRegularFile(opened), c.regular) << c.path.toStdString();
        EXPECT_EQ(opened.isOpen(), c.regular) << c.path.toStdString();
        if (c.regular)
            EXPECT_EQ(opened.readAll(), QByteArray("fare"));
    }
    ::close(socketFd);

    // A file that is not there leaves QFile's own reason behind, as a plain open would.
    QFile missing(dir.filePath("missing.wav"));
    ASSERT_FALSE(openRegularFile(missing));
    EXPECT_EQ(missing.error(), QFileDevice::OpenError);
}

TEST(MessageBox, ResponderAnswersAndRecords)
{
    // The recorder gives No as the answer to each box while it exists, so showMessage returns
    // without a user.
    test::MessageRecorder recorder(MsgResult::No);
    EXPECT_EQ(showMessage(nullptr, "本文", "題", MsgButtons::YesNo, MsgIcon::Question),
              MsgResult::No);
    // An ASSERT, because the lines below index the first message and must not run on an empty
    // list.
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text, "本文");
    EXPECT_EQ(recorder.messages()[0].title, "題");
    EXPECT_EQ(recorder.messages()[0].buttons, MsgButtons::YesNo);
}

TEST(Wait, HookReplacesTheBlockingWait)
{
    test::InstantWait instant;
    QElapsedTimer timer;
    timer.start();
    blockingWait(3000);
    // One second is generous for a busy machine yet well short of the three that a real wait would
    // take.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(instant.waits(), std::vector<int>{3000});
}

TEST(Fonts, WindowsFacesResolveToIpaFonts)
{
    // QFont keeps the name asked for, while QFontInfo tells the face that was found. This passes
    // only with the substitutes already installed and the IPA fonts present.
    QFont gothic(QString::fromUtf16(u"ＭＳ ゴシック"));
    EXPECT_EQ(QFontInfo(gothic).family(), "IPAGothic");
    QFont mincho(QString::fromUtf16(u"ＭＳ 明朝"));
    EXPECT_EQ(QFontInfo(mincho).family(), "IPAMincho");
    QFont pgothic(QString::fromUtf16(u"ＭＳ Ｐゴシック"));
    EXPECT_EQ(QFontInfo(pgothic).family(), "IPAPGothic");
}

TEST(Fonts, WindowsFacesAreAskedForByTheirIpaFamily)
{
    struct Case
    {
        const char16_t *face;
        const char *family;
    };
    static constexpr Case cases[] = {
        {u"ＭＳ ゴシック", "IPAGothic"},
        {u"ＭＳ 明朝", "IPAMincho"},
        {u"ＭＳ Ｐゴシック", "IPAPGothic"},
        // Near misses are faces of their own: a full-width space, the Latin spelling, and the
        // proportional Mincho the device never used.
        {u"ＭＳ\u3000Ｐゴシック", "ＭＳ\u3000Ｐゴシック"},
        {u"MS Gothic", "MS Gothic"},
        {u"ＭＳ Ｐ明朝", "ＭＳ Ｐ明朝"},
        {u"", ""},
    };
    // Without the substitution table the Windows names would resolve to Qt's fallback: the
    // IPA face must come from the family asked for.
    const QStringList windowsFaces{QString::fromUtf16(u"ＭＳ ゴシック"),
                                   QString::fromUtf16(u"ＭＳ 明朝"),
                                   QString::fromUtf16(u"ＭＳ Ｐゴシック")};
    // Removes the entries for the whole process, so from here to installFontSubstitutes() a
    // Windows name no longer leads to an IPA font by itself.
    for (const QString &face : windowsFaces)
        QFont::removeSubstitutions(face);
    for (const Case &c : cases) {
        const QString face = QString::fromUtf16(c.face);
        SCOPED_TRACE(face.toStdString());
        EXPECT_EQ(familyForFace(face), QString::fromUtf8(c.family));
        EXPECT_EQ(fontForFace(face).family(), QString::fromUtf8(c.family));
    }
    for (const Case &c : cases) {
        const QString family = QString::fromUtf8(c.family);
        // What the near misses resolve to depends on the fonts of the machine, so only the IPA
        // families are checked for their real face.
        if (!family.startsWith(u"IPA"))
            continue;
        const QFont font = fontForFace(QString::fromUtf16(c.face), 14.25);
        EXPECT_EQ(QFontInfo(font).family(), family);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 14.25);
    }
    // Puts the table back for tests that run later in this process, and checks that a plain QFont
    // with the Windows name resolves again.
    installFontSubstitutes();
    EXPECT_EQ(QFontInfo(QFont(windowsFaces[2])).family(), "IPAPGothic");
}
