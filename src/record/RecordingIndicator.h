#pragma once
// The small sign that a recording runs: a red dot and the time recorded, in a window of its own
// over the panel's top-left corner. Being a window of its own, it is never in the recording.

#include <QTimer>
#include <QWidget>
#include <functional>

namespace faruna {

class RecordingIndicator : public QWidget
{
    Q_OBJECT

public:
    // `elapsedMs` tells the time recorded so far.
    RecordingIndicator(QWidget &panel, std::function<qint64()> elapsedMs);

    // Shows the sign over the panel (again, after the panel moved).
    void follow();
    // The text shown now ("録画中 0:12").
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget &m_panel;
    std::function<qint64()> m_elapsedMs;
    QTimer m_tick;
};

} // namespace faruna
