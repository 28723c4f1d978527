/*
 * Lets the user pick a voice file and five sound values, try them aloud and confirm or cancel.
 * adjustVoice builds the dialog, whose constructor creates the controls, fills the list, connects
 * the signals and then shows the engine's present settings. Each slider holds whole steps, and the
 * Knobs table turns steps into values and back. The engine gets the new settings only after the
 * dialog was accepted; the test button just passes the current choice along with its sample.
 */
#include "VoiceDialog.h"

#include "ReadingsDialog.h"
#include "SpeechEngine.h"
#include "reslib/Zk3FileDlg.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <cmath>
#include <functional>

namespace faruna {

namespace {

// Each knob as a slider of whole steps: value = step * scale.
struct KnobRange
{
    const char16_t *caption;
    double min;
    double max;
    // Size of one slider step in the knob's unit; it also decides how many decimals showValue
    // prints.
    double scale;
    const char16_t *unit;
};

// Rows must keep the order of VoiceDialog::Knob, as the enum values index this table, the sliders
// and the value labels alike. Speed, 0.5 to 2.0 in steps of 0.05, becomes a slider from 10 to 40.
const KnobRange Knobs[VoiceDialog::KnobCount] = {
    {u"話す速さ", VoiceSettings::MinSpeed, VoiceSettings::MaxSpeed, 0.05, u"倍"},
    {u"声の高さ", VoiceSettings::MinPitch, VoiceSettings::MaxPitch, 0.5, u"半音"},
    {u"音量", VoiceSettings::MinVolume, VoiceSettings::MaxVolume, 1, u"dB"},
    {u"抑揚", VoiceSettings::MinIntonation, VoiceSettings::MaxIntonation, 0.1, u"倍"},
    {u"声質", VoiceSettings::MinQuality, VoiceSettings::MaxQuality, 0.01, u""},
};

// Text of the list's last entry. voiceChosen knows that entry by this text and by its lack of item
// data.
const QString Browse = QStringLiteral("参照...");
constexpr int RowTop = 44;
constexpr int RowHeight = 30;

// The static inside the function is built on first use, and the reference lets
// setVoiceDialogResponder replace the very object adjustVoice calls.
VoiceDialogResponder &responder()
{
    static VoiceDialogResponder hook;
    return hook;
}

// Rounds to the nearest step, as a quotient of binary fractions may fall just below the whole
// number and truncation would lose a step. A speed of 1.23 gives 24.6, so step 25, shown as 1.25.
int toStep(int knob, double value)
{
    return int(std::lround(value / Knobs[knob].scale));
}

} // namespace

QString voiceDisplayName(const QString &path)
{
    // Drops the last suffix only, so dots inside the name stay.
    const QString name = QFileInfo(path).completeBaseName();
    QStringList words =
        name.split(QRegularExpression(QStringLiteral("[_\\- ]+")), Qt::SkipEmptyParts);
    // Speakers are numbered by sex: m001, f002.
    static const QRegularExpression speaker(QStringLiteral("^([mfMF])[0-9]+$"));
    QString sex;
    for (const QString &word : std::as_const(words)) {
        const auto match = speaker.match(word);
        if (match.hasMatch()) {
            sex = match.captured(1).compare(u"m", Qt::CaseInsensitive) == 0
                      ? QStringLiteral("男性")
                      : QStringLiteral("女性");
            break;
        }
    }
    // Without a speaker word the name is returned unsplit, its underscores kept.
    if (sex.isEmpty())
        return name;
    // What comes before the language (the maker: nitech_jp_...) says nothing of the voice.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words[i].compare(u"jp", Qt::CaseInsensitive) == 0 ||
            words[i].compare(u"ja", Qt::CaseInsensitive) == 0) {
            words = words.mid(i + 1);
            break;
        }
    }
    return sex + QStringLiteral(" (") + words.join(u' ') + u')';
}

const QString VoiceDialog::SampleText =
    QStringLiteral("次は、市役所前です。お降りの方はお知らせください。");

// The engine is held by reference and must outlive the dialog.
VoiceDialog::VoiceDialog(SpeechEngine &engine, const QStringList &voices, QWidget *owner)
    : QDialog(owner), m_engine(engine)
{
    setWindowTitle(QStringLiteral("音声の調節"));
    setFixedSize(360, RowTop + KnobCount * RowHeight + 46);
    createControls();
    // count() - 1 is the place of the browse entry, so voices go in before it and keep the order
    // given.
    for (const QString &voice : voices)
        addVoice(cboVoice->count() - 1, voice);
    connectControls();
    setSettings(engine.voiceSettings());
}

void VoiceDialog::createControls()
{
    auto *voiceLabel = new QLabel(QStringLiteral("声"), this);
    voiceLabel->setGeometry(12, 12, 64, 24);
    cboVoice = new QComboBox(this);
    cboVoice->setGeometry(80, 12, 268, 24);
    cboVoice->setAccessibleName(QStringLiteral("声"));
    // Added first: the constructor and selectVoice compute their insert position from this entry
    // being last.
    cboVoice->addItem(Browse);
    for (int k = 0; k < KnobCount; ++k) {
        const int y = RowTop + k * RowHeight;
        auto *caption = new QLabel(QString::fromUtf16(Knobs[k].caption), this);
        caption->setGeometry(12, y, 64, 24);
        sldKnob[k] = new QSlider(Qt::Horizontal, this);
        sldKnob[k]->setGeometry(80, y, 196, 24);
        sldKnob[k]->setRange(toStep(k, Knobs[k].min), toStep(k, Knobs[k].max));
        sldKnob[k]->setAccessibleName(QString::fromUtf16(Knobs[k].caption));
        lblValue[k] = new QLabel(this);
        lblValue[k]->setGeometry(282, y, 66, 24);
    }
    const int buttons = RowTop + KnobCount * RowHeight + 10;
    cmdTest = new QPushButton(QStringLiteral("試聴"), this);
    cmdTest->setGeometry(12, buttons, 80, 26);
    cmdReadings = new QPushButton(QStringLiteral("読み方辞書..."), this);
    cmdReadings->setGeometry(96, buttons, 76, 26);
    cmdReadings->hide();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(176, buttons, 80, 26);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setGeometry(264, buttons, 84, 26);
}

void VoiceDialog::connectControls()
{
    for (int k = 0; k < KnobCount; ++k)
        connect(sldKnob[k], &QSlider::valueChanged, this, [this, k] { showValue(k); });
    // activated is sent for a user's pick only, so setCurrentIndex calls from code never open the
    // file dialog.
    connect(cboVoice, &QComboBox::activated, this, &VoiceDialog::voiceChosen);
    // The closed list shows the name only: its tool tip names the file.
    connect(cboVoice, &QComboBox::currentIndexChanged, this,
            [this](int index) { cboVoice->setToolTip(cboVoice->itemData(index).toString()); });
    connect(cmdTest, &QPushButton::clicked, this,
            [this] { m_engine.speakWith(SampleText, settings()); });
    connect(cmdReadings, &QPushButton::clicked, this, [this] {
        if (!m_readingsFile.isEmpty())
            editReadings(m_engine, m_readingsFile, this);
    });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void VoiceDialog::setReadingsFile(const QString &path)
{
    m_readingsFile = path;
    cmdReadings->setVisible(!path.isEmpty());
    cmdReadings->setToolTip(path);
}

void VoiceDialog::voiceChosen(int index)
{
    // A voice entry carries its path as data, so one whose display name happened to equal the
    // browse text would still count as a voice.
    if (cboVoice->itemText(index) != Browse || !cboVoice->itemData(index).isNull()) {
        m_lastVoice = index;
        return;
    }
    const QString path = Zk3FileDlg(
        this, 0,
        makeZk3Filter({{QStringLiteral("音声ファイル(*.htsvoice)"), QStringLiteral("*.htsvoice")}}),
        QString(), QStringLiteral("音声ファイルの選択"));
    // Cancelled: go back to the previous voice. While none was ever selected, m_lastVoice is -1,
    // which leaves the list without a selection.
    if (path.isEmpty()) {
        cboVoice->setCurrentIndex(m_lastVoice);
        return;
    }
    selectVoice(path);
}

void VoiceDialog::selectVoice(const QString &path)
{
    // Looked up by path, not by display name, since two files in different folders may show the
    // same name.
    int index = cboVoice->findData(path);
    if (index < 0) {
        index = cboVoice->count() - 1; // before "参照..."
        addVoice(index, path);
    }
    cboVoice->setCurrentIndex(index);
    // No index signal comes when the entry was already current, so the tool tip is set here too.
    cboVoice->setToolTip(path);
    m_lastVoice = index;
}

void VoiceDialog::addVoice(int index, const QString &path)
{
    // The path stored as item data is what settings() returns and findData searches; the shown
    // name is for the user alone.
    cboVoice->insertItem(index, voiceDisplayName(path), path);
    cboVoice->setItemData(index, path, Qt::ToolTipRole);
}

void VoiceDialog::showValue(int knob)
{
    const double value = sldKnob[knob]->value() * Knobs[knob].scale;
    // 1 dB steps need no decimals, steps of 0.5 and 0.1 one, and steps of 0.05 and 0.01 two. Speed
    // at step 21 reads 1.05.
    const int decimals = Knobs[knob].scale >= 1 ? 0 : Knobs[knob].scale >= 0.1 ? 1 : 2;
    lblValue[knob]->setText(QString::number(value, 'f', decimals) +
                            QString::fromUtf16(Knobs[knob].unit));
}

VoiceSettings VoiceDialog::settings() const
{
    VoiceSettings s;
    // The browse entry has no data, so the voice is empty when it is current or nothing is
    // selected.
    s.voice = cboVoice->currentData().toString();
    s.speed = sldKnob[Speed]->value() * Knobs[Speed].scale;
    s.pitch = sldKnob[Pitch]->value() * Knobs[Pitch].scale;
    s.volume = sldKnob[Volume]->value() * Knobs[Volume].scale;
    s.intonation = sldKnob[Intonation]->value() * Knobs[Intonation].scale;
    s.quality = sldKnob[Quality]->value() * Knobs[Quality].scale;
    // Multiplying by the scale can land a hair outside a limit; clamping brings it back.
    return s.clamped();
}

// A voice missing from the list is added to it. With no voice set, the first listed one is
// selected, provided the list holds more than the browse entry.
void VoiceDialog::setSettings(const VoiceSettings &settings)
{
    const VoiceSettings s = settings.clamped();
    if (!s.voice.isEmpty())
        selectVoice(s.voice);
    else if (cboVoice->count() > 1)
        selectVoice(cboVoice->itemData(0).toString());
    // Same order as Knob, since k indexes both.
    const double values[KnobCount] = {s.speed, s.pitch, s.volume, s.intonation, s.quality};
    for (int k = 0; k < KnobCount; ++k) {
        sldKnob[k]->setValue(toStep(k, values[k]));
        // setValue sends no signal when the value stays the same: a new slider already stands at
        // 0, so a pitch of 0 would leave its label blank.
        showValue(k);
    }
}

bool adjustVoice(SpeechEngine &engine, const QStringList &voices, const QString &settingsPath,
                 QWidget *owner)
{
    // Capturing the path by reference is enough, because keep is called before this function
    // returns.
    return adjustVoice(
        engine, voices,
        [&settingsPath](const VoiceSettings &chosen) { saveVoiceSettings(settingsPath, chosen); },
        owner);
}

// On cancel neither the engine's settings nor keep is touched. On OK the engine takes the choice
// first, then keep, which may be empty.
bool adjustVoice(SpeechEngine &engine, const QStringList &voices,
                 const std::function<void(const VoiceSettings &)> &keep, QWidget *owner,
                 const QString &readingsFile)
{
    VoiceDialog dialog(engine, voices, owner);
    dialog.setReadingsFile(readingsFile);
    // With a responder set, exec is not called and the dialog is never shown by this function.
    const bool ok = responder() ? responder()(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return false;
    const VoiceSettings chosen = dialog.settings();
    engine.setVoiceSettings(chosen);
    if (keep)
        keep(chosen);
    return true;
}

// The trailing underscore keeps the parameter from hiding the responder() function called below.
void setVoiceDialogResponder(VoiceDialogResponder responder_)
{
    responder() = std::move(responder_);
}

} // namespace faruna
