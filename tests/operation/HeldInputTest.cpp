// Input that arrives while the console blocks (the lamp test, a synchronous sound) is held until
// the routine ends: then a request to close the window is answered first, and of the presses
// held on one control only the latest is made.

#include "ConsoleFixture.h"
#include "common/Wait.h"

#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

using namespace faruna;
using faruna::test::Console;
using faruna::test::Hy3Writer;

namespace {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

// A click as the window system reports it, queued until the program takes input.
void queueClick(QWidget &window, QWidget &target)
{
    QWindow *handle = window.windowHandle();
    const QPointF at = target.mapTo(&window, QPointF(target.width() / 2.0, target.height() / 2.0));
    const QPointF global = handle->mapToGlobal(at);
    QWindowSystemInterface::handleMouseEvent<Queued>(handle, at, global, Qt::LeftButton,
                                                     Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Queued>(handle, at, global, Qt::NoButton,
                                                     Qt::LeftButton, QEvent::MouseButtonRelease);
}

class HeldInput : public Console
{
protected:
    HeldInput()
    {
        writeRoute(QStringLiteral("12"), Hy3Writer(10).numberedStops(10).bytes());
        ctl->Label2[0]->setText(QStringLiteral("12"));
        ctl->Label2[2]->setText(QStringLiteral("1"));
        // The keypad panel in front, with its reset button.
        ctl->Frame1_DblClick(0);
        ctl->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ctl.get()));
        messages.setAnswer(MsgResult::No);
    }
    ~HeldInput() override { setWaitHook({}); }

    // What happened, in order: "lamp" for each lamp test, "ask" for each quit question.
    const std::vector<std::string> &happened() const { return m_events; }
    void lampTest() { m_events.push_back("lamp"); }
    void asked() { m_events.push_back("ask"); }
    void runEventLoop()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

    std::vector<std::string> m_events;
};

TEST_F(HeldInput, TwentyClicksAndACloseDuringTheLampTestAskFirstThenSetTheRouteOnce)
{
    int lampTests = 0;
    setWaitHook([&](int ms) {
        if (ms != 3000)
            return;
        lampTest();
        // The operator clicks リセット twenty times while every segment is lit, then closes
        // the control panel.
        if (++lampTests == 1) {
            for (int i = 0; i < 20; ++i)
                queueClick(*ctl, *ctl->Command1[1]);
            QWindowSystemInterface::handleCloseEvent<Queued>(ctl->windowHandle());
        }
    });
    setMessageResponder([&](const MessageRequest &) {
        asked();
        return MsgResult::No;
    });
    QTest::mouseClick(ctl->Command1[1], Qt::LeftButton);
    ASSERT_EQ(lampTests, 1);
    runEventLoop();
    setMessageResponder({});

    EXPECT_EQ(happened(), (std::vector<std::string>{"lamp", "ask", "lamp"}));
    EXPECT_EQ(QWindowSystemInterface::windowSystemEventsQueued(), 0);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(ctl->isVisible());
}

TEST_F(HeldInput, OneHeldClickOnEachControlIsMadeInTheOrderClicked)
{
    setRoute(QStringLiteral("12"), QStringLiteral("1"));
    // During the synchronous stepping sound: three clicks on データ送り, then one on 表示消去.
    options->Option6[0]->setChecked(true);
    options->Option2[0]->setChecked(true);
    options->txtSelectSound[7]->setText(QStringLiteral("step.wav"));
    ctl->setSoundPlayer([](const QString &, const QString &, std::int16_t wait, std::int16_t) {
        if (wait != 0)
            blockingWait(0); // the sound's own wait, as the sound channel blocks
    });
    bool clicked = false;
    setWaitHook([&](int) {
        if (clicked)
            return;
        clicked = true;
        for (int i = 0; i < 3; ++i)
            queueClick(*ctl, *ctl->Command2[1]);
        queueClick(*ctl, *ctl->Check1);
    });
    ctl->Command2_Click(1);
    EXPECT_EQ(ctl->fareData().DataPos, 1);
    runEventLoop();
    // One more step, then the erase: not three steps.
    EXPECT_EQ(ctl->fareData().DataPos, 2);
    EXPECT_TRUE(ctl->Check1->isChecked());
    EXPECT_EQ(strip().chimei(), QString());
}

} // namespace

namespace {

TEST_F(HeldInput, AHeldShortcutStepsOnceAfterTheSound)
{
    setRoute(QStringLiteral("12"), QStringLiteral("1"));
    ctl->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ctl.get()));
    options->Option6[0]->setChecked(true);
    options->Option2[0]->setChecked(true);
    options->txtSelectSound[7]->setText(QStringLiteral("step.wav"));
    ctl->setSoundPlayer([](const QString &, const QString &, std::int16_t wait, std::int16_t) {
        if (wait != 0)
            blockingWait(0);
    });
    bool pressed = false;
    setWaitHook([&](int) {
        if (pressed)
            return;
        pressed = true;
        // Ctrl+→ three times while the stepping sound plays.
        for (int i = 0; i < 3; ++i) {
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QWindowSystemInterface::handleKeyEvent<Queued>(ctl->windowHandle(), type,
                                                               Qt::Key_Right, Qt::ControlModifier);
            }
        }
    });
    ctl->Command2_Click(1);
    EXPECT_EQ(ctl->fareData().DataPos, 1);
    runEventLoop();
    EXPECT_EQ(ctl->fareData().DataPos, 2);
}

} // namespace
