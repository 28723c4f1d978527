// The stop button's, the announcer's and the messages' settings as their sections hold them, and
// the tape built from the stop names.

#include "stop/StopSettings.h"
#include "sound/SpeechText.h"

#include <gtest/gtest.h>

using namespace faruna;

// The second field of an entry is how many stops the tape moves on before speaking: 0 for the
// greeting at the first stop, 1 for each later entry. The third is the sound, which by default is
// 1 for the greeting, 2 for a stop on the way and 3 for the terminal.
TEST(GeneratedTape, GreetsAtTheFirstStopAndStepsWithEveryNextStop)
{
    const QStringList stops{QStringLiteral("みなと台"), QStringLiteral("本町"),
                            QStringLiteral("北山")};
    AnnouncerSettings settings;
    settings.generate = true;
    const std::vector<TapeEntry> tape = generateTape(stops, settings);
    const std::vector<TapeEntry> expected{
        {QStringLiteral("ご乗車ありがとうございます。このバスは、北山行きです。"), 0, 1},
        {QStringLiteral("次は、本町です。"), 1, 2},
        {QStringLiteral("次は、終点、北山です。"), 1, 3},
    };
    EXPECT_EQ(tape, expected);

    // The notice after every stop but the terminal, phrases of the user's, no sounds.
    settings.eachNotice = true;
    // {終点} becomes the last stop of the list, and {停留所} the stop the entry belongs to: みなと台 in the
    // greeting, 北山 in the last entry.
    settings.first = QStringLiteral("{終点}ゆき、{停留所}発です。");
    settings.last = QStringLiteral("{停留所}、終点です。");
    settings.firstSound = settings.eachSound = settings.lastSound = 0;
    const std::vector<TapeEntry> own{
        {QStringLiteral("北山ゆき、みなと台発です。"), 0, 0},
        {QStringLiteral("次は、本町です。お降りの方は、ボタンでお知らせください。"), 1, 0},
        {QStringLiteral("北山、終点です。"), 1, 0},
    };
    EXPECT_EQ(generateTape(stops, settings), own);

    // Two stops: the greeting and the terminal; one stop or none: no tape.
    EXPECT_EQ(generateTape(stops.mid(1), AnnouncerSettings{}).size(), 2u);
    // Only 北山 is left here. The tape is empty because of the stop count and not because generate
    // is false by default, as two stops give a tape with the same settings.
    EXPECT_TRUE(generateTape(stops.mid(2), AnnouncerSettings{}).empty());
    EXPECT_TRUE(generateTape({}, AnnouncerSettings{}).empty());
}

TEST(GeneratedTape, ALongNameIsCutAsTheTapesTextsAre)
{
    // 2000 kana make 6000 bytes of UTF-8, well past what one entry may hold.
    const QString longName(2000, u'あ');
    const auto tape = generateTape({QStringLiteral("駅前"), longName}, AnnouncerSettings{});
    // Stops the test here if the entry is missing, as the next lines index it.
    ASSERT_EQ(tape.size(), 2u);
    // The size covers the whole announcement: the six characters before the name take 18 bytes,
    // which leaves 981 for the rest.
    EXPECT_EQ(tape[1].text.toUtf8().size(), 999); // 333 kana of three bytes
    EXPECT_TRUE(tape[1].text.startsWith(QStringLiteral("次は、終点、あ")));
}

TEST(StopSettings, KeysTheButtonsAndTheConsoleUseCannotBeChosen)
{
    // The last two rows are an empty sequence and one of two key presses in a row; a stop key must
    // be exactly one press.
    const struct
    {
        QKeySequence key;
        // True when keyRefusal() gives an empty text; a text of any kind counts as a refusal.
        bool allowed;
    } cases[] = {
        {QKeySequence(Qt::Key_S), true},
        {QKeySequence(Qt::Key_F5), true},
        {QKeySequence(Qt::CTRL | Qt::Key_S), true},
        {QKeySequence(Qt::Key_1), true}, // without Ctrl a digit is no message key
        {QKeySequence(Qt::Key_Space), false},
        {QKeySequence(Qt::Key_Return), false},
        {QKeySequence(Qt::Key_Enter), false},
        {QKeySequence(Qt::Key_Tab), false},
        {QKeySequence(Qt::Key_Left), false},
        {QKeySequence(Qt::Key_Right), false},
        {QKeySequence(Qt::CTRL | Qt::Key_Right), false},
        {QKeySequence(Qt::Key_PageUp), false},
        {QKeySequence(Qt::Key_PageDown), false},
        {QKeySequence(Qt::Key_Escape), false},
        {QKeySequence(Qt::CTRL | Qt::Key_3), false},
        {QKeySequence(Qt::CTRL | Qt::Key_0), false},
        {QKeySequence(), false},
        {QKeySequence(Qt::Key_A, Qt::Key_B), false},
    };
    // A wrong row does not end the loop, so one run names every key that fails.
    for (const auto &c : cases)
        EXPECT_EQ(StopSettings::keyRefusal(c.key).isEmpty(), c.allowed)
            << c.key.toString().toStdString();
}

TEST(StopSettings, ReadFromTheSectionWithDefaultsForBadValues)
{
    EXPECT_EQ(StopSettings::fromSection({}), StopSettings{});
    // The comparison above would still hold if a default changed, so the key and the text are
    // pinned by value.
    EXPECT_EQ(StopSettings{}.key, QKeySequence(Qt::Key_S));
    EXPECT_EQ(StopSettings{}.text, QStringLiteral("次、とまります。"));

    StopSettings own;
    own.key = QKeySequence(Qt::Key_F9);
    own.chime = false;
    own.chimeFile = QStringLiteral("/home/driver/ピンポン.wav");
    own.text = QStringLiteral("次、止まります。ご注意ください。");
    EXPECT_EQ(StopSettings::fromSection(own.toSection()), own);

    // The refused key and the unknown chime value fall back to their defaults, but the long text
    // is shortened instead: 333 kana of three bytes are 999 bytes.
    const StopSettings bad = StopSettings::fromSection(
        {{"key", "Space"}, {"chime", "yes"}, {"text", QString(10000, u'あ')}});
    EXPECT_EQ(bad.key, QKeySequence(Qt::Key_S));
    EXPECT_TRUE(bad.chime);
    EXPECT_EQ(bad.text, QString(333, u'あ'));
    // PgDown and Ctrl+2 are well-formed key names, so this shows that keys closed to the user are
    // also turned away when they come from a stored section.
    EXPECT_EQ(StopSettings::fromSection({{"key", "PgDown"}}).key, QKeySequence(Qt::Key_S));
    EXPECT_EQ(StopSettings::fromSection({{"key", "Ctrl+2"}}).key, QKeySequence(Qt::Key_S));

    AnnouncerSettings announcer;
    EXPECT_FALSE(announcer.generate);
    announcer.generate = true;
    announcer.eachNotice = true;
    announcer.each = QStringLiteral("{停留所}に止まります。");
    // 0 means no sound and must survive the round trip instead of being taken for a missing value.
    announcer.lastSound = 0;
    EXPECT_EQ(AnnouncerSettings::fromSection(announcer.toSection()), announcer);
    // One number too high, one too low and one that is no number: each leaves its own default in
    // place.
    const AnnouncerSettings badSounds = AnnouncerSettings::fromSection(
        {{"firstSound", "4"}, {"eachSound", "-1"}, {"lastSound", "x"}});
    EXPECT_EQ(badSounds, AnnouncerSettings{});
}

TEST(MessageSettings, TenMessagesWithALongOneCut)
{
    const MessageSettings defaults;
    EXPECT_EQ(defaults.texts[0],
              QStringLiteral("バスが動きます。つり革、手すりにおつかまりください。"));
    EXPECT_EQ(defaults.texts[1], QStringLiteral("危険ですから、走行中は席を立たないでください。"));
    EXPECT_EQ(defaults.texts[2], QStringLiteral("整理券をお取りください。"));
    EXPECT_EQ(defaults.texts[3], QStringLiteral("ご乗車ありがとうございました。"));
    for (const QString &text : defaults.texts)
        EXPECT_FALSE(text.isEmpty());

    MessageSettings own;
    own.texts[9] = QStringLiteral("終点です。");
    // Every default is non-empty, so the round trip fails if an empty message is read back as its
    // default.
    own.texts[4] = QString(); // a button may be left without a message
    EXPECT_EQ(MessageSettings::fromSection(own.toSection()), own);

    // 10,000 characters: cut at a character boundary to what the synthesiser reads.
    const MessageSettings cut = MessageSettings::fromSection(
        {{"message1", QString(10000, u'a')}, {"message2", QString::fromUtf8("𠮷").repeated(5000)}});
    // Each letter is one byte, so the limit is reached exactly. The section's keys count from 1,
    // the array from 0.
    EXPECT_EQ(cut.texts[0], QString(MaxSpeechBytes, u'a'));
    // This character takes four bytes in UTF-8 and two QChars, so a cut by bytes or by QChars
    // alone could split it. The division rounds down to whole characters.
    EXPECT_EQ(cut.texts[1], QString::fromUtf8("𠮷").repeated(MaxSpeechBytes / 4));
    EXPECT_EQ(cut.texts[2], defaults.texts[2]);
}
