/*
 * Lets the user edit the stop button and the generated announcements in a dialog of fixed size.
 * The widgets hold the settings: setSettings() fills them, and stopSettings() and
 * announcerSettings() read them afresh at each call. OK passes only when the key is accepted and
 * the chime file, if one is needed, can be used; the file read for that check is kept in m_chime.
 * editAnnouncer() runs the whole course and writes back to the announcer only after an accept.
 */
#include "AnnouncerDialog.h"

#include "reslib/Zk3FileDlg.h"
#include "stop/StopAnnouncer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace faruna {

namespace {

constexpr int Width = 520;
constexpr int LabelWidth = 130;
constexpr int RowHeight = 28;
constexpr int BrowseWidth = 74;
constexpr int ProblemHeight = 32; // two lines of the dialog's font

// When set, this is called in place of exec(), so the dialog can be driven without a user.
AnnouncerDialogResponder &responder()
{
    static AnnouncerDialogResponder hook;
    return hook;
}

} // namespace

// The controls must exist before setSettings() writes to them.
AnnouncerDialog::AnnouncerDialog(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("放送の設定"));
    createControls();
    setSettings(StopSettings{}, AnnouncerSettings{});
}

void AnnouncerDialog::createControls()
{
    // Puts a caption at x 10 and its field at 140. The caption also becomes the field's accessible
    // name, as the label is not tied to it as a buddy.
    const auto row = [this](QWidget *parent, int y, const QString &caption, QWidget *field,
                            int fieldWidth) {
        auto *label = new QLabel(caption, parent);
        label->setGeometry(10, y, LabelWidth, 24);
        field->setGeometry(10 + LabelWidth, y, fieldWidth, 24);
        field->setAccessibleName(caption);
    };
    const int inner = Width - 20;
    auto *stop = new QGroupBox(QStringLiteral("降車ボタン"), this);
    stop->setGeometry(10, 8, inner, 4 * RowHeight + ProblemHeight + 24);
    keyStop = new QKeySequenceEdit(stop);
    row(stop, 20, QStringLiteral("キー"), keyStop, 120);
    chkChime = new QCheckBox(QStringLiteral("チャイムを鳴らす"), stop);
    chkChime->setGeometry(10 + LabelWidth, 20 + RowHeight, 200, 24);
    txtChimeFile = new QLineEdit(stop);
    txtChimeFile->setPlaceholderText(QStringLiteral("空欄：内蔵の「ピンポーン」"));
    // The field is 270 wide, from 140 to 410, and the button starts at 416, which leaves a gap of
    // 6.
    row(stop, 20 + 2 * RowHeight, QStringLiteral("チャイムの音 (.wav)"), txtChimeFile,
        inner - LabelWidth - 20 - BrowseWidth - 6);
    cmdChimeFile = new QPushButton(QStringLiteral("参照..."), stop);
    cmdChimeFile->setGeometry(inner - 10 - BrowseWidth, 20 + 2 * RowHeight, BrowseWidth, 24);
    cmdChimeFile->setAccessibleName(QStringLiteral("チャイムの音を選ぶ"));
    // Under the field it is about, in two lines if need be: a path can be long.
    m_chimeProblem = new QLabel(stop);
    m_chimeProblem->setGeometry(10 + LabelWidth, 20 + 3 * RowHeight - 2, inner - LabelWidth - 20,
                                ProblemHeight);
    m_chimeProblem->setWordWrap(true);
    m_chimeProblem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_chimeProblem->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_chimeProblem->setAccessibleName(QStringLiteral("チャイムの音の問題"));
    txtStopText = new QLineEdit(stop);
    // Starts at 136, just under the problem label, which ends at 134. A change to ProblemHeight
    // moves this row and the group's height along with it.
    row(stop, 20 + 3 * RowHeight + ProblemHeight, QStringLiteral("放送文"), txtStopText,
        inner - LabelWidth - 20);

    // bottom() is the last row inside the group, y + height - 1: here 8 + 168 - 1 = 175, so the
    // next group starts at 183.
    const int top = stop->geometry().bottom() + 8;
    auto *tape = new QGroupBox(QStringLiteral("放送データのない系統の放送"), this);
    tape->setGeometry(10, top, inner, 6 * RowHeight + 24);
    chkGenerate = new QCheckBox(QStringLiteral("停留所名から放送を作る"), tape);
    chkGenerate->setGeometry(10, 20, 300, 24);
    const int phraseWidth = inner - LabelWidth - 20 - 70;
    // The index ties a spin box to its phrase: 0 first, 1 each stop, 2 last. setSettings() and
    // announcerSettings() count on this order.
    const auto sound = [&](int index, int y) {
        spnSound[size_t(index)] = new QSpinBox(tape);
        // A value outside 0 to 3 is pulled into the range when set, so 5 would come back as 3.
        spnSound[size_t(index)]->setRange(0, 3);
        spnSound[size_t(index)]->setGeometry(inner - 70, y, 60, 24);
        spnSound[size_t(index)]->setToolTip(QStringLiteral("放送前のサウンド（0：なし）"));
        spnSound[size_t(index)]->setAccessibleName(
            QStringLiteral("放送前のサウンド %1").arg(index + 1));
    };
    txtFirst = new QLineEdit(tape);
    row(tape, 20 + RowHeight, QStringLiteral("始発 ({終点})"), txtFirst, phraseWidth);
    sound(0, 20 + RowHeight);
    txtEach = new QLineEdit(tape);
    row(tape, 20 + 2 * RowHeight, QStringLiteral("各停留所 ({停留所})"), txtEach, phraseWidth);
    sound(1, 20 + 2 * RowHeight);
    chkNotice = new QCheckBox(QStringLiteral("続けて"), tape);
    chkNotice->setGeometry(10, 20 + 3 * RowHeight, LabelWidth - 4, 24);
    txtNotice = new QLineEdit(tape);
    txtNotice->setGeometry(10 + LabelWidth, 20 + 3 * RowHeight, phraseWidth, 24);
    txtNotice->setAccessibleName(QStringLiteral("続けて言う文"));
    txtLast = new QLineEdit(tape);
    row(tape, 20 + 4 * RowHeight, QStringLiteral("終点 ({停留所})"), txtLast, phraseWidth);
    sound(2, 20 + 4 * RowHeight);

    const int bottom = tape->geometry().bottom() + 8;
    m_status = new QLabel(this);
    m_status->setGeometry(10, bottom, inner - 190, 26);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(Width - 184, bottom, 80, 26);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setGeometry(Width - 96, bottom, 86, 26);
    // Goes to the accept() of this class, which may refuse; cancel closes without checks.
    connect(ok, &QPushButton::clicked, this, &AnnouncerDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdChimeFile, &QPushButton::clicked, this, &AnnouncerDialog::browseChime);
    // A message belongs to the path it was made for, so an edit removes it. Setting another path
    // from code does so too, which is why browseChime() sets the text before it checks.
    connect(txtChimeFile, &QLineEdit::textChanged, m_chimeProblem, &QLabel::clear);
    setFixedSize(Width, bottom + 36);
}

void AnnouncerDialog::browseChime()
{
    const QString path = Zk3FileDlg(
        this, 0,
        makeZk3Filter({{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav;*.WAV")}}),
        txtChimeFile->text().trimmed(), QStringLiteral("チャイムの音の選択"));
    // Without a chosen file the field keeps its path.
    if (path.isEmpty())
        return;
    txtChimeFile->setText(path);
    // Told at once rather than at OK.
    checkChime();
}

// Tells whether the chime settings can be accepted, and brings m_chime in line with them. The file
// is examined only while the chime is ticked and a path is given.
bool AnnouncerDialog::checkChime()
{
    const StopSettings stop = stopSettings();
    if (!stop.chime || stop.chimeFile.isEmpty()) {
        // Without a file of its own the dialog must not hand an earlier one on through
        // chosenChime().
        m_chime.reset();
        return true;
    }
    // The file is read again only when the path differs or the copy is no longer current, so OK
    // straight after browsing uses what was read then. An unusable file is kept as well, with its
    // problem.
    if (!m_chime || m_chime->path() != stop.chimeFile || !m_chime->isCurrent())
        m_chime = ChimeFile::read(stop.chimeFile, ChimeFile::playbackRate());
    if (m_chime->isUsable()) {
        m_chimeProblem->clear();
        return true;
    }
    m_chimeProblem->setText(QStringLiteral("使えません：") + m_chime->problem());
    return false;
}

// Takes a copy of a chime already read, which spares checkChime() the reading while path and file
// stay the same.
void AnnouncerDialog::setChime(const ChimeFile *chime)
{
    if (chime)
        m_chime = *chime;
    else
        m_chime.reset();
}

QString AnnouncerDialog::chimeProblem() const
{
    return m_chimeProblem->text();
}

void AnnouncerDialog::setSettings(const StopSettings &stop, const AnnouncerSettings &announcer)
{
    keyStop->setKeySequence(stop.key);
    chkChime->setChecked(stop.chime);
    txtChimeFile->setText(stop.chimeFile);
    txtStopText->setText(stop.text);
    chkGenerate->setChecked(announcer.generate);
    txtFirst->setText(announcer.first);
    txtEach->setText(announcer.each);
    chkNotice->setChecked(announcer.eachNotice);
    txtNotice->setText(announcer.notice);
    txtLast->setText(announcer.last);
    spnSound[0]->setValue(announcer.firstSound);
    spnSound[1]->setValue(announcer.eachSound);
    spnSound[2]->setValue(announcer.lastSound);
}

StopSettings AnnouncerDialog::stopSettings() const
{
    StopSettings s;
    // "Ctrl+K, L" gives Ctrl+K, as key[0] carries its modifiers.
    const QKeySequence key = keyStop->keySequence();
    // Only the first key of what was typed: the button is one key.
    s.key = key.isEmpty() ? QKeySequence() : QKeySequence(key[0]);
    s.chime = chkChime->isChecked();
    // Trimmed here, so checkChime() compares and reads the same path that is later stored.
    s.chimeFile = txtChimeFile->text().trimmed();
    s.text = cutSpokenText(txtStopText->text().trimmed());
    return s;
}

AnnouncerSettings AnnouncerDialog::announcerSettings() const
{
    AnnouncerSettings s;
    s.generate = chkGenerate->isChecked();
    s.first = cutSpokenText(txtFirst->text().trimmed());
    s.each = cutSpokenText(txtEach->text().trimmed());
    s.eachNotice = chkNotice->isChecked();
    s.notice = cutSpokenText(txtNotice->text().trimmed());
    s.last = cutSpokenText(txtLast->text().trimmed());
    s.firstSound = qint16(spnSound[0]->value());
    s.eachSound = qint16(spnSound[1]->value());
    s.lastSound = qint16(spnSound[2]->value());
    return s;
}

// QDialog::accept() is reached only when both checks pass; until then the dialog stays open with
// the reason shown.
void AnnouncerDialog::accept()
{
    const QString why = StopSettings::keyRefusal(stopSettings().key);
    if (!why.isEmpty()) {
        m_status->setText(why);
        return;
    }
    // The key is fine by now, so an earlier refusal must not stay beside a chime problem.
    m_status->clear();
    if (!checkChime()) {
        txtChimeFile->setFocus();
        txtChimeFile->selectAll();
        return;
    }
    QDialog::accept();
}

QString AnnouncerDialog::statusText() const
{
    return m_status->text();
}

bool editAnnouncer(StopAnnouncer &announcer, QWidget *owner)
{
    AnnouncerDialog dialog(owner);
    dialog.setSettings(announcer.stopSettings(), announcer.announcerSettings());
    dialog.setChime(announcer.chimeFile());
    // A responder has to return true and also have accepted the dialog. If accept() was never
    // called, or was refused by the checks, the result is not Accepted and the edit counts as
    // cancelled.
    const bool ok = responder() ? responder()(dialog) && dialog.result() == QDialog::Accepted
                                : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return false;
    const std::optional<ChimeFile> &chime = dialog.chosenChime();
    // The pointer leads into the dialog, which is destroyed on return. It is null when the chime
    // is off or no file is named.
    announcer.setStopSettings(dialog.stopSettings(), chime ? &*chime : nullptr);
    announcer.setAnnouncerSettings(dialog.announcerSettings());
    return true;
}

// An empty responder brings back the ordinary exec().
void setAnnouncerDialogResponder(AnnouncerDialogResponder responder_)
{
    responder() = std::move(responder_);
}

} // namespace faruna
