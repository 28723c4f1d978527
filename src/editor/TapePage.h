#pragma once
// The editor's page of announcements: the tape entries with their flags, made from the stop
// names in one step, each tried out through the announcer (試聴).

#include "editor/CellTable.h"
#include "editor/TapeTableModel.h"

#include <QPushButton>
#include <QWidget>
#include <functional>

namespace faruna {

class SpeechEngine;

class TapePage : public QWidget
{
    Q_OBJECT

public:
    // The announcer, made when first asked for; nothing when there is none.
    using SpeechSource = std::function<SpeechEngine *()>;

    TapePage(RouteEdits &edits, std::function<void(const QString &)> tell, SpeechSource speech,
             QWidget *parent = nullptr);

    CellTable *table() const { return m_table; }
    TapeTableModel *model() const { return m_model; }

    void insertRow();
    void appendRow();
    void deleteRows();
    void moveRow(int by);
    // 「停留所名から作る」: the tape replaced by one announcement per stop after the first.
    void makeFromStops();
    // Speaks the current entry; false when there is no announcer or no entry.
    bool speakCurrent();
    void stopSpeaking();

    QPushButton *insertButton = nullptr;
    QPushButton *appendButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
    QPushButton *makeButton = nullptr;
    QPushButton *speakButton = nullptr;
    QPushButton *stopButton = nullptr;

private:
    void createControls();
    void connectControls();
    void insertAt(int row);

    RouteEdits &m_edits;
    std::function<void(const QString &)> m_tell;
    SpeechSource m_speech;
    TapeTableModel *m_model = nullptr;
    CellTable *m_table = nullptr;
};

} // namespace faruna
