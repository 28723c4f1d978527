#pragma once
// The readings dictionary as the voice adjustment edits it (読み方辞書): a table of 表記 and 読み,
// a pair added, deleted or tried out by ear, OK writes the file back with every line the table
// does not show kept in place. A file that could not be read whole is only shown. Modal to its
// owner.

#include "SpeechText.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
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
    // What the file's reader could not take, listed under the table. Those lines stay in the
    // file at OK; a dictionary that is not whole makes the dialog read-only instead.
    void setProblems(const QStringList &problems);
    QString statusText() const;
    QString problemsText() const;
    // The dictionary could not be read whole: nothing can be changed, and OK is not offered.
    bool isReadOnly() const { return !m_readings.isWhole(); }

private:
    void createControls();
    void connectControls();
    void fillTable();

    SpeechEngine &m_engine;
    Readings m_readings;
    QLabel *m_status = nullptr;
    QPlainTextEdit *m_problems = nullptr;
};

// Opens the dictionary of `path` (the broadcast data folder's yomi.csv); on OK it is written
// back, and true returned. A file that cannot be written is said so in a box; one that could not
// be read whole is never written.
bool editReadings(SpeechEngine &engine, const QString &path, QWidget *owner);

// Tests answer the dialog in its place, as for the voice dialog.
using ReadingsDialogResponder = std::function<bool(ReadingsDialog &)>;
void setReadingsDialogResponder(ReadingsDialogResponder responder);

} // namespace faruna
