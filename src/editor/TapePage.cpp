#include "TapePage.h"

#include "editor/RouteFiles.h"
#include "sound/SpeechEngine.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QUndoStack>
#include <QVBoxLayout>

namespace faruna {

TapePage::TapePage(RouteEdits &edits, std::function<void(const QString &)> tell,
                   SpeechSource speech, QWidget *parent)
    : QWidget(parent), m_edits(edits), m_tell(std::move(tell)), m_speech(std::move(speech))
{
    createControls();
    connectControls();
}

void TapePage::createControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    insertButton = new QPushButton(QStringLiteral("行の挿入"), this);
    appendButton = new QPushButton(QStringLiteral("末尾に追加"), this);
    deleteButton = new QPushButton(QStringLiteral("行の削除"), this);
    upButton = new QPushButton(QStringLiteral("上へ"), this);
    downButton = new QPushButton(QStringLiteral("下へ"), this);
    makeButton = new QPushButton(QStringLiteral("停留所名から作る"), this);
    makeButton->setToolTip(QStringLiteral(
        "2 番目からの停留所ごとに「次は、○○です。」を作ります（読みがあれば読みで）"));
    speakButton = new QPushButton(QStringLiteral("試聴"), this);
    speakButton->setToolTip(QStringLiteral("選んだ放送を読み上げます"));
    stopButton = new QPushButton(QStringLiteral("■"), this);
    stopButton->setToolTip(QStringLiteral("読み上げを止めます"));
    for (QPushButton *button : {insertButton, appendButton, deleteButton, upButton, downButton,
                                makeButton, speakButton, stopButton})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_model = new TapeTableModel(m_edits, this);
    m_table = new CellTable(this);
    m_table->setRouteModel(m_model);
    m_table->setMessageSink(m_tell);
    m_table->setAccessibleName(QStringLiteral("放送"));
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(TapeTableModel::Text, QHeaderView::Stretch);
    header->resizeSection(TapeTableModel::Step, 56);
    header->resizeSection(TapeTableModel::Sound, 80);
    layout->addWidget(m_table);
}

void TapePage::connectControls()
{
    connect(insertButton, &QPushButton::clicked, this, &TapePage::insertRow);
    connect(appendButton, &QPushButton::clicked, this, &TapePage::appendRow);
    connect(deleteButton, &QPushButton::clicked, this, &TapePage::deleteRows);
    connect(upButton, &QPushButton::clicked, this, [this] { moveRow(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { moveRow(1); });
    connect(makeButton, &QPushButton::clicked, this, &TapePage::makeFromStops);
    connect(speakButton, &QPushButton::clicked, this, &TapePage::speakCurrent);
    connect(stopButton, &QPushButton::clicked, this, &TapePage::stopSpeaking);
}

void TapePage::insertAt(int row)
{
    m_edits.insertEntries(row, 1);
    const QModelIndex text = m_model->index(row, TapeTableModel::Text);
    m_table->setCurrentIndex(text);
    m_table->scrollTo(text);
}

void TapePage::insertRow()
{
    const QModelIndex current = m_table->currentIndex();
    insertAt(current.isValid() ? current.row() : m_model->rowCount());
}

void TapePage::appendRow()
{
    insertAt(m_model->rowCount());
}

void TapePage::deleteRows()
{
    const std::vector<int> rows = m_table->selectedRowNumbers();
    if (rows.empty())
        return;
    m_edits.stack().beginMacro(QStringLiteral("放送の削除"));
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        m_edits.removeEntries(*row, 1);
    m_edits.stack().endMacro();
    m_table->clearSelection();
}

void TapePage::moveRow(int by)
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return;
    const int to = current.row() + by;
    if (to < 0 || to >= m_model->rowCount())
        return;
    m_edits.moveEntry(current.row(), to);
    m_table->setCurrentIndex(m_model->index(to, current.column()));
}

void TapePage::makeFromStops()
{
    const RouteDocument &route = m_edits.document();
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
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid() || current.row() >= m_model->rowCount()) {
        m_tell(QStringLiteral("読み上げる放送を選んでください。"));
        return false;
    }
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
    if (SpeechEngine *engine = m_speech ? m_speech() : nullptr)
        engine->Stop();
}

} // namespace faruna
