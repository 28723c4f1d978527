// The control interface on real loopback sockets: the state, every command through the
// console's own handlers, the console's messages and refusals, commands waiting out the lamp
// test, and the event stream.

#include "ControlRig.h"
#include "common/Wait.h"
#include "operation/DigitList.h"
#include "operation/KeypadGroup.h"
#include "operation/ListEntryGroup.h"
#include "operation/frmCtl.h"

#include <QJsonArray>
#include <QLabel>
#include <QWebSocket>

using namespace faruna;
using namespace faruna::test;

namespace {

// Slots count from 1 as on the display, the array from 0: slot 1 reads element 0. The slot must
// lie between 1 and the array's size, which is 18. The result is the text as shown, and an empty
// string means a blank fare.
QString shown(const QJsonObject &state, int slot)
{
    return state[QStringLiteral("fares")]
        .toArray()[slot - 1]
        .toObject()[QStringLiteral("shown")]
        .toString();
}

} // namespace

// Sets the route through the console and not through a request, so the state answer is checked
// without relying on the route command.
TEST(ControlServer, StateSaysWhatTheDisplayShows)
{
    ControlRig c;
    // Set to a value of its own so that the scale in the answer can be traced back to the rig.
    c.scale = 2.0;
    c.rig.keyRoute(QStringLiteral("123"), QStringLiteral("1"));
    c.rig.ctl->Command1_Click(1);
    const Reply reply = c.get("/api/v1/state");
    ASSERT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.head.contains("Content-Type: application/json"));
    const QJsonObject state = reply.json();
    EXPECT_EQ(state["model"].toString(), QStringLiteral("bus"));
    EXPECT_EQ(state["route"].toString(), QStringLiteral("123"));
    EXPECT_EQ(state["section"].toInt(), 1);
    EXPECT_EQ(state["record"].toObject()["position"].toInt(), 1);
    // The position counts from 1, so this is the first of four records.
    EXPECT_EQ(state["record"].toObject()["count"].toInt(), 4);
    EXPECT_EQ(state["stopName"].toString(), QStringLiteral("みなと台"));
    EXPECT_EQ(state["fares"].toArray().size(), 18);
    EXPECT_EQ(shown(state, 1), QStringLiteral("150"));
    EXPECT_EQ(state["ticketLabels"].toObject()["labels"].toArray().size(), 18);
    EXPECT_EQ(state["backlight"].toString(), QStringLiteral("off"));
    EXPECT_FALSE(state["erase"].toBool());
    EXPECT_FALSE(state["lateNight"].toBool());
    EXPECT_TRUE(state["tape"].toObject()["available"].toBool());
    EXPECT_EQ(state["tape"].toObject()["count"].toInt(), 3);
    EXPECT_EQ(state["scale"].toDouble(), 2.0);
    // JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53. Going through
    // toInt would give 0 for a sequence beyond the range of an int.
    EXPECT_EQ(quint64(state["sequence"].toDouble()), c.rig.model.state().sequence);
}

// Runs one list of commands on one rig, each row starting from what the row before left behind.
// The record goes 1, 2, back to 1, to 2 by the tape, then 3 and back to 2. Adding, removing or
// moving a row changes what later rows must expect.
TEST(ControlServer, EveryCommandRunsTheConsolesOwnHandler)
{
    ControlRig c;
    const struct
    {
        const char *command;
        const char *body;
        // Gets the state out of the answer. The checks also look at the rig itself for effects the
        // state does not carry, such as sounds, speech and the console's controls.
        std::function<void(const QJsonObject &)> check;
    } steps[] = {
        {"route", R"({"route": "123", "section": "1"})",
         [&](const QJsonObject &s) {
             EXPECT_EQ(s["record"].toObject()["position"].toInt(), 1);
             // The route setting's sound and its lamp test, as the reset button plays them.
             ASSERT_FALSE(c.rig.sounds.empty());
             // The list of sounds is never cleared during the test, so the first entry belongs to
             // this first command and later rows look at the last one.
             EXPECT_EQ(c.rig.sounds.front().path.section(u'/', -1), QStringLiteral("route.wav"));
         }},
        {"step", R"({"direction": "forward"})",
         [&](const QJsonObject &s) {
             EXPECT_EQ(s["record"].toObject()["position"].toInt(), 2);
             EXPECT_EQ(s["stopName"].toString(), QStringLiteral("本町"));
             EXPECT_EQ(c.rig.sounds.back().path.section(u'/', -1), QStringLiteral("step.wav"));
         }},
        {"late-night", R"({"on": true})",
         [&](const QJsonObject &s) { EXPECT_TRUE(s["lateNight"].toBool()); }},
        {"step", R"({"direction": "back"})",
         [&](const QJsonObject &s) {
             EXPECT_EQ(s["record"].toObject()["position"].toInt(), 1);
             // Record 1 has the fare 150 in this slot. Late night was switched on by the row
             // before, so coming back to the record shows 2 * 150 = 300.
             EXPECT_EQ(shown(s, 1), QStringLiteral("300")); // doubled
         }},
        {"backlight", R"({"state": "on2"})",
         [&](const QJsonObject &s) {
             EXPECT_EQ(s["backlight"].toString(), QStringLiteral("on2"));
             // The console's own switch has moved as well, which a command that wrote straight to
             // the model would not bring about.
             EXPECT_TRUE(c.rig.ctl->Option4[2]->isChecked());
         }},
        {"scroll", R"({"speed": 40, "pause": 200})",
         [&](const QJsonObject &) {
             // The speed and pause are read from the panel's control, and the speed once more from
             // the console's scroll bar, since both have to agree after the command.
             EXPECT_EQ(c.rig.panel->ChimeiCtl->Speed(), 40);
             EXPECT_EQ(c.rig.panel->ChimeiCtl->ScrollStartWait(), 200);
             EXPECT_EQ(c.rig.ctl->HScroll1[0]->Value(), 40);
         }},
        {"tape", R"({"action": "next"})",
         [&](const QJsonObject &s) {
             // The first entry is spoken and is not expected to move the record. The next row
             // plays the second entry, which takes the record from 1 to 2.
             EXPECT_EQ(s["tape"].toObject()["position"].toInt(), 1);
             EXPECT_TRUE(
                 std::any_of(c.rig.spoken.begin(), c.rig.spoken.end(), [](const QString &call) {
                     return call.startsWith(QStringLiteral("speak:ご乗車"));
                 }));
         }},
        {"tape", R"({"action": "next"})",
         [&](const QJsonObject &s) {
             EXPECT_EQ(s["tape"].toObject()["position"].toInt(), 2);
             EXPECT_EQ(s["record"].toObject()["position"].toInt(), 2); // the entry steps
         }},
        {"tape", R"({"action": "stop"})", [&](const QJsonObject &) {}},
        // The passengers' stop button: lit until the next forward step.
        {"stop", "", [&](const QJsonObject &s) { EXPECT_TRUE(s["stopRequested"].toBool()); }},
        {"step", R"({"direction": "forward"})",
         [&](const QJsonObject &s) {
             EXPECT_FALSE(s["stopRequested"].toBool());
             // The tape left the record at 2, so this step reaches 3 and clears the stop lamp on
             // the way.
             EXPECT_EQ(s["record"].toObject()["position"].toInt(), 3);
         }},
        {"step", R"({"direction": "back"})", [&](const QJsonObject &) {}},
        {"erase", R"({"on": true})",
         [&](const QJsonObject &s) {
             EXPECT_TRUE(s["erase"].toBool());
             // While the display is erased the fare is blank text, not 0.
             EXPECT_EQ(shown(s, 1), QString());
         }},
        {"erase", R"({"on": false})",
         [&](const QJsonObject &s) {
             EXPECT_FALSE(s["erase"].toBool());
             // Erasing did not lose the place: the record is still the 2 that the step back left.
             EXPECT_EQ(s["record"].toObject()["position"].toInt(), 2);
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string(step.command) + " " + step.body);
        const Reply reply = c.post(step.command, step.body);
        // An ASSERT, because the rows after a failed command would fail for no reason of their
        // own.
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
        EXPECT_TRUE(reply.json()["ok"].toBool());
        // The answer's state is the display's after the command.
        const QJsonObject state = reply.json()["state"].toObject();
        // Matching numbers show that the answer was made after the command's last change, not
        // before or halfway through it.
        EXPECT_EQ(quint64(state["sequence"].toDouble()), c.rig.model.state().sequence);
        // An ASSERT that fails inside a check leaves just that check, and the loop goes on with
        // the next row.
        step.check(state);
    }
    // The whole run went through without a message box being asked for.
    EXPECT_TRUE(c.rig.messages.messages().empty());
}

// Two kinds of 409 are told apart by their code: "refused" when the control is out of use and its
// handler is not to run, "message" when the console had something to say about the values.
TEST(ControlServer, TheConsolesMessagesAndRefusalsComeBackAsText)
{
    ControlRig c;
    // No route set yet: stepping is out of use, as the grey button is.
    Reply reply = c.post("step", R"({"direction": "forward"})");
    EXPECT_EQ(reply.status, 409);
    EXPECT_EQ(reply.errorCode(), QStringLiteral("refused"));
    EXPECT_EQ(reply.message(), QStringLiteral("系統が設定されていないため、操作できません。"));

    // A route without its file: the console's message box text, and no box.
    reply = c.post("route", R"({"route": "99", "section": "1"})");
    EXPECT_EQ(reply.status, 409);
    EXPECT_EQ(reply.errorCode(), QStringLiteral("message"));
    EXPECT_FALSE(reply.message().isEmpty());
    // The text went into the answer instead of a box, which would have waited for somebody at the
    // screen.
    EXPECT_TRUE(c.rig.messages.messages().empty());

    // With this route in place, the failure that follows can come from the section alone.
    ASSERT_EQ(c.post("route", R"({"route": "123", "section": "1"})").status, 200);
    // A section beyond the route's data.
    reply = c.post("route", R"({"route": "123", "section": "9"})");
    EXPECT_EQ(reply.status, 409);
    EXPECT_EQ(reply.errorCode(), QStringLiteral("message"));

    // While the display is erased the controls that go grey are refused (the backlight switch
    // stays in use, as on the console).
    ASSERT_EQ(c.post("erase", R"({"on": true})").status, 200);
    // Read after erasing, which is itself a change.
    const quint64 erasedAt = c.rig.model.state().sequence;
    // The bodies are well formed, so the erased display is the reason for the refusal. The route
    // body, for one, is accepted without a section elsewhere in these tests.
    for (const auto &[command, body] :
         std::vector<std::pair<QByteArray, QByteArray>>{{"step", R"({"direction": "forward"})"},
                                                        {"tape", R"({"action": "next"})"},
                                                        {"late-night", R"({"on": true})"},
                                                        {"scroll", R"({"speed": 10})"},
                                                        {"route", R"({"route": "123"})"}}) {
        SCOPED_TRACE(command.toStdString());
        reply = c.post(command, body);
        EXPECT_EQ(reply.status, 409);
        EXPECT_EQ(reply.message(),
                  QStringLiteral("表示消去中のため、操作できません。表示消去を解除してください。"));
    }
    // Covers all five refusals at once, as a change by one of them would have moved the number on.
    EXPECT_EQ(c.rig.model.state().sequence, erasedAt);
    EXPECT_TRUE(c.rig.messages.messages().empty());
}

TEST(ControlServer, ACommandDuringTheLampTestRunsAfterIt)
{
    ControlRig c;
    // Lives outside the hook because its answer is read after the hook has returned and the route
    // is done.
    QTcpSocket stepper;
    // Starts at -1, a value the test does not expect, so a hook that never ran cannot pass for
    // record 0.
    std::int16_t recordDuringTest = -1;
    bool sent = false;
    // The hook is called from inside the route command's own wait, with the wait's length. It acts
    // on the first wait of 3000 ms, and the sent flag keeps a later one from sending a second
    // step. Inside it two commands count as waiting: the route, which is not finished, and the
    // step just sent.
    setWaitHook([&](int ms) {
        if (ms != 3000 || sent)
            return;
        sent = true;
        ASSERT_TRUE(connectTo(stepper, c.port));
        stepper.write(
            requestBytes("POST", "/api/v1/step", c.port, R"({"direction": "forward"})",
                         "Authorization: Bearer " + QByteArray(ControlRig::Token) + "\r\n"));
        // The request arrives and waits while the lamps are lit.
        EXPECT_TRUE(waitFor([&] { return c.server.commandsWaiting() == 2; }));
        // Still 0, so neither the route's first record nor the step has reached the model while
        // the lamps are lit.
        recordDuringTest = c.rig.model.state().record;
    });
    const Reply route = c.post("route", R"({"route": "123", "section": "1"})");
    const Reply step = readReply(stepper);
    // The hook refers to local variables of this test, so it must be taken out before they go.
    setWaitHook({});
    EXPECT_TRUE(sent);
    EXPECT_EQ(recordDuringTest, 0);
    EXPECT_EQ(route.status, 200);
    EXPECT_EQ(route.json()["state"].toObject()["record"].toObject()["position"].toInt(), 1);
    EXPECT_EQ(step.status, 200);
    // The route gives record 1 and the step then makes it 2. Run the other way round, the step
    // would have been refused for want of a route.
    EXPECT_EQ(step.json()["state"].toObject()["record"].toObject()["position"].toInt(), 2);
}

TEST(ControlServer, EventsComeOncePerChangeInOrder)
{
    ControlRig c;
    QWebSocket events;
    std::vector<QJsonObject> received;
    QObject::connect(&events, &QWebSocket::textMessageReceived, [&](const QString &text) {
        received.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    events.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/events").arg(c.port)));
    // Waiting for the greeting makes sure the stream is open before the first command, so no
    // change can slip by unseen.
    ASSERT_TRUE(waitFor([&] { return !received.empty(); }));
    EXPECT_EQ(received[0]["event"].toString(), QStringLiteral("hello"));
    EXPECT_EQ(received[0]["state"].toObject()["model"].toString(), QStringLiteral("bus"));
    EXPECT_EQ(c.server.eventClients(), 1);

    std::vector<quint64> sequences;
    // A second record of the changes, taken from the model's own signal, to hold the stream
    // against. A command may cause more than one change, so the number of events is not written
    // down as a constant.
    QObject::connect(&c.rig.model, &DisplayModel::changed,
                     [&](DisplayFields, quint64 sequence) { sequences.push_back(sequence); });
    ASSERT_EQ(c.post("route", R"({"route": "123"})").status, 200);
    ASSERT_EQ(c.post("step", R"({"direction": "forward"})").status, 200);
    ASSERT_EQ(c.post("backlight", R"({"state": "on1"})").status, 200);
    // The one extra message is the greeting, which answers to no change. For the same reason event
    // i is compared with message i + 1 below.
    ASSERT_TRUE(waitFor([&] { return received.size() == sequences.size() + 1; }));

    for (size_t i = 0; i < sequences.size(); ++i) {
        const QJsonObject &event = received[i + 1];
        EXPECT_EQ(event["event"].toString(), QStringLiteral("changed"));
        EXPECT_EQ(quint64(event["sequence"].toDouble()), sequences[i]);
        EXPECT_FALSE(event["fields"].toArray().isEmpty());
    }
    const QJsonObject &last = received.back();
    // Compared as a whole array: a backlight change must not list other fields beside it.
    EXPECT_EQ(last["fields"].toArray(), QJsonArray{QStringLiteral("backlight")});
    EXPECT_EQ(last["changes"].toObject()["backlight"].toString(), QStringLiteral("on1"));
    // The backlight command caused the last event, so the one before it is the last event of the
    // step.
    const QJsonObject &stepped = received[received.size() - 2];
    EXPECT_TRUE(stepped["fields"].toArray().contains(QStringLiteral("record")));
    EXPECT_EQ(stepped["changes"].toObject()["stopName"].toString(), QStringLiteral("本町"));

    events.close();
    EXPECT_TRUE(waitFor([&] { return c.server.eventClients() == 0; }));
}

// Compares the console's entry before and after refused commands, with a half-keyed route in place
// to show whether a request overwrites what the driver is doing.
TEST(ControlServer, ARouteTheConsoleDoesNotTakeLeavesTheEntryAsTheDriverKeyedIt)
{
    ControlRig c;
    frmCtl &ctl = *c.rig.ctl;
    ASSERT_EQ(c.post("route", R"({"route": "123", "section": "1"})").status, 200);
    // The driver has begun keying another route on the keypad, not yet set.
    ctl.keypad().press(KeypadGroup::RouteKey);
    ctl.keypad().press(4);
    ctl.keypad().press(5);
    // Puts the entry into one line of text: the keypad's route and section, then the selected row
    // of each digit list, first the route's and then the section's.
    const auto entry = [&] {
        QStringList shown{ctl.keypad().Label2[0]->text(), ctl.keypad().Label2[2]->text()};
        for (DigitList *list : ctl.List2)
            shown << QString::number(list->currentRow());
        for (DigitList *list : ctl.List3)
            shown << QString::number(list->currentRow());
        return shown.join(u' ');
    };
    const QString keyed = entry();
    // The keypad already reads 45, while the lists still stand at 00123 and 001 from the route
    // that was set. Keying moves the lists no sooner than the route is set.
    ASSERT_EQ(keyed, QStringLiteral("45 1 0 0 1 2 3 0 0 1"));

    const struct
    {
        const char *name;
        QByteArray body;
    } refused[] = {
        {"a section beyond the data", R"({"route": "123", "section": "50"})"},
        {"a route without its file", R"({"route": "99", "section": "2"})"},
    };
    for (const auto &k : refused) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(c.post("route", k.body).status, 409);
        EXPECT_EQ(entry(), keyed);
        EXPECT_EQ(c.rig.model.state().section, 1);
        // The list entry pads the section to three digits, so section 1 reads 001.
        EXPECT_EQ(ctl.listEntry().section(), QStringLiteral("001"));
    }

    // The console's own keying stays as keyed, whatever the answer.
    ctl.SetRouteAsKeyed(QStringLiteral("123"), QStringLiteral("50"));
    // The same section 50 that was refused above stays visible here, on the keypad as 50 and in
    // the lists as 050, because it was entered at the console and not by a request.
    EXPECT_EQ(entry(), QStringLiteral("123 50 0 0 1 2 3 0 5 0"));
    // A route it takes shows as keyed.
    ASSERT_EQ(c.post("route", R"({"route": "123", "section": "2"})").status, 200);
    // Replaces the 50 left over from the refused entry in both places, so keypad and lists agree
    // again.
    EXPECT_EQ(entry(), QStringLiteral("123 2 0 0 1 2 3 0 0 2"));
}
