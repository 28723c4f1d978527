#pragma once
// The editor's page of announcements: the tape entries with their flags, made from the stop
// names in one step, each tried out through the announcer (試聴).

#include "editor/RowPage.h"
#include "editor/TapeTableModel.h"

namespace faruna {

class SpeechEngine;

class TapePage : public RowPage
{
    Q_OBJECT

public:
    // The announcer, made when first asked for; nothing when there is none.
    using SpeechSource = std::function<SpeechEngine *()>;

    TapePage(RouteEdits &edits, std::function<void(const QString &)> tell, SpeechSource speech,
             QWidget *parent = nullptr);

    TapeTableModel *model() const { return m_model; }

    // 「停留所名から作る」: the tape replaced by one announcement per stop after the first.
    void makeFromStops();
    // Speaks the current entry; false when there is no announcer or no entry.
    bool speakCurrent();
    void stopSpeaking();

    QPushButton *makeButton = nullptr;
    QPushButton *speakButton = nullptr;
    QPushButton *stopButton = nullptr;

private:
    SpeechSource m_speech;
    TapeTableModel *m_model = nullptr;
};

} // namespace faruna
