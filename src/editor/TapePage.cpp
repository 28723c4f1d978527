/*
 * Builds the announcement page on RowPage: it hands over the row actions, adds the table with
 * three buttons, and wires these to making the tape from the stop names and to speech. Changes go
 * through the RouteEdits shared with the model, and messages through m_tell. The speech engine is
 * asked for at each use, so the page also works without one.
 */
#include "TapePage.h"

#include "editor/RouteFiles.h"
#include "sound/SpeechEngine.h"

#include <QHeaderView>

namespace faruna {

// The row actions hold edits by reference, so it must outlive the page.
TapePage::TapePage(RouteEdits &edits, std::function<void(const QString &)> tell,
                   SpeechSource speech, QWidget *parent)
    : RowPage(edits, std::move(tell),
              {.insert =
                   [&edits](int row) {
                       edits.insertEntries(row, 1);
                       return std::optional<QString>();
                   },
               .remove = [&edits](int row) { edits.removeEntries(row, 1); },
               .move = [&edits](int row, int to) { edits.moveEntry(row, to); },
               .deleteStep = QStringLiteral("放送の削除"),
               .firstColumn = TapeTableModel::Text},
              parent),
      m_speech(std::move(speech))
{
    makeButton = new QPushButton(QStringLiteral("停留所名から作る"), this);
    makeButton->setToolTip(QStringLiteral(
        "2 番目からの停留所ごとに「次は、○○です。」を作ります（読みがあれば読みで）"));
    speakButton = new QPushButton(QStringLiteral("試聴"), this);
    speakButton->setToolTip(QStringLiteral("選んだ放送を読み上げます"));
    stopButton = new QPushButton(QStringLiteral("■"), this);
    stopButton->setToolTip(QStringLiteral("読み上げを止めます"));

    m_model = new TapeTableModel(m_edits, this);
    addTable(m_model, QStringLiteral("放送"), {makeButton, speakButton, stopButton});
    QHeaderView *header = table()->horizontalHeader();
    // The text takes the width that the two narrow columns leave.
    header->setSectionResizeMode(TapeTableModel::Text, QHeaderView::Stretch);
    header->resizeSection(TapeTableModel::Step, 56);
    header->resizeSection(TapeTableModel::Sound, 80);

    connect(makeButton, &QPushButton::clicked, this, &TapePage::makeFromStops);
    connect(speakButton, &QPushButton::clicked, this, &TapePage::speakCurrent);
    connect(stopButton, &QPushButton::clicked, this, &TapePage::stopSpeaking);
}

void TapePage::makeFromStops()
{
    const RouteDocument &route = m_edits.document();
    // The first stop gets no announcement, so one stop would give an empty tape; five stops give
    // four entries.
    if (route.stopCount() < 2) {
        m_tell(QStringLiteral("放送を作るには停留所が 2 つ以上いります。"));
        return;
    }
    m_edits.replaceTape(standardAnnouncements(route.stops()),
                        QStringLiteral("停留所名から放送を作る"));
    m_tell(QStringLiteral("放送を %1 件作りました。").arg(route.stopCount() - 1));
}

bool TapePage::speakCurrent()
{
    const QModelIndex current = table()->currentIndex();
    // The row indexes the tape directly further down, so it is checked against the row count too.
    if (!current.isValid() || current.row() >= m_model->rowCount()) {
        m_tell(QStringLiteral("読み上げる放送を選んでください。"));
        return false;
    }
    // Calling an empty std::function would throw, so it is tested first; an empty source and a
    // null engine end in the same message.
    SpeechEngine *engine = m_speech ? m_speech() : nullptr;
    if (!engine) {
        m_tell(QStringLiteral("読み上げられません（Open JTalk と音声が見つかりません）。"));
        return false;
    }
    engine->Speak(m_edits.document().tape()[std::size_t(current.row())].text);
    return true;
}

void TapePage::stopSpeaking()
{
    // With no engine there is nothing to stop, so unlike speakCurrent() this gives no message.
    if (SpeechEngine *engine = m_speech ? m_speech() : nullptr)
        engine->Stop();
}

} // namespace faruna
