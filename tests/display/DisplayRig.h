#pragma once
// A panel, its options and its control panel with a display model, every sound and message box
// recorded, and what the widgets show read back as a display state, to hold the model against.

#include "app/Form1.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "display/DisplayController.h"
#include "display/DisplayModel.h"
#include "operation/Hy3Writer.h"
#include "operation/TapeGroup.h"
#include "operation/frmCtl.h"
#include "settings/frmOption.h"
#include "sound/TapeFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace faruna::test {

struct Sound
{
    QString path;
    QString channel;
    std::int16_t wait = 0;
    bool operator==(const Sound &) const = default;
    friend void PrintTo(const Sound &sound, std::ostream *out)
    {
        *out << sound.channel.toStdString() << ":" << sound.path.toStdString() << ":" << sound.wait;
    }
};

// Four stops of route 123 with fares that change at every stop, a three-entry tape whose second
// and third entries step the data, and the sounds named for route setting and stepping.
class DisplayRig
{
public:
    explicit DisplayRig(bool withEngine = true)
    {
        TapeGroup::setEngineFactory([this, withEngine]() -> std::unique_ptr<SpeechEngine> {
            if (!withEngine)
                return nullptr;
            return std::make_unique<RecordingEngine>(spoken);
        });
        panel = std::make_unique<Form1>(QStringLiteral("bus"));
        panel->setDisplayModel(&model);
        options = std::make_unique<frmOption>(*panel);
        ctl = std::make_unique<frmCtl>(*panel, *options, model);
        options->setControlPanel(ctl.get());
        panel->setControlPanel(ctl.get());
        controller = std::make_unique<DisplayController>(*ctl);
        ctl->setSoundPlayer(
            [this](const QString &path, const QString &channel, std::int16_t wait, std::int16_t) {
                if (!path.isEmpty())
                    sounds.push_back({path, channel, wait});
            });
        ctl->setQuitAction([] {});
        ctl->setClock([] { return QDateTime(QDate(2008, 1, 9), QTime(17, 5, 30)); });
        ctl->tape().setVoiceSettingsFile(dir.filePath(QStringLiteral("bus.voice")));
        options->Text2[0]->setText(dir.path());
        options->Text2[1]->setText(dir.path());
        options->txtSelectSound[0]->setText(QStringLiteral("route.wav"));
        options->txtSelectSound[7]->setText(QStringLiteral("step.wav"));
        options->txtSelectSound[4]->setText(QStringLiteral("chime.wav"));
        options->Option2[0]->setChecked(true); // always step.wav
        options->Option2[3]->setChecked(true); // tape chimes by the entries' flags
        options->Combo6->setCurrentIndex(2);   // "次は" at full size
        writeFile(dir.filePath(QStringLiteral("123.hy3")),
                  Hy3Writer(4)
                      .record(QStringLiteral("みなと台"), 1, {{1, 150}, {2, 0}})
                      .record(QStringLiteral("本町"), 2, {{1, 210}, {2, 150}, {3, -1}})
                      .record(QStringLiteral("市役所"), 3, {{1, 240}, {2, 190}, {3, 150}})
                      .record(QStringLiteral("北山"), 4, {{1, 270}, {2, 230}, {3, 180}})
                      .bytes());
        writeFile(dir.filePath(QStringLiteral("123tp.csv")),
                  toCp932(QStringLiteral("ご乗車ありがとうございます。,0,1\r\n"
                                         "次は本町です。,1,0\r\n"
                                         "次は市役所です。,1,0\r\n")));
        ctl->Load();
    }

    ~DisplayRig()
    {
        controller.reset();
        ctl.reset();
        options.reset();
        panel.reset();
        TapeGroup::setEngineFactory({});
    }

    // What the windows show, read from the widgets; the sequence number is the model's.
    DisplayState shown() const
    {
        DisplayState s;
        const FareData &fare = ctl->fareData();
        s.route = fare.RouteNo;
        s.section = fare.SectionNo;
        s.recordCount = fare.DataCount;
        for (int i = 1; i <= DisplayFareSlots; ++i) {
            s.fares[size_t(i) - 1] = {panel->Degit[i]->Value(), panel->Degit[i]->shownText()};
            s.ticketLabels[size_t(i) - 1] = panel->lblSeiriNum[i]->text();
            s.ticketLabelsShown = s.ticketLabelsShown && !panel->lblSeiriNum[i]->isHidden();
        }
        s.stopName = panel->ChimeiCtl->chimei();
        s.tsugiwa = panel->ChimeiCtl->accessibleName() != s.stopName;
        s.lampTest = s.stopName == QStringLiteral("系統選別中") &&
                     panel->Degit[1]->shownText() == QStringLiteral("888");
        // The record on display: none before the first route, the console's during the lamp
        // test (which shows no record at all).
        s.record = s.lampTest                            ? model.state().record
                   : ctl->Check1->isEnabledTo(ctl.get()) ? std::int16_t(fare.DataPos + 1)
                                                         : std::int16_t(0);
        s.erased = ctl->Check1->isChecked();
        for (int i = 0; i < 3; ++i) {
            if (ctl->Option4[size_t(i)]->isChecked())
                s.backlight = i;
        }
        s.lateNight = ctl->Check2->isChecked();
        s.tape = {ctl->cmdTapeNext->isEnabledTo(ctl.get()), ctl->tape().tape().position(),
                  ctl->tape().tape().count()};
        s.sequence = model.state().sequence;
        return s;
    }

    // The console's own click path: keypad keys for route and section, then its reset button.
    void keyRoute(const QString &route, const QString &section)
    {
        ctl->CommandButton1_Click(10);
        for (QChar c : route)
            ctl->CommandButton1_Click(c.digitValue());
        ctl->CommandButton1_Click(11);
        for (QChar c : section)
            ctl->CommandButton1_Click(c.digitValue());
    }

    QTemporaryDir dir;
    MessageRecorder messages;
    InstantWait waits;
    CallLog spoken;
    DisplayModel model;
    std::unique_ptr<Form1> panel;
    std::unique_ptr<frmOption> options;
    std::unique_ptr<frmCtl> ctl;
    std::unique_ptr<DisplayController> controller;
    std::vector<Sound> sounds;
};

// Every committed update, with the state as the model and as the widgets showed it then.
struct Notification
{
    DisplayFields fields;
    quint64 sequence;
    DisplayState model;
    DisplayState widgets;
};

class NotificationLog
{
public:
    explicit NotificationLog(DisplayRig &rig)
    {
        QObject::connect(&rig.model, &DisplayModel::changed, &rig.model,
                         [this, &rig](DisplayFields fields, quint64 sequence) {
                             m_all.push_back({fields, sequence, rig.model.state(), rig.shown()});
                         });
    }
    const std::vector<Notification> &all() const { return m_all; }
    void clear() { m_all.clear(); }

private:
    std::vector<Notification> m_all;
};

// Makes a call of the controller and runs the event loop until it has answered.
inline CommandResult answer(const std::function<void(DisplayController::Done)> &call)
{
    std::optional<CommandResult> result;
    call([&](const CommandResult &r) { result = r; });
    for (int i = 0; i < 20 && !result; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(result.has_value());
    return result.value_or(CommandResult::refused(QStringLiteral("no answer")));
}

} // namespace faruna::test
