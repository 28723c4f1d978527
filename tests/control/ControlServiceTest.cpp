// The control interface in the program: off for a new model, switched on from 「外部制御」
// (opened from the panel's menu), kept in the model's settings with its token beside them, and
// on again at the next start.

#include "control/ControlService.h"
#include "ControlRig.h"
#include "app/App.h"
#include "app/PanelView.h"
#include "control/ControlToken.h"
#include "control/ControlWindow.h"
#include "settings/ModelSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>

using namespace faruna;
using namespace faruna::test;

namespace {

// Matches the whole text, dots included, and looks at the menu's own entries without going into
// submenus. Returns null if there is no match, which the caller has to check.
QAction *findAction(QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Listening on port 0 makes the system choose an unused port. The probe closes when it goes out of
// scope, so the number can be used by the server under test.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// Runs the program twice over the same folder. What the second run knows can come from the files
// there alone, as the first App is destroyed at the end of its block.
TEST(ControlService, SwitchedOnFromItsWindowAndKeptForTheNextStart)
{
    QTemporaryDir folder;
    MessageRecorder messages;
    InstantWait waits;
    const quint16 port = freePort();
    // Declared outside the blocks so that the second run can be compared with the token of the
    // first.
    QByteArray token;
    {
        App app(QStringLiteral("bus"), folder.path());
        app.start();
        EXPECT_FALSE(app.control().enabled());
        EXPECT_FALSE(app.control().listening());
        // The port is already known while the interface is off, so the window has a number to show
        // before anything listens.
        EXPECT_EQ(app.control().configuredPort(), ControlService::DefaultPort);

        const auto menu = app.panelView().createMenu();
        QAction *item = findAction(*menu, QStringLiteral("外部制御..."));
        ASSERT_NE(item, nullptr);
        item->trigger();
        const auto windows = QApplication::topLevelWidgets();
        ControlWindow *shown = nullptr;
        for (QWidget *w : windows) {
            // The list of top-level widgets holds hidden windows too, hence the check that this
            // one is visible.
            if (auto *c = qobject_cast<ControlWindow *>(w); c && c->isVisible())
                shown = c;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("外部制御"));

        // Set before the switch is clicked, so the test never has to listen on the default port,
        // which may be in use on the machine.
        ASSERT_TRUE(app.control().setPort(port));
        // Clicks the box itself, so the connection from the window to the service is tested along
        // with the service.
        shown->chkEnabled->click();
        EXPECT_TRUE(app.control().listening());
        EXPECT_EQ(app.control().server().port(), port);
        token = app.control().token();
        EXPECT_EQ(token.size(), 64);
        EXPECT_EQ(ControlToken::read(folder.filePath(QStringLiteral("bus.token"))), token);
        EXPECT_TRUE(shown->lblStatus->text().contains(QString::number(port)));

        // A new token replaces the old one at once.
        shown->cmdRenewToken->click();
        EXPECT_NE(app.control().token(), token);
        // Read again because the copy taken above is now the old one; the request below and the
        // second run both need the current token.
        token = app.control().token();
        const QByteArray body = R"({"state": "on1"})";
        const auto post = [&](const QByteArray &with) {
            return exchange(port, requestBytes("POST", "/api/v1/backlight", port, body,
                                               "Authorization: Bearer " + with + "\r\n"));
        };
        EXPECT_EQ(post(token).status, 200);
        // The request's "on1" arrives in the model as 1, so the port leads to this App's display.
        EXPECT_EQ(app.displayModel().state().backlight, 1);
    }
    // Reads the file afresh with a separate object after the App is gone, so the values come from
    // disk and not from memory.
    ModelSettings settings(ModelSettings::pathFor(folder.path(), QStringLiteral("bus")));
    settings.load();
    EXPECT_EQ(settings.value(QStringLiteral("control"), QStringLiteral("enabled")),
              QStringLiteral("1"));
    EXPECT_EQ(settings.value(QStringLiteral("control"), QStringLiteral("port")),
              QString::number(port));
    {
        App app(QStringLiteral("bus"), folder.path());
        app.start();
        // Nothing is clicked in this run: the stored setting alone starts the server, on the
        // stored port.
        EXPECT_TRUE(app.control().listening());
        EXPECT_EQ(app.control().token(), token);
        EXPECT_TRUE(app.control().setEnabled(false));
        EXPECT_FALSE(app.control().listening());
        QTcpSocket socket;
        // Switching off closes the port itself; a server that stayed there and refused requests
        // would still let this connect.
        EXPECT_FALSE(connectTo(socket, port));
    }
}

// Starts the program with the interface switched on in its settings but unable to run, and follows
// the reason through the service, the message box and the window.
TEST(ControlService, SaysWhyItServesNobodyWhenSwitchedOnAtStart)
{
    const struct
    {
        const char *name;
        // Prepares the fault once the port is taken and the settings are written. The first case
        // has nothing to add, since the taken port is its fault.
        std::function<void(const QTemporaryDir &, QTcpServer &)> spoil;
        // Part of the reason's text, looked for in the service's problem, in the box and in the
        // window, so all three must tell the same story.
        QString says;
    } cases[] = {
        {"the port is another's", [](const QTemporaryDir &, QTcpServer &) {},
         QStringLiteral("ほかのプログラム")},
        {"the token file is readable by others",
         [](const QTemporaryDir &folder, QTcpServer &taken) {
             // Frees the port, which leaves the token file as the one thing in the way.
             taken.close();
             const QString token = folder.filePath(QStringLiteral("bus.token"));
             writeFile(token, QByteArray(ControlRig::Token) + "\n");
             // Replaces the permissions as a whole: the owner may read and write, others may read,
             // the group gets nothing.
             QFile::setPermissions(token, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadOther);
         },
         QStringLiteral("ほかのユーザーも読める")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir folder;
        MessageRecorder messages;
        InstantWait waits;
        QTcpServer taken;
        ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
        const quint16 port = taken.serverPort();
        // Has to be written before the App is made, because the App reads it when it starts.
        writeFile(folder.filePath(QStringLiteral("bus.conf")),
                  "[control]\nenabled=1\nport=" + QByteArray::number(port) + "\n");
        k.spoil(folder, taken);

        App app(QStringLiteral("bus"), folder.path());
        app.start();
        EXPECT_FALSE(app.control().listening());
        EXPECT_TRUE(app.control().problem().contains(k.says))
            << app.control().problem().toStdString();
        // Nothing answers at the port for this model.
        if (!taken.isListening()) {
            // Tried just in the token case. In the other one the test's own server holds the port
            // and would accept the connection.
            QTcpSocket socket;
            EXPECT_FALSE(connectTo(socket, port));
        }

        // Once the display has painted, one box says why.
        const auto told = [&] {
            // Picks out the boxes about this failure, so an unrelated message does not upset the
            // count.
            std::vector<QString> texts;
            for (const MessageRequest &m : messages.messages()) {
                if (m.text.contains(QStringLiteral("外部制御を始められません")))
                    texts.push_back(m.text);
            }
            return texts;
        };
        // The result is not looked at, because the count that follows fails if no box came, and
        // also if there was more than one.
        waitFor([&] { return !told().empty(); });
        ASSERT_EQ(told().size(), 1u);
        EXPECT_TRUE(told()[0].contains(k.says)) << told()[0].toStdString();

        // The window: switched on, not serving, and why.
        app.showControlWindow();
        ControlWindow *shown = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *c = qobject_cast<ControlWindow *>(w); c && c->isVisible())
                shown = c;
        }
        ASSERT_NE(shown, nullptr);
        // The box shows what was asked for, not whether it worked; that is left to the status
        // text.
        EXPECT_TRUE(shown->chkEnabled->isChecked());
        const QString status = shown->lblStatus->text();
        EXPECT_FALSE(status.contains(QStringLiteral("受付中"))) << status.toStdString();
        EXPECT_TRUE(status.contains(QStringLiteral("止まっています"))) << status.toStdString();
        EXPECT_TRUE(status.contains(k.says)) << status.toStdString();
        // Said once, though the window's own try failed the same way.
        shown->chkEnabled->click();
        // The first click switches off and the second on again, so the start is tried once more
        // and fails for the same reason.
        shown->chkEnabled->click();
        EXPECT_FALSE(app.control().listening());
        EXPECT_EQ(shown->lblStatus->text().count(k.says), 1)
            << shown->lblStatus->text().toStdString();
        // A new token puts a refused token file right, and the interface starts; a port that
        // is taken stays taken.
        shown->cmdRenewToken->click();
        // One line serves both cases. In the token case the port is free, so true is expected; in
        // the port case it is still taken, so false is.
        EXPECT_EQ(app.control().listening(), !taken.isListening());
        EXPECT_EQ(shown->lblStatus->text().contains(QStringLiteral("受付中")), !taken.isListening())
            << shown->lblStatus->text().toStdString();
        shown->close();
    }
}
