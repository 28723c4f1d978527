#pragma once
// The readings dictionary as the voice adjustment edits it (読み方辞書): a table of 表記 and 読み,
// a pair added, deleted or tried out by ear, OK writes the file back. Modal to its owner.

#include "SpeechText.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace faruna {

class SpeechEngine;

class ReadingsDialog : public QDialog
{
    Q_OBJECT

public:
    ReadingsDialog(SpeechEngine &engine, const Readings &readings, QWidget *owner);

    // The pairs as the table holds them now.
    Readings readings() const { return m_readings; }

    QTableWidget *tblPairs = nullptr;
    QLineEdit *txtWritten = nullptr;
    QLineEdit *txtReading = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdTry = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Adds the pair in the two fields; false (the reason shown) when it cannot be taken.
    bool addPair();
    void deleteSelected();
    // Speaks the selected pair's 表記, or the fields' 表記, read with the table's readings.
    void tryOut();
    // What the file's reader left out: shown, since OK writes the table without those lines.
    void setProblems(const QStringList &problems);
    QString statusText() const;

private:
    void createControls();
    void connectControls();
    void fillTable();

    SpeechEngine &m_engine;
    Readings m_readings;
    QLabel *m_status = nullptr;
};

// Opens the dictionary of `path` (the broadcast data folder's yomi.csv); on OK it is written
// back, and true returned. A file that cannot be written is said so in a box.
bool editReadings(SpeechEngine &engine, const QString &path, QWidget *owner);

// Tests answer the dialog in its place, as for the voice dialog.
using ReadingsDialogResponder = std::function<bool(ReadingsDialog &)>;
void setReadingsDialogResponder(ReadingsDialogResponder responder);

} // namespace faruna
