/*
 * Edits a list of written forms and their readings, and can speak a word with the list as it
 * stands before anything is saved. The dialog works on its own copy of the readings; each change
 * goes to that copy first and the table is then refilled from it. editReadings() is the way in: it
 * reads the file, passes on the lines that could not be used, runs the dialog and writes the file
 * back only after OK. A read-only list can be viewed and tried out but is never saved.
 */
#include "ReadingsDialog.h"

#include "SpeechEngine.h"
#include "common/MessageBox.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace faruna {

namespace {

ReadingsDialogResponder &responder()
{
    static ReadingsDialogResponder hook;
    return hook;
}

} // namespace

// The controls must exist before the other steps, which use their pointers unchecked.
ReadingsDialog::ReadingsDialog(SpeechEngine &engine, const Readings &readings, QWidget *owner)
    : QDialog(owner), m_engine(engine), m_readings(readings)
{
    setWindowTitle(QStringLiteral("読み方辞書"));
    setFixedSize(420, 400);
    createControls();
    connectControls();
    fillTable();
    // Trying out stays enabled, since it changes nothing. With OK hidden, the remaining button
    // rejects the dialog, so its label says close instead of cancel.
    if (isReadOnly()) {
        for (QWidget *w :
             std::initializer_list<QWidget *>{txtWritten, txtReading, cmdAdd, cmdDelete, cmdOK})
            w->setEnabled(false);
        cmdOK->hide();
        cmdCancel->setText(QStringLiteral("閉じる"));
    }
}

// Each control is a child of the dialog, which deletes it. Positions are pixels within the fixed
// 420 by 400 window; setProblems() moves the lower ones when it needs room.
void ReadingsDialog::createControls()
{
    tblPairs = new QTableWidget(0, 2, this);
    tblPairs->setGeometry(12, 12, 396, 250);
    tblPairs->setHorizontalHeaderLabels({QStringLiteral("表記"), QStringLiteral("読み")});
    tblPairs->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tblPairs->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A cell edited in place would change the table but not m_readings, so typing in the table is
    // off.
    tblPairs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblPairs->setAccessibleName(QStringLiteral("読み方辞書"));
    auto *written = new QLabel(QStringLiteral("表記"), this);
    written->setGeometry(12, 272, 40, 24);
    txtWritten = new QLineEdit(this);
    txtWritten->setGeometry(52, 272, 150, 24);
    txtWritten->setAccessibleName(QStringLiteral("表記"));
    auto *reading = new QLabel(QStringLiteral("読み"), this);
    reading->setGeometry(212, 272, 40, 24);
    txtReading = new QLineEdit(this);
    txtReading->setGeometry(252, 272, 156, 24);
    txtReading->setAccessibleName(QStringLiteral("読み"));
    cmdAdd = new QPushButton(QStringLiteral("追加"), this);
    cmdAdd->setGeometry(12, 304, 80, 26);
    cmdDelete = new QPushButton(QStringLiteral("削除"), this);
    cmdDelete->setGeometry(100, 304, 80, 26);
    cmdTry = new QPushButton(QStringLiteral("試聴"), this);
    cmdTry->setGeometry(188, 304, 80, 26);
    m_status = new QLabel(this);
    m_status->setGeometry(12, 334, 396, 24);
    m_status->setWordWrap(true);
    m_problems = new QPlainTextEdit(this);
    m_problems->setReadOnly(true);
    m_problems->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_problems->setAccessibleName(QStringLiteral("読めない行"));
    m_problems->hide();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(236, 364, 80, 26);
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setGeometry(324, 364, 84, 26);
}

void ReadingsDialog::connectControls()
{
    connect(cmdAdd, &QPushButton::clicked, this, [this] { addPair(); });
    connect(cmdDelete, &QPushButton::clicked, this, &ReadingsDialog::deleteSelected);
    connect(cmdTry, &QPushButton::clicked, this, &ReadingsDialog::tryOut);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Row n shows entries()[n]. deleteSelected() and tryOut() use the row as an index into the
// entries, so the table must not be sorted or filtered by itself.
void ReadingsDialog::fillTable()
{
    tblPairs->setRowCount(m_readings.size());
    int row = 0;
    for (const auto &[written, reading] : m_readings.entries()) {
        tblPairs->setItem(row, 0, new QTableWidgetItem(written));
        tblPairs->setItem(row, 1, new QTableWidgetItem(reading));
        ++row;
    }
}

// A refused pair leaves both fields as typed, for the user to correct, and shows the reason in the
// status line.
bool ReadingsDialog::addPair()
{
    if (isReadOnly())
        return false;
    QString why;
    if (!m_readings.add(txtWritten->text(), txtReading->text(), &why)) {
        m_status->setText(why);
        return false;
    }
    m_status->clear();
    fillTable();
    tblPairs->selectRow(m_readings.size() - 1);
    txtWritten->clear();
    txtReading->clear();
    return true;
}

void ReadingsDialog::deleteSelected()
{
    const int row = tblPairs->currentRow();
    // currentRow() is -1 when no cell is current.
    if (isReadOnly() || row < 0 || row >= m_readings.size())
        return;
    m_readings.remove(m_readings.entries()[size_t(row)].first);
    fillTable();
}

// Speaks the typed word, or the selected row's when the field is blank.
void ReadingsDialog::tryOut()
{
    const int row = tblPairs->currentRow();
    QString written = txtWritten->text().trimmed();
    if (written.isEmpty() && row >= 0 && row < m_readings.size())
        written = m_readings.entries()[size_t(row)].first;
    if (written.isEmpty())
        return;
    // Read as the table would have it, without changing what the announcer uses until OK.
    Readings trial = m_readings;
    // The typed reading counts only for a word the table lacks; for one already listed the table's
    // reading is heard. If add() refuses the pair, the word is spoken without it.
    if (!txtReading->text().trimmed().isEmpty() && !trial.contains(written))
        trial.add(written, txtReading->text());
    // The readings are applied here and the engine receives the finished text, so its own
    // dictionary need not be touched.
    m_engine.speakWith(trial.apply(foldVariantKanji(written)), m_engine.voiceSettings());
}

// Call after construction, once the read-only state is known, because the message depends on it.
// An empty list leaves the layout as it was.
void ReadingsDialog::setProblems(const QStringList &problems)
{
    if (problems.isEmpty())
        return;
    m_status->setText(isReadOnly()
                          ? QStringLiteral("辞書を全部は読み込めなかったため、見るだけにします"
                                           "（ファイルには書き込みません）。")
                          : QStringLiteral("次の行は使えませんが、ファイルにはそのまま残します。"
                                           "コメント行も残ります。"));
    m_problems->setPlainText(problems.join(u'\n'));
    // The list goes between the status and the buttons; the dialog grows to hold it (pixels).
    m_status->setGeometry(12, 334, 396, 36);
    // The status now ends at 334 + 36 = 370, the list runs from 374 to 474, and the buttons from
    // 484 to 510 in a window 520 high.
    m_problems->setGeometry(12, 374, 396, 100);
    m_problems->show();
    cmdOK->move(cmdOK->x(), 484);
    cmdCancel->move(cmdCancel->x(), 484);
    setFixedSize(420, 520);
}

QString ReadingsDialog::statusText() const
{
    return m_status->text();
}

QString ReadingsDialog::problemsText() const
{
    return m_problems->toPlainText();
}

// True only when the file has been written. Cancelling, a read-only list and a failed save all
// give false, and only the failed save shows a message.
bool editReadings(SpeechEngine &engine, const QString &path, QWidget *owner)
{
    QStringList problems;
    ReadingsDialog dialog(engine, Readings::read(path, &problems), owner);
    dialog.setProblems(problems);
    // An installed responder replaces the modal loop: it gets the dialog unshown and its return
    // value stands for OK or cancel.
    const bool ok = responder() ? responder()(dialog) : dialog.exec() == QDialog::Accepted;
    // Checked again after the dialog because a responder can answer OK even for a read-only list.
    if (!ok || dialog.isReadOnly())
        return false;
    QString why;
    if (!dialog.readings().save(path, &why)) {
        showMessage(owner, why, QStringLiteral("ファルナ"), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    return true;
}

// Stays in force for later editReadings() calls until replaced; an empty responder brings the real
// dialog back.
void setReadingsDialogResponder(ReadingsDialogResponder responder_)
{
    responder() = std::move(responder_);
}

} // namespace faruna
