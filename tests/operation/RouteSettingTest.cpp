/*
 * Puts routes in service through the console's digit lists and button or the fixture's setRoute,
 * then checks what reaches the fare data, the name strip and the fare slots. A route file is
 * written first, the setting reads it, and an accepted route runs a lamp test before its stop
 * shows. A refusal instead leaves a message, no lamp test, and the former route untouched. The
 * fixture records messages, waits and sounds for the whole test, so expected counts include what
 * earlier settings in the same test left behind.
 */
#include "ConsoleFixture.h"
#include "common/Wait.h"

#include <QFile>
#include <QTest>
#include <QWheelEvent>

using namespace faruna;
using faruna::test::Console;
using faruna::test::Hy3Writer;
using faruna::test::PlayedSound;

namespace {

// Compared as a whole, so the CR LF and the two spaces that open the second line are part of the
// expectation.
const QString SectionMessage = QStringLiteral("指定した区間はデータの数よりも多いです...\r\n"
                                              "  解決法：正しい区間を入力して下さい.");

} // namespace

// Fixture with route 12 of ten stops, where fare k of stop r is 10 * r + k; a fare read from a
// slot therefore tells which record was drawn. The two sound names differ so that a test can tell
// which of them played.
class RouteSetting : public Console
{
protected:
    RouteSetting()
    {
        writeRoute(QStringLiteral("12"), Hy3Writer(10).numberedStops(10).bytes());
        options->txtSelectSound[0]->setText(QStringLiteral("route.wav"));
        options->txtSelectSound[1]->setText(QStringLiteral("reset.wav"));
    }

    // Expects exactly one message since the test began, so it can serve only for the first
    // refusal. lampTestsBefore is the number of waits that earlier accepted routes have already
    // caused. A failed ASSERT here leaves this helper only, and the calling test runs on.
    void expectRefused(const QString &message, std::size_t lampTestsBefore = 0)
    {
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].text, message);
        EXPECT_EQ(messages.messages()[0].title, QStringLiteral("ファルナ"));
        EXPECT_EQ(messages.messages()[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(messages.messages()[0].icon, MsgIcon::None);
        EXPECT_EQ(waits.waits().size(), lampTestsBefore) << "no lamp test after a refusal";
    }
};

TEST_F(RouteSetting, ListDigitsPickRouteAndSectionAndTheStopOfTheSectionShows)
{
    ctl->show();
    // The digits as an operator picks them: a click on the digit in view, then the wheel.
    const int route[5] = {0, 0, 0, 1, 2};
    for (int i = 0; i < 5; ++i)
        ctl->List2[i]->setCurrentRow(route[i]);
    const int section[3] = {0, 0, 3};
    for (int i = 0; i < 3; ++i)
        ctl->List3[i]->setCurrentRow(section[i]);
    // Five route digits and three section digits give eight sounds. Picking row 0 counts too,
    // because a list starts with no row selected.
    EXPECT_EQ(sounds.size(), 8u);
    EXPECT_EQ(sounds.front(), (PlayedSound{QStringLiteral("reset.wav"), QStringLiteral("S1"), 0}));
    EXPECT_EQ(sounds.back(), (PlayedSound{QStringLiteral("route.wav"), QStringLiteral("S1"), 0}));
    sounds.clear();

    // What the panel shows while the lamps are tested.
    QString prompt;
    std::int16_t promptMode = -1;
    QVariant lamp;
    std::vector<int> asked;
    // The hook runs inside the lamp test's wait, the one moment when the prompt and the lit
    // segments can be read. The values are copied out here and checked after the click has
    // returned.
    setWaitHook([&](int ms) {
        asked.push_back(ms);
        prompt = strip().accessibleName();
        promptMode = strip().TsugiwaMode();
        lamp = fare(18);
    });
    // The option asks for the prefix and the strip is in mode 1, so a prompt without 次は must come
    // from the prompt's own handling and not from a prefix that was off.
    options->Combo6->setCurrentIndex(1);
    strip().setTsugiwaMode(1);
    QTest::mouseClick(ctl->Command1[0], Qt::LeftButton);
    // The hook refers to local variables of this test, so it is taken out as soon as the click is
    // done.
    setWaitHook({});

    EXPECT_EQ(asked, std::vector<int>{3000});
    EXPECT_EQ(prompt, QStringLiteral("系統選別中")); // no "次は" before the prompt
    EXPECT_EQ(promptMode, 1);                        // the mode is back while the lamps burn
    EXPECT_EQ(lamp, QVariant(QStringLiteral("888")));
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(sounds,
              (std::vector<PlayedSound>{{QStringLiteral("route.wav"), QStringLiteral("S1"), 0}}));

    const FareData &data = ctl->fareData();
    // The five route digits are joined as text and keep their zeros, while the section digits 0,
    // 0, 3 become the number 3.
    EXPECT_EQ(data.RouteNo, QStringLiteral("00012"));
    EXPECT_EQ(data.SectionNo, 3);
    EXPECT_EQ(data.DataCount, 10);
    // Section 3 starts at the third record, which is index 2.
    EXPECT_EQ(data.DataPos, 2);
    EXPECT_EQ(strip().chimei(), QStringLiteral("停留所3"));
    EXPECT_EQ(strip().accessibleName(), QStringLiteral("次は停留所3"));
    // Slots below the section keep the 0 of the lamp test's end; from slot 3 on, record 3.
    EXPECT_EQ(fare(1), QVariant::fromValue<std::int16_t>(0));
    EXPECT_EQ(fare(2), QVariant::fromValue<std::int16_t>(0));
    // Record 3 gives 10 * 3 + 3 = 33 in slot 3 and 10 * 3 + 18 = 48 in slot 18.
    EXPECT_EQ(fare(3), QVariant::fromValue<std::int16_t>(33));
    EXPECT_EQ(fare(18), QVariant::fromValue<std::int16_t>(48));
    EXPECT_TRUE(ctl->Command2[0]->isEnabled());
    EXPECT_TRUE(ctl->Command2[1]->isEnabled());
    EXPECT_TRUE(ctl->Check1->isEnabled());
    EXPECT_FALSE(ctl->grpM_Tape->isEnabled());
    EXPECT_EQ(ctl->grpM_Tape->title(), QStringLiteral("音合使用不可"));
}

TEST_F(RouteSetting, TheWheelTurnsADigitListOneDigitANotch)
{
    ctl->show();
    DigitList *list = ctl->List2[4];
    const auto wheel = [list](int delta) {
        const QPointF at(list->width() / 2.0, list->height() / 2.0);
        // The fourth argument is the angle delta, where 120 is one notch of a usual wheel. The
        // pixel delta stays empty, so the list has only the angle to go by.
        QWheelEvent event(at, list->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list, &event);
    };
    // Downward (negative) counts up, as the list scrolls on to the higher digits.
    wheel(-120);
    // The first notch lands on 1 and not on 0: a list with no selection turns as if it stood at 0.
    EXPECT_EQ(list->selectedText(), QStringLiteral("1"));
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(list->selectedText(), QStringLiteral("3"));
    wheel(120);
    EXPECT_EQ(list->selectedText(), QStringLiteral("2"));
    // Half notches add up; the ends hold.
    wheel(60);
    // 60 is half a notch, so the digit holds at 2 until the second 60 completes the 120 and takes
    // it to 1.
    EXPECT_EQ(list->selectedText(), QStringLiteral("2"));
    wheel(60);
    EXPECT_EQ(list->selectedText(), QStringLiteral("1"));
    // Five notches up from 1 stop at 0 and do not wrap round to 9; twenty down from there stop at
    // 9.
    wheel(5 * 120);
    EXPECT_EQ(list->selectedText(), QStringLiteral("0"));
    wheel(-20 * 120);
    EXPECT_EQ(list->selectedText(), QStringLiteral("9"));
}

TEST_F(RouteSetting, ListsWithoutSelectionAddNothing)
{
    // Only the last two route lists and the last section list picked: route "12", section "1".
    ctl->List2[3]->setCurrentRow(1);
    ctl->List2[4]->setCurrentRow(2);
    ctl->List3[2]->setCurrentRow(1);
    ctl->Command1_Click(0);
    // The three lists left alone add no zeros, so the text is 12 here and not 00012 as when five
    // digits are picked.
    EXPECT_EQ(ctl->fareData().RouteNo, QStringLiteral("12"));
    EXPECT_EQ(ctl->fareData().DataPos, 0);
    EXPECT_EQ(strip().chimei(), QStringLiteral("停留所1"));
}

TEST_F(RouteSetting, SectionsAreClampedAndCheckedAgainstTheCount)
{
    struct Case
    {
        const char *section;
        std::int16_t sectionNo;
        bool accepted;
    };
    // Section 0 and an empty section both become 1. With ten stops 9 is the highest section
    // accepted here; 10, equal to the count, is already refused.
    for (const Case c : {Case{"000", 1, true}, Case{"", 1, true}, Case{"9", 9, true},
                         Case{"10", 10, false}, Case{"999", 300, false}, Case{"301", 300, false}}) {
        const std::size_t before = messages.messages().size();
        // Section 2 is set anew before each case, so a refusal has a known state to fall back on:
        // SectionNo 2 and DataPos 1. The message count is taken before both settings, so this one
        // must pass without a message as well.
        setRoute(QStringLiteral("12"), QStringLiteral("2"));
        setRoute(QStringLiteral("12"), QString::fromLatin1(c.section));
        // A refused section leaves the one in service.
        EXPECT_EQ(ctl->fareData().SectionNo, c.accepted ? c.sectionNo : 2) << c.section;
        if (c.accepted) {
            EXPECT_EQ(messages.messages().size(), before) << c.section;
            EXPECT_EQ(ctl->fareData().DataPos, c.sectionNo - 1);
            EXPECT_EQ(strip().chimei(), QStringLiteral("停留所%1").arg(c.sectionNo));
        } else {
            EXPECT_EQ(ctl->fareData().DataPos, 1);
            ASSERT_EQ(messages.messages().size(), before + 1) << c.section;
            EXPECT_EQ(messages.messages().back().text, SectionMessage);
        }
    }
}

TEST_F(RouteSetting, TheRouteFileDropsLeadingZerosAndAMissingOneIsNotCreated)
{
    setRoute(QStringLiteral("00007"), QStringLiteral("1"));
    expectRefused(QStringLiteral("指定した系統のデータがありません..."));
    // Opening a file for reading must not leave an empty one behind, under the short name or the
    // long one.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("7.hy3"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("00007.hy3"))));
    EXPECT_EQ(ctl->fareData().RouteNo, QString()) << "no route is in service yet";
    EXPECT_FALSE(ctl->Command2[1]->isEnabled());

    // An empty route is route 0.
    writeRoute(QStringLiteral("0"), Hy3Writer(2).numberedStops(2).bytes());
    setRoute(QString(), QStringLiteral("1"));
    EXPECT_EQ(strip().chimei(), QStringLiteral("停留所1"));
}

TEST_F(RouteSetting, AFolderWithATrailingSeparatorIsTheSameFolder)
{
    // Folder texts from Windows end in "\\".
    for (const QChar separator : {QChar(u'/'), QChar(u'\\')}) {
        options->Text2[0]->setText(dir.path() + separator);
        // Blanks the name left by the previous separator; otherwise the second pass could succeed
        // on the first pass's 停留所2.
        strip().SetChimei(QString());
        setRoute(QStringLiteral("12"), QStringLiteral("2"));
        EXPECT_TRUE(messages.messages().empty()) << separator.toLatin1();
        EXPECT_EQ(strip().chimei(), QStringLiteral("停留所2"));
    }
}

TEST_F(RouteSetting, ARefusedSectionLeavesRouteSectionAndPositionOfTheRouteInService)
{
    writeRoute(QStringLiteral("7"), Hy3Writer(4).numberedStops(4).bytes());
    setRoute(QStringLiteral("12"), QStringLiteral("3"));
    ctl->Command2_Click(1);
    // Section 3 and one step forward stand at record 4, so slot 3 shows 10 * 4 + 3 = 43.
    ASSERT_EQ(fare(3), QVariant::fromValue<std::int16_t>(43));

    // Two ways to be refused: a section beyond the same route's ten stops, then one beyond the
    // four stops of another route, whose file exists and could have replaced the table.
    setRoute(QStringLiteral("12"), QStringLiteral("20"));
    setRoute(QStringLiteral("7"), QStringLiteral("9"));
    ASSERT_EQ(messages.messages().size(), 2u);
    const FareData &data = ctl->fareData();
    EXPECT_EQ(data.RouteNo, QStringLiteral("12"));
    EXPECT_EQ(data.SectionNo, 3);
    EXPECT_EQ(data.DataPos, 3);

    // Stepping goes on with the route in service: its fares, from the section's slot on.
    ctl->Command2_Click(1);
    // Position 3 steps to 4, the fifth record: 53 in slot 3 and 68 in slot 18. Slot 2 still holds
    // 0, so section 3 and not a refused one sets the lowest slot.
    EXPECT_EQ(strip().chimei(), QStringLiteral("停留所5"));
    EXPECT_EQ(fare(2), QVariant::fromValue<std::int16_t>(0));
    EXPECT_EQ(fare(3), QVariant::fromValue<std::int16_t>(53));
    EXPECT_EQ(fare(18), QVariant::fromValue<std::int16_t>(68));
}

TEST_F(RouteSetting, ACountOfZeroIsRefused)
{
    writeRoute(QStringLiteral("12"), Hy3Writer(0).bytes());
    setRoute(QStringLiteral("12"), QStringLiteral("1"));
    // Section 1 does not fit a count of 0 either, yet the message is the one about the count, so
    // the count is judged before the section.
    expectRefused(QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります..."));
}

TEST_F(RouteSetting, ARefusedFileLeavesTheRouteInServiceOnDisplayAndSteppingBounded)
{
    setRoute(QStringLiteral("12"), QStringLiteral("8"));
    ASSERT_EQ(ctl->fareData().DataPos, 7);

    // More stops than the table holds: refused before anything changes.
    writeRoute(QStringLiteral("5"), Hy3Writer(302).numberedStops(302).bytes());
    setRoute(QStringLiteral("5"), QStringLiteral("1"));
    // The 1 stands for the lamp test of the accepted section 8 above; the refused file must not
    // add a second.
    expectRefused(QStringLiteral("指定した系統はデータの数が301を超えています...\r\n"
                                 "  解決法：停留所を301以下にしたデータを用意して下さい."),
                  1);
    // A count of 2 with section 3: refused too.
    writeRoute(QStringLiteral("6"), Hy3Writer(2).numberedStops(2).bytes());
    // Comes after expectRefused, which allows a single message in the test.
    setRoute(QStringLiteral("6"), QStringLiteral("3"));

    EXPECT_EQ(ctl->fareData().DataCount, 10);
    // FareTable counts from 0, so index 9 is the tenth stop. Neither refused file may have written
    // over it.
    EXPECT_EQ(ctl->fareData().FareTable[9].StopName, QStringLiteral("停留所10"));
    EXPECT_EQ(strip().chimei(), QStringLiteral("停留所8"));
    // Stepping still ends at the last stop of the route in service.
    for (int i = 0; i < 5; ++i)
        ctl->Command2_Click(1);
    // From position 7 two of the five clicks move, to 8 and 9, and the other three do nothing.
    EXPECT_EQ(ctl->fareData().DataPos, 9);
    EXPECT_EQ(strip().chimei(), QStringLiteral("停留所10"));
}

TEST_F(RouteSetting, AFileShorterThanItsCountShowsEmptyStopsWithoutAMessage)
{
    writeRoute(QStringLiteral("12"), Hy3Writer(4).numberedStops(2).bytes());
    setRoute(QStringLiteral("12"), QStringLiteral("2"));
    EXPECT_TRUE(messages.messages().empty());
    ctl->Command2_Click(1);
    EXPECT_EQ(ctl->fareData().DataPos, 2);
    // The count of 4 lets the step reach record 3, which the file does not hold. Slot 5 showed 25
    // at record 2, so the 0 below proves that the missing record was drawn and the old fare did
    // not stay.
    EXPECT_EQ(strip().chimei(), QString());
    EXPECT_EQ(fare(5), QVariant::fromValue<std::int16_t>(0));
}

TEST_F(RouteSetting, TheRouteDateFollowsTheDateOption)
{
    options->Label10->setText(QStringLiteral("2010/05/06"));
    options->Option4[0]->setChecked(true);
    setRoute(QStringLiteral("12"), QStringLiteral("1"));
    // The first two date options both give this date and ignore Label10; the third takes the
    // label's text as it stands. The route is set again after each change, since that is when the
    // test expects the date to be taken.
    EXPECT_EQ(ctl->RouteDate(), QStringLiteral("01-09-2008"));
    options->Option4[1]->setChecked(true);
    setRoute(QStringLiteral("12"), QStringLiteral("1"));
    EXPECT_EQ(ctl->RouteDate(), QStringLiteral("01-09-2008"));
    options->Option4[2]->setChecked(true);
    setRoute(QStringLiteral("12"), QStringLiteral("1"));
    EXPECT_EQ(ctl->RouteDate(), QStringLiteral("2010/05/06"));
}
