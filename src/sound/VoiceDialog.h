#pragma once
// The announcer's voice adjustment ("音声の調節"): the voice file, speed, pitch, volume,
// intonation and voice quality, a button that speaks a sample announcement with the choice,
// OK and キャンセル. Modal to the console.

#include "VoiceSettings.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace faruna {

class SpeechEngine;

class VoiceDialog : public QDialog
{
    Q_OBJECT

public:
    static const QString SampleText;

    // `voices`: the installed voice files offered in the list.
    VoiceDialog(SpeechEngine &engine, const QStringList &voices, QWidget *owner);

    // Where 「読み方辞書...」 edits the readings dictionary; empty hides the button.
    void setReadingsFile(const QString &path);

    // The choice as the controls show it now.
    VoiceSettings settings() const;
    void setSettings(const VoiceSettings &settings);

    // One slider per knob, in the order of Knob.
    enum Knob
    {
        Speed,
        Pitch,
        Volume,
        Intonation,
        Quality,
        KnobCount
    };

    QComboBox *cboVoice = nullptr;
    std::array<QSlider *, KnobCount> sldKnob{};
    std::array<QLabel *, KnobCount> lblValue{};
    QPushButton *cmdTest = nullptr;
    QPushButton *cmdReadings =
        nullptr; // 「読み方辞書...」, shown when there is a dictionary's place
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void createControls();
    void connectControls();
    void voiceChosen(int index);
    void showValue(int knob);
    // Puts a voice file into the list (once) and selects it.
    void selectVoice(const QString &path);
    void addVoice(int index, const QString &path);

    SpeechEngine &m_engine;
    QString m_readingsFile;
    int m_lastVoice = -1; // the entry to go back to when "参照..." is cancelled
};

// How the list names a voice file: the speaker's sex and the corpus and speaker from names
// such as nitech_jp_atr503_m001.htsvoice (「男性 (atr503 m001)」); any other name as it is.
QString voiceDisplayName(const QString &path);

// Opens the dialog with the engine's settings; on OK the engine takes the choice and it is
// written to `settingsPath`. True when OK was pressed.
bool adjustVoice(SpeechEngine &engine, const QStringList &voices, const QString &settingsPath,
                 QWidget *owner);
// The same, the choice handed to `keep` on OK (the model's settings keep it).
// With readingsFile, 「読み方辞書...」 edits that dictionary (see ReadingsDialog).
bool adjustVoice(SpeechEngine &engine, const QStringList &voices,
                 const std::function<void(const VoiceSettings &)> &keep, QWidget *owner,
                 const QString &readingsFile = QString());

// Tests answer the dialog in its place: the responder gets the open dialog and returns whether
// to accept it. An empty responder restores the real dialog.
using VoiceDialogResponder = std::function<bool(VoiceDialog &)>;
void setVoiceDialogResponder(VoiceDialogResponder responder);

} // namespace faruna
