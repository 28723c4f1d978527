#pragma once
// Shared pieces of the editor's tests: a route of numbered stops, an announcer that records what
// it is asked to say, and typing into a table cell as a user does (open the cell, commit the
// text through the input method as Japanese is typed, press Return).

#include "editor/RouteDocument.h"
#include "sound/SpeechEngine.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace faruna::test {

// Stops "停留所1".."停留所n", ticket r at stop r, fare k at stop r = 10 * r + k for k <= 18.
inline std::vector<EditorStop> numberedStops(int n)
{
    std::vector<EditorStop> stops(static_cast<std::size_t>(n));
    for (int r = 1; r <= n; ++r) {
        FareRecord &record = stops[std::size_t(r - 1)].record;
        record.StopName = QStringLiteral("停留所%1").arg(r);
        record.TicketNo = static_cast<std::int16_t>(r);
        for (int k = 1; k <= 18; ++k)
            record.setFares(k, static_cast<std::int16_t>(10 * r + k));
    }
    return stops;
}

class RecordingSpeech : public SpeechEngine
{
public:
    void Speak(const QString &text) override { said.push_back(text); }
    void speakWith(const QString &text, const VoiceSettings &) override { said.push_back(text); }
    void Stop() override { ++stops; }
    bool State() const override { return false; }
    void prepare(const QStringList &) override {}
    VoiceSettings voiceSettings() const override { return {}; }
    void setVoiceSettings(const VoiceSettings &) override {}

    std::vector<QString> said;
    int stops = 0;
};

// Types text into the cell at index of view and presses Return; the cell is committed when it
// returns.
inline void typeIntoCell(QAbstractItemView &view, const QModelIndex &index, const QString &text)
{
    view.setFocus();
    view.setCurrentIndex(index);
    QTest::keyClick(&view, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!editor) {
        ADD_FAILURE() << "no cell editor opened; focus on "
                      << (QApplication::focusWidget()
                              ? QApplication::focusWidget()->metaObject()->className()
                              : "nothing");
        return;
    }
    editor->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(editor, Qt::Key_Backspace);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(editor, &commit);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the cell from the event loop.
    QCoreApplication::processEvents();
}

} // namespace faruna::test
