/*
 * Connects the tape buttons of the console to the tape module and serves that module as its host.
 * Clicks go to m_tape, and a tape step may also move the route data through
 * frmCtl::Command2_Click. In return the module reaches captions, enabling, sound options and the
 * sound player through the overrides at the end. createControls has to run before connectControls
 * and before anything that touches the buttons.
 */
#include "TapeGroup.h"

#include "common/FileSystem.h"
#include "operation/ConsoleWidgets.h"
#include "operation/frmCtl.h"
#include "reslib/OsInfo.h"
#include "settings/ModelSettings.h"
#include "settings/WrapPushButton.h"
#include "settings/frmOption.h"
#include "sound/JTalkEngine.h"
#include "sound/VoiceDialog.h"

#include <QFileInfo>

namespace faruna {

using namespace consoleui;

namespace {

// One factory shared by every group. Being a local static, it is constructed on first use, so it
// can be set before any group exists.
mdlM_Tape::EngineFactory &engineFactory()
{
    static mdlM_Tape::EngineFactory factory;
    return factory;
}

} // namespace

// m_tape is the last member, so it is built after and destroyed before the others. The engine is
// made through a callback, which lets the voice file and model settings be set after construction.
TapeGroup::TapeGroup(frmCtl &console, frmOption &options)
    : QObject(&console), m_console(console), m_options(options),
      m_tape(*this, [this] { return makeEngine(); })
{
}

TapeGroup::~TapeGroup() = default;

void TapeGroup::setEngineFactory(mdlM_Tape::EngineFactory factory)
{
    engineFactory() = std::move(factory);
}

std::unique_ptr<SpeechEngine> TapeGroup::makeEngine()
{
    // The first pair of parentheses fetches the stored factory, the second runs it.
    if (engineFactory())
        return engineFactory()();
    return JTalkEngine::create(storedVoiceSettings());
}

VoiceSettings TapeGroup::storedVoiceSettings()
{
    // Without model settings the file is the only store. With them, an existing section wins and
    // the file is not opened.
    if (!m_settings)
        return loadVoiceSettings(m_voiceFile);
    if (m_settings->hasSection(voiceSectionName()))
        return voiceSettingsFrom(m_settings->section(voiceSectionName()));
    // If there is no file, the loaded values are returned but not stored, so the section stays
    // missing and the next call looks for the file again.
    const VoiceSettings earlier = loadVoiceSettings(m_voiceFile);
    // Carried over once, when there was a file; it stays as it is and is not read again.
    if (QFileInfo(m_voiceFile).isFile()) {
        m_settings->setSection(voiceSectionName(), voiceSection(earlier));
        m_settings->save();
    }
    return earlier;
}

void TapeGroup::createControls(QWidget *window)
{
    grpM_Tape = new QGroupBox(QStringLiteral("音合使用不可"), window);
    grpM_Tape->setGeometry(139, 84, 86, 85);
    setColors(grpM_Tape, Yellow, TapeBack, true);
    cmdTapeBack = new WrapPushButton(QStringLiteral("戻し"), grpM_Tape);
    cmdTapeBack->setGeometry(5, 15, 39, 46);
    cmdTapeNext = new WrapPushButton(QStringLiteral("送り"), grpM_Tape);
    cmdTapeNext->setGeometry(44, 15, 38, 46);
    for (QPushButton *key : {cmdTapeBack, cmdTapeNext})
        frmOption::setButtonColor(key, TapeKey);
    cmdTapeStop = makeButton(grpM_Tape, QStringLiteral("■"), {5, 62, 39, 20});
    cmdTapeSet = makeButton(grpM_Tape, QStringLiteral("調整"), {44, 62, 38, 20});
    // Buttons and group are disabled separately, and a button is usable only when both are
    // enabled.
    for (QPushButton *key : {cmdTapeBack, cmdTapeNext, cmdTapeStop, cmdTapeSet}) {
        key->setFocusPolicy(Qt::TabFocus);
        key->setEnabled(false);
    }
    grpM_Tape->setEnabled(false);
}

void TapeGroup::connectControls()
{
    connect(cmdTapeBack, &QPushButton::clicked, this, [this] { cmdTapeBack_Click(); });
    connect(cmdTapeNext, &QPushButton::clicked, this, [this] { cmdTapeNext_Click(); });
    connect(cmdTapeStop, &QPushButton::clicked, this, [this] { cmdTapeStop_Click(); });
    connect(cmdTapeSet, &QPushButton::clicked, this, [this] { cmdTapeSet_Click(); });
}

void TapeGroup::TapeInit()
{
    m_tape.TapeInit();
}

void TapeGroup::LoadTapeData(const QString &folder, const QString &route)
{
    m_tape.LoadTapeData(folder, route);
}

void TapeGroup::TapeRelease()
{
    m_tape.TapeRelease();
}

// frmCtl::routeSetting stages before it tries the route, then commits if the route loaded or
// discards if it did not. The tape in service thus survives a failed route setting.
void TapeGroup::stageTapeData(const QString &folder, const QString &route)
{
    m_tape.stageTapeData(folder, route);
}

void TapeGroup::commitStagedTape()
{
    m_tape.commitStagedTape();
}

void TapeGroup::discardStagedTape()
{
    m_tape.discardStagedTape();
}

void TapeGroup::cmdTapeNext_Click()
{
    // The announcement and the step it makes are one update of the display.
    DisplayModel::Transaction update = m_console.displayModel().begin();
    m_tape.TapeNext();
    // Taken after the tape call, so the display gets the resulting position.
    update->tape = displayState();
    // Calls the handler directly, without asking whether the data button is enabled. At the last
    // record the handler returns without moving.
    if (m_tape.stepFlagAt(m_tape.position()) == 1)
        m_console.Command2_Click(1);
}

void TapeGroup::cmdTapeBack_Click()
{
    DisplayModel::Transaction update = m_console.displayModel().begin();
    m_tape.TapeBack();
    update->tape = displayState();
    // The flag is read after TapeBack, at the position then in force; 1 also steps the route data
    // back one record.
    if (m_tape.stepFlagAt(m_tape.position()) == 1)
        m_console.Command2_Click(0);
}

TapeState TapeGroup::displayState() const
{
    // isEnabledTo leaves out the console's own state, so the tape still counts as usable while the
    // settings window has the console disabled.
    return {cmdTapeNext->isEnabledTo(&m_console), m_tape.position(), m_tape.count()};
}

void TapeGroup::cmdTapeStop_Click()
{
    m_tape.StopSpeech();
}

void TapeGroup::cmdTapeSet_Click()
{
    SpeechEngine *engine = m_tape.engine();
    if (!engine)
        return;
    const QString folder = withSeparator(m_options.Text2[1]->text());
    // Stores the chosen voice in the place storedVoiceSettings reads first: the section when there
    // are model settings, else the file.
    const auto keep = [this](const VoiceSettings &chosen) {
        if (!m_settings) {
            saveVoiceSettings(m_voiceFile, chosen);
            return;
        }
        m_settings->setSection(voiceSectionName(), voiceSection(chosen));
        m_settings->save();
    };
    adjustVoice(*engine, installedVoices(), keep, &m_console,
                folder.isEmpty() ? QString() : findDataFile(folder, Readings::fileName()));
    // The dictionary may have been edited there: read again when it has changed.
    m_tape.loadReadings(folder);
}

void TapeGroup::setGroupCaption(const QString &caption)
{
    grpM_Tape->setTitle(caption);
}

void TapeGroup::setGroupEnabled(bool enabled)
{
    grpM_Tape->setEnabled(enabled);
}

void TapeGroup::setButtonsEnabled(bool enabled)
{
    for (QPushButton *key : {cmdTapeBack, cmdTapeNext, cmdTapeStop, cmdTapeSet})
        key->setEnabled(enabled);
}

void TapeGroup::setGroupToolTip(const QString &text)
{
    // A disabled group still shows its tool tip, also over its disabled buttons.
    grpM_Tape->setToolTip(text);
}

bool TapeGroup::fixedSoundChosen() const
{
    return m_options.Option2[2]->isChecked();
}

QString TapeGroup::soundPath(int index) const
{
    return m_options.txtSelectSound[size_t(index)]->text();
}

// Reads Option7, not the Option6 that frmCtl::playStepSound uses for the stepping sound.
std::int16_t TapeGroup::soundWaitFlag() const
{
    // An option button's value: True (-1) when chosen.
    return m_options.Option7[0]->isChecked() ? -1 : 0;
}

void TapeGroup::playSound(const QString &path, const QString &channel, std::int16_t wait,
                          std::int16_t pause)
{
    m_console.soundPlayer()(path, channel, wait, pause);
}

QString TapeGroup::osInfo() const
{
    return GetOsInfo();
}

} // namespace faruna
