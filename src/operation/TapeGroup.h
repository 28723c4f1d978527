#pragma once
// The announcement tape group of the control panel (grpM_Tape): back, forward, stop and the
// voice adjustment. It drives the tape module, which reaches the options and sound channels
// through this group. Without a speech engine it reads "音合使用不可" and stays disabled.

#include "display/DisplayState.h"
#include "sound/mdlM_Tape.h"

#include <QGroupBox>
#include <QObject>
#include <QPushButton>
#include <QString>

namespace faruna {

class ModelSettings;
class frmCtl;
class frmOption;

class TapeGroup : public QObject, private TapeHost
{
    Q_OBJECT

public:
    TapeGroup(frmCtl &console, frmOption &options);
    ~TapeGroup() override;

    void createControls(QWidget *window);
    void connectControls();

    // The announcement tape's three moments: the window's first showing, a route setting, the
    // end of the program.
    void TapeInit();
    void LoadTapeData(const QString &folder, const QString &route);
    void TapeRelease();
    // A route setting reads the tape before it knows whether the route loads; see mdlM_Tape.
    void stageTapeData(const QString &folder, const QString &route);
    void commitStagedTape();
    void discardStagedTape();

    void cmdTapeBack_Click();
    void cmdTapeNext_Click();
    void cmdTapeStop_Click();
    void cmdTapeSet_Click();

    // Whether announcements can be used, with an announcer and a tape of the route in service:
    // the group is enabled again after a display erase only then.
    bool available() const { return m_tape.engineAvailable() && m_tape.hasTape(); }
    mdlM_Tape &tape() { return m_tape; }
    // The tape as the display's model holds it: usable, position and count.
    TapeState displayState() const;

    // The model's voice settings file; read when the engine starts, written by the adjustment.
    void setVoiceSettingsFile(const QString &path) { m_voiceFile = path; }
    const QString &voiceSettingsFile() const { return m_voiceFile; }
    // With the model's settings, the voice lives in their [voice] section; the voice settings
    // file is then read only while that section is missing, to carry an earlier choice over.
    void setModelSettings(ModelSettings *settings) { m_settings = settings; }
    // The voice as it is kept now.
    VoiceSettings storedVoiceSettings();

    // Makes the announcer at TapeInit; tests put a recording one in. Empty restores Open JTalk.
    static void setEngineFactory(mdlM_Tape::EngineFactory factory);

    QGroupBox *grpM_Tape = nullptr;
    QPushButton *cmdTapeBack = nullptr;
    QPushButton *cmdTapeNext = nullptr;
    QPushButton *cmdTapeStop = nullptr;
    QPushButton *cmdTapeSet = nullptr;

private:
    void setGroupCaption(const QString &caption) override;
    void setGroupEnabled(bool enabled) override;
    void setButtonsEnabled(bool enabled) override;
    void setGroupToolTip(const QString &text) override;
    bool fixedSoundChosen() const override;
    QString soundPath(int index) const override;
    std::int16_t soundWaitFlag() const override;
    void playSound(const QString &path, const QString &channel, std::int16_t wait,
                   std::int16_t pause) override;
    QString osInfo() const override;

    std::unique_ptr<SpeechEngine> makeEngine();

    frmCtl &m_console;
    frmOption &m_options;
    QString m_voiceFile;
    ModelSettings *m_settings = nullptr;
    mdlM_Tape m_tape;
};

} // namespace faruna
