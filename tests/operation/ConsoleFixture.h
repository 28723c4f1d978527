/*
 * Builds the three windows for each test in the order they depend on each other: the panel, the
 * options dialog on it, then the console on both, which is finally handed back to the first two.
 * Tests act on the console and read the outcome from the panel, its strip, or the recorded sounds,
 * messages and quits. The speech engine factory is shared by the whole program, so it is replaced
 * before the windows are built and put back after they are gone.
 */
#pragma once
// A control panel beside its panel window and options dialog, with every sound, message box,
// wait and the program's end recorded instead of happening.

#include "Hy3Writer.h"
#include "app/Form1.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "operation/TapeGroup.h"
#include "operation/frmCtl.h"
#include "settings/frmOption.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace faruna::test {

struct PlayedSound
{
    QString path;
    QString channel;
    std::int16_t wait = 0;
    bool operator==(const PlayedSound &) const = default;
    // Found by gtest through the argument's type, so a failed comparison prints readable text.
    friend void PrintTo(const PlayedSound &sound, std::ostream *out)
    {
        *out << sound.channel.toStdString() << ":" << sound.path.toStdString() << ":" << sound.wait;
    }
};

class Console : public ::testing::Test
{
protected:
    Console()
    {
        // No announcer unless a test brings one: the tape group stays "音合使用不可".
        TapeGroup::setEngineFactory([] { return std::unique_ptr<SpeechEngine>(); });
        panel = std::make_unique<Form1>(QStringLiteral("bus"));
        options = std::make_unique<frmOption>(*panel);
        ctl = std::make_unique<frmCtl>(*panel, *options);
        options->setControlPanel(ctl.get());
        panel->setControlPanel(ctl.get());
        ctl->setSoundPlayer(
            [this](const QString &path, const QString &channel, std::int16_t wait, std::int16_t) {
                // Calls without a path are not recorded, so a test that counts sounds has to set
                // their files in the options first.
                if (!path.isEmpty())
                    sounds.push_back({path, channel, wait});
            });
        ctl->setQuitAction([this] { ++quits; });
        ctl->setClock([] { return QDateTime(QDate(2008, 1, 9), QTime(17, 5, 30)); });
        // Points the options at the temporary folder that writeRoute() fills.
        options->Text2[0]->setText(dir.path());
    }

    // The windows go in reverse order, as the console refers to the other two. Doing it here, and
    // not through the members, also keeps sounds and quits alive until the console that reports to
    // them is gone.
    ~Console() override
    {
        ctl.reset();
        options.reset();
        panel.reset();
        TapeGroup::setEngineFactory({});
    }

    void writeRoute(const QString &route, const QByteArray &bytes)
    {
        writeFile(dir.filePath(route + QStringLiteral(".hy3")), bytes);
    }

    // Route and section through the keypad, then its reset button.
    void setRoute(const QString &route, const QString &section)
    {
        ctl->Label2[0]->setText(route);
        ctl->Label2[2]->setText(section);
        ctl->Command1_Click(1);
    }

    QVariant fare(int slot) const { return panel->Degit[slot]->Value(); }
    ChimeiCtl_DX &strip() const { return *panel->ChimeiCtl; }

    // The recorders stand before the windows, so they are in place while those are built.
    QTemporaryDir dir;
    MessageRecorder messages;
    InstantWait waits;
    std::unique_ptr<Form1> panel;
    std::unique_ptr<frmOption> options;
    std::unique_ptr<frmCtl> ctl;
    std::vector<PlayedSound> sounds;
    int quits = 0;
};

} // namespace faruna::test
