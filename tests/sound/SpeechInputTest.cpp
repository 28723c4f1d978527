// What goes to the synthesiser: folded variant kanji, one bounded line, an argument list that
// no text reaches; the reading read back from its analysis; the per-model voice file.

#include "sound/OpenJTalk.h"
#include "sound/SpeechText.h"
#include "sound/VoiceSettings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace faruna;

TEST(SpeechInput, FoldsVariantKanjiTheDictionaryLacks)
{
    // 𠮷 lies outside the basic plane and takes two UTF-16 units while 吉 takes one, so folding can
    // shorten a string.
    const struct
    {
        const char *written;
        const char *spoken;
    } cases[] = {
        {"髙田橋", "高田橋"},
        {"神﨑", "神崎"},
        {"德島", "徳島"},
        {"濵田", "濱田"},
        {"瀨戸", "瀬戸"},
        {"𠮷野", "吉野"},
        {"\xEF\xA8\x90田", "塚田"},   // U+FA10, a compatibility form of 塚
        {"草彅", "草彅"},             // the dictionary reads it: left alone
        {"たかだばし", "たかだばし"}, // kana stays kana
        {"ｴｷﾏｴ JR 12番", "ｴｷﾏｴ JR 12番"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(foldVariantKanji(QString::fromUtf8(c.written)), QString::fromUtf8(c.spoken))
            << c.written;
}

TEST(SpeechInput, IsOneBoundedLine)
{
    // The carriage return, the line feed and the tab each turn into one space, which is why two
    // spaces follow 次は、. Spaces and the control character at the ends are gone.
    EXPECT_EQ(speechInput(QString::fromUtf8("  次は、\r\n髙田橋\tです。\x01 ")),
              QString::fromUtf8("次は、  高田橋 です。"));
    EXPECT_EQ(speechInput(QStringLiteral(" \r\n ")), QString());

    // Cut at a character boundary: 333 three-byte characters fit in 1000 bytes, a 334th does not.
    const QString kana(400, QChar(u'あ'));
    EXPECT_EQ(speechInput(kana).size(), 333);
    // This fixes the order of the steps: folding comes before the cut. Cut first, 1000 bytes would
    // hold only 250 of the four-byte characters; folded first, 333 of three bytes fit.
    const QString astral = QString::fromUtf8("𠮷").repeated(400); // four bytes each, folded to 吉
    EXPECT_EQ(speechInput(astral), QString(333, QChar(u'吉')));
    // The emoji is a surrogate pair in UTF-16, and the cut must drop both halves, since one alone
    // is no valid text.
    QString pairs = QString(998, u'a') + QString::fromUtf8("😀");
    EXPECT_EQ(speechInput(pairs), QString(998, u'a')); // the pair would need four bytes

    // Exactly MaxSpeechBytes is read whole; one byte more is not.
    const QString kanaEnd = QString::fromUtf8("あ");
    const struct
    {
        QString text;
        QString kept;
    } edges[] = {
        {QString(1000, u'a'), QString(1000, u'a')},
        {QString(1001, u'a'), QString(1000, u'a')},
        {QString(997, u'a') + kanaEnd, QString(997, u'a') + kanaEnd}, // 997 + 3 bytes
        {QString(998, u'a') + kanaEnd, QString(998, u'a')},           // 998 + 3 bytes
        {QString(996, u'a') + QString::fromUtf8("😀"), QString(996, u'a') + QString::fromUtf8("😀")},
    };
    for (const auto &e : edges) {
        const QString input = speechInput(e.text);
        EXPECT_EQ(input, e.kept) << e.text.size() << " characters";
        // The limit counts UTF-8 bytes, not characters, so it is measured on the encoded text.
        EXPECT_LE(input.toUtf8().size(), MaxSpeechBytes);
    }
}

TEST(SpeechInput, TextNeverBecomesAnArgument)
{
    const JTalkSetup setup{"/usr/bin/open_jtalk", "/dic"};
    VoiceSettings settings;
    settings.speed = 5; // clamped to 2
    settings.pitch = -3;
    const QStringList args =
        openJTalkArguments(setup, "/v/a.htsvoice", settings, "/tmp/x/speech.wav", QString());
    // The whole list is compared, so an argument added, dropped or reordered fails here. Settings
    // not given above show up with their defaults.
    EXPECT_EQ(args, (QStringList{"-x", "/dic", "-m", "/v/a.htsvoice", "-r", "2.000", "-fm",
                                 "-3.000", "-g", "0.000", "-jf", "1.000", "-a", "0.550", "-ow",
                                 "/tmp/x/speech.wav"}));
    // A voice must be an absolute path of a .htsvoice file, so it cannot pose as an option.
    QTemporaryDir dir;
    // A leading dash in the file name does no harm because the full path starts with the folder.
    test::writeFile(dir.filePath("-m.htsvoice"), "x");
    test::writeFile(dir.filePath("v.txt"), "x");
    EXPECT_TRUE(isUsableVoice(dir.filePath("-m.htsvoice")));
    EXPECT_FALSE(isUsableVoice("-m.htsvoice"));
    EXPECT_FALSE(isUsableVoice(dir.filePath("v.txt")));
    EXPECT_FALSE(isUsableVoice(dir.path()));
    // The chosen "-x" is not usable, so the installed voice is taken instead. In the next check
    // the only installed voice is a relative path, which is refused too, and the result is empty.
    EXPECT_EQ(chooseVoice(VoiceSettings{"-x"}, {dir.filePath("-m.htsvoice")}),
              dir.filePath("-m.htsvoice"));
    EXPECT_EQ(chooseVoice(VoiceSettings{}, {"relative.htsvoice"}), QString());
}

TEST(SpeechInput, ReadingComesFromTheAnalysis)
{
    // The reading is joined from the tenth field, the pronunciation, not the ninth: は has ハ there
    // but is read ワ. The accent mark in デス’ is dropped. 髙田 is pronounced as a mere 、 and so counts
    // as unread, while the real 、 has the same pronunciation and does not. Lines from the label
    // section add nothing.
    const QByteArray trace = "[Text analysis result]\n"
                             "次,名詞,一般,*,*,*,*,次,ツギ,ツギ,2/2,C3,-1\n"
                             "は,助詞,係助詞,*,*,*,*,は,ハ,ワ,0/1,名詞%F1,1\n"
                             "、,記号,読点,*,*,*,*,、,、,、,0/0,*,0\n"
                             "髙田,記号,一般,*,*,*,*,髙田,、,、,0/0,*,0\n"
                             "です,助動詞,*,*,*,特殊・デス,基本形,です,デス,デス’,1/2,*,1\n"
                             "\n"
                             "[Output label]\n"
                             "0 3100000 xx^xx-sil+ts=u\n";
    QString reading;
    QStringList unread;
    parseAnalysis(trace, reading, unread);
    EXPECT_EQ(reading, QString::fromUtf8("ツギワ、、デス"));
    EXPECT_EQ(unread, QStringList{QString::fromUtf8("髙田")});
    // The two results still hold the previous analysis here, so this also shows that a call
    // empties them first.
    parseAnalysis("garbage\n,,,\n", reading, unread);
    EXPECT_TRUE(reading.isEmpty());
    EXPECT_TRUE(unread.isEmpty());
}

TEST(VoiceFile, KeepsTheChoiceBesideTheSettingsFile)
{
    EXPECT_EQ(voiceSettingsPath("/opt/bus", "bus"), QStringLiteral("/opt/bus/bus.voice"));
    QTemporaryDir dir;
    const QString path = dir.filePath("bus.voice");
    VoiceSettings s;
    // A path outside ASCII has to survive being written and read back.
    s.voice = QString::fromUtf8("/home/運転士/声.htsvoice");
    s.speed = 1.25;
    s.pitch = -2.5;
    s.volume = 3;
    s.intonation = 0.5;
    s.quality = 0.6;
    ASSERT_TRUE(saveVoiceSettings(path, s));
    EXPECT_EQ(loadVoiceSettings(path), s);

    // A number out of range moves to the nearest limit, so speed 9 becomes 2.0, while a value that
    // is no usable number leaves the default. nan and inf need their own refusal, since number
    // parsers commonly accept them and a plain clamp lets nan through. The last case ends in a
    // carriage return, which must not spoil the number before it.
    const struct
    {
        const char *name;
        QByteArray bytes;
        VoiceSettings expected;
    } cases[] = {
        {"values out of range are clamped", "speed=9\npitch=-99\nvolume=50\nquality=0\n",
         VoiceSettings{{}, 2.0, -12, 10, 1.0, 0.40}},
        {"bad numbers keep the defaults", "speed=fast\npitch=nan\nvolume=\nintonation=inf\n",
         VoiceSettings{}},
        {"unknown keys and lines are skipped", "colour=red\njunk\n=1\nspeed=0.5\r\n",
         VoiceSettings{{}, 0.5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(path, c.bytes);
        EXPECT_EQ(loadVoiceSettings(path), c.expected);
    }
    // A long file without any setting, a missing file and a folder in place of a file all give the
    // defaults rather than an error.
    test::writeFile(path, QByteArray(20000, 'a'));
    EXPECT_EQ(loadVoiceSettings(path), VoiceSettings{});
    EXPECT_EQ(loadVoiceSettings(dir.filePath("missing.voice")), VoiceSettings{});
    EXPECT_EQ(loadVoiceSettings(dir.path()), VoiceSettings{});
}

TEST(VoiceFile, InstalledVoicesAreFoundUnderTheFolder)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("b/deep");
    // The deeper file is created first but expected second, so the list does not follow the order
    // of creation.
    test::writeFile(dir.filePath("b/deep/m.htsvoice"), "x");
    test::writeFile(dir.filePath("a.htsvoice"), "x");
    test::writeFile(dir.filePath("a.txt"), "x");
    QDir(dir.path()).mkpath("c.htsvoice"); // a folder of that name is no voice
    // Canonical paths are compared because the temporary folder itself may be reached through a
    // symbolic link.
    EXPECT_EQ(installedVoices(dir.path()),
              (QStringList{QFileInfo(dir.filePath("a.htsvoice")).canonicalFilePath(),
                           QFileInfo(dir.filePath("b/deep/m.htsvoice")).canonicalFilePath()}));
    EXPECT_TRUE(installedVoices(dir.filePath("none")).isEmpty());
}

TEST(SpeechInput, ColdTextIsCutIntoSentences)
{
    // Joined together, the parts of each case give the input back, so no character is lost. A
    // sentence ends after 。, ！ or ？, and only the first one may also be cut at its 、. The ten
    // characters of 次は、市役所前です。 are cut there, the six of 終点、北山。 are not. An empty text has no
    // parts at all, not one empty part.
    const struct
    {
        const char *input;
        std::vector<const char *> parts;
    } cases[] = {
        {"次は、市役所前です。", {"次は、", "市役所前です。"}},
        {"次は、市役所前です。お降りの方はお知らせください。",
         {"次は、", "市役所前です。", "お降りの方はお知らせください。"}},
        {"終点、北山。", {"終点、北山。"}}, // short enough to stay whole
        // A long first sentence is cut once more at its first 、.
        {"次は、市立総合医療センター前です。運賃は230円です！ご注意を？",
         {"次は、", "市立総合医療センター前です。", "運賃は230円です！", "ご注意を？"}},
        {"ご乗車ありがとうございます", {"ご乗車ありがとうございます"}},
        {"。。", {"。", "。"}},
        {"", {}},
    };
    for (const auto &c : cases) {
        QStringList expected;
        for (const char *part : c.parts)
            expected.append(QString::fromUtf8(part));
        EXPECT_EQ(speechParts(QString::fromUtf8(c.input)), expected) << c.input;
    }
}
