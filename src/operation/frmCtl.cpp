#include "frmCtl.h"

#include "app/Form1.h"
#include "common/Color.h"
#include "common/FileSystem.h"
#include "common/MessageBox.h"
#include "common/Twips.h"
#include "common/Wait.h"
#include "common/WindowFrame.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "operation/BacklightGroup.h"
#include "operation/ConsoleWidgets.h"
#include "operation/DigitList.h"
#include "operation/KeypadGroup.h"
#include "operation/ListEntryGroup.h"
#include "operation/ScrollGroup.h"
#include "operation/SteppingKeys.h"
#include "operation/TapeGroup.h"
#include "operation/TicketPreviewGroup.h"
#include "panel/Backlight.h"
#include "reslib/Dlg110.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"
#include "sound/mdlSndAPI.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QWindow>
#include <limits>

#ifndef FARUNA_VERSION_MAJOR
#define FARUNA_VERSION_MAJOR 1
#define FARUNA_VERSION_MINOR 0
#define FARUNA_VERSION_PATCH 0
#endif

namespace faruna {

using namespace consoleui;

namespace {

const QString ProgramTitle = QStringLiteral("ファルナ");

void setDigitsValue(Form1 &panel, const QVariant &value)
{
    for (int i = 1; i <= FareSlotCount; ++i)
        panel.Degit[i]->setValue(value);
}

QVariant int16Value(std::int32_t value)
{
    return QVariant::fromValue(static_cast<std::int16_t>(value));
}

bool ticked(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}

} // namespace

frmCtl::frmCtl(Form1 &panel, frmOption &options, DisplayModel &model, QWidget *parent)
    : frmCtl(panel, options, nullptr, &model, parent)
{
}

frmCtl::frmCtl(Form1 &panel, frmOption &options, QWidget *parent)
    : frmCtl(panel, options, panel.displayModel() ? nullptr : std::make_unique<DisplayModel>(),
             panel.displayModel(), parent)
{
}

frmCtl::frmCtl(Form1 &panel, frmOption &options, std::unique_ptr<DisplayModel> own,
               DisplayModel *model, QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_panel(panel), m_options(options), m_ownModel(std::move(own)),
      m_model(model ? *model : *m_ownModel), m_clock([] { return QDateTime::currentDateTime(); }),
      m_quit([] { QCoreApplication::exit(0); }), m_play(&mdlSndAPI::PlaySoundFile)
{
    if (!m_panel.displayModel())
        m_panel.setDisplayModel(&m_model);
    createControls();
    connectControls();
}

frmCtl::~frmCtl() = default;

void frmCtl::createControls()
{
    setWindowTitle(QStringLiteral("集中操作盤"));
    setObjectName(QStringLiteral("frmCtl"));
    setFixedSize(DesignWidth, DesignHeight);
    setFont(face(PGothicFace, 9));
    setColors(this, White, Black, true);

    // The keypad panel first, so that the list panel lies in front as designed.
    Frame1[1] = new EntryPanel(this);
    Frame1[0] = new EntryPanel(this);
    for (EntryPanel *frame : Frame1) {
        frame->setGeometry(2, -4, 133, 175);
        setColors(frame, White, Black, true);
    }
    m_listEntry = new ListEntryGroup(this);
    m_listEntry->createControls(Frame1[0]);
    m_keypad = new KeypadGroup(this);
    m_keypad->createControls(Frame1[1]);

    // The rest in the design's order, which is also the order they stack in.
    m_stepping = new SteppingKeys(this);
    m_stepping->createControls(this);
    m_tape = new TapeGroup(*this, m_options);
    m_tape->createControls(this);
    m_backlight = new BacklightGroup(this);
    m_backlight->createControls(this);
    m_scroll = new ScrollGroup(this);
    m_scroll->createControls(this);

    Command4 = makeButton(this, QStringLiteral("設定..."), {230, 150, 56, 20});
    Command8 = makeButton(this, QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), {286, 150, 58, 20});

    m_preview = new TicketPreviewGroup(*this);
    m_preview->createControls();
    adoptGroupControls();

    // The panel behind the one in front is out of sight: it takes no focus while covered.
    Frame1[1]->hide();
    createStepKeys();
}

void frmCtl::createStepKeys()
{
    // The driver's two main actions from the keyboard: the arrows and page keys while the panel
    // window has the focus; on the console, where the arrows move within lists and bars,
    // Ctrl with the arrows. A key does what a click on the enabled button does.
    const auto bind = [this](QWidget *window, QKeySequence key, int index) {
        auto *shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, index] {
            if (Command2[index]->isEnabled())
                Command2[index]->click();
        });
    };
    for (int index : {0, 1}) {
        const bool forward = index == 1;
        bind(&m_panel, QKeySequence(forward ? Qt::Key_Right : Qt::Key_Left), index);
        bind(&m_panel, QKeySequence(forward ? Qt::Key_PageDown : Qt::Key_PageUp), index);
        bind(this, QKeySequence(Qt::CTRL | (forward ? Qt::Key_Right : Qt::Key_Left)), index);
    }
    Command2[0]->setToolTip(
        QStringLiteral("データ戻し（パネル：← または PageUp、操作盤：Ctrl+←）"));
    Command2[1]->setToolTip(
        QStringLiteral("データ送り（パネル：→ または PageDown、操作盤：Ctrl+→）"));
}

void frmCtl::adoptGroupControls()
{
    Label5 = m_listEntry->Label5;
    Label6 = m_listEntry->Label6;
    Label7 = m_listEntry->Label7;
    List2 = m_listEntry->List2;
    Picture1 = m_listEntry->Picture1;
    List3 = m_listEntry->List3;
    Command1[0] = m_listEntry->Command1;

    Label9 = m_keypad->Label9;
    Label2 = m_keypad->Label2;
    CommandButton1 = m_keypad->CommandButton1;
    Command1[1] = m_keypad->Command1;

    Check1 = m_stepping->Check1;
    Command2 = m_stepping->Command2;

    grpM_Tape = m_tape->grpM_Tape;
    cmdTapeBack = m_tape->cmdTapeBack;
    cmdTapeNext = m_tape->cmdTapeNext;
    cmdTapeStop = m_tape->cmdTapeStop;
    cmdTapeSet = m_tape->cmdTapeSet;

    Frame2 = m_backlight->Frame2;
    Option4 = m_backlight->Option4;
    Option4Group = m_backlight->Option4Group;

    Frame6 = m_scroll->Frame6;
    Label3 = m_scroll->Label3;
    Label1 = m_scroll->Label1;
    HScroll1 = m_scroll->HScroll1;
    Check2 = m_scroll->Check2;

    Check4 = m_preview->Check4;
    Label4 = m_preview->Label4;
    picSeirikenPrev = m_preview->picSeirikenPrev;
    Combo1 = m_preview->Combo1;
    MnuHide = m_preview->MnuHide;
    MnuHideCopy = m_preview->MnuHideCopy;
}

void frmCtl::connectControls()
{
    for (int i = 0; i < 2; ++i) {
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        connect(Frame1[i], &EntryPanel::DblClick, this, [this, i] { Frame1_DblClick(i); });
        connect(HScroll1[i], &RangeScrollBar::Change, this, [this, i] { HScroll1_Change(i); });
    }
    for (int i = 0; i < 5; ++i)
        connect(List2[i], &DigitList::itemSelectionChanged, this, [this, i] { List2_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(List3[i], &DigitList::itemSelectionChanged, this, [this, i] { List3_Click(i); });
    for (int i = 0; i < 12; ++i) {
        connect(CommandButton1[i], &QPushButton::clicked, this,
                [this, i] { CommandButton1_Click(i); });
    }
    for (int i = 0; i < 3; ++i) {
        connect(Option4[i], &QPushButton::toggled, this, [this, i](bool on) {
            if (on)
                Option4_Click(i);
        });
    }
    connect(Check1, &QPushButton::toggled, this, [this] { Check1_Click(); });
    // Read at each display; what the panel shows changes only at the next one.
    connect(Check2, &QCheckBox::stateChanged, this, [this] {
        DisplayModel::Transaction update = m_model.begin();
        update->lateNight = ticked(Check2);
    });
    connect(Check4, &QPushButton::toggled, this, [this] { Check4_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    m_tape->connectControls();
    m_preview->connectControls();
}

std::int16_t frmCtl::checkState(const QPushButton *box)
{
    return box->isChecked() ? 1 : 0;
}

std::int16_t frmCtl::checkState(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

void frmCtl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        Load();
}

void frmCtl::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_panel.setWindowTitle(QStringLiteral("ファルナ - 型番:") + mdlSndAPI::programName());
    m_keypad->maskKeys();
    DisplayModel::Transaction update = m_model.begin();
    m_tape->TapeInit();
    update->tape = m_tape->displayState();
}

std::int16_t frmCtl::keypadMode() const
{
    return m_keypad->keypadMode();
}

bool frmCtl::QueryUnload()
{
    if (showMessage(this, QStringLiteral("ファルナを終了しますか？"),
                    QStringLiteral("ファルナの終了確認"), MsgButtons::YesNo,
                    MsgIcon::Question) != MsgResult::Yes)
        return false;

    // The order matters: the strip goes blank, every sound is closed and the speech engine let
    // go before the settings are written.
    m_panel.ChimeiCtl->SetChimei(QString());
    m_panel.DeleteRgn();
    mdlSndAPI::CloseAllSounds();
    m_tape->TapeRelease();
    mdlIniIoEx::SaveSettings(m_panel, m_options, *this);
    m_quit();
    return true;
}

void frmCtl::closeEvent(QCloseEvent *event)
{
    if (QueryUnload())
        event->accept();
    else
        event->ignore();
}

void frmCtl::List2_Click(int)
{
    m_play(m_options.txtSelectSound[1]->text(), QStringLiteral("S1"), 0, 0);
}

void frmCtl::List3_Click(int)
{
    m_play(m_options.txtSelectSound[0]->text(), QStringLiteral("S1"), 0, 0);
}

void frmCtl::CommandButton1_Click(int Index)
{
    m_play(m_options.txtSelectSound[1]->text(), QStringLiteral("S1"), 0, 0);
    m_keypad->press(Index);
}

void frmCtl::Frame1_DblClick(int Index)
{
    if (Index != 0 && Index != 1)
        return;
    m_entryPanelIndex = static_cast<std::int16_t>(Index);
    Frame1[Index]->lower();
    // Out of sight behind the other, and out of the focus chain with it.
    Frame1[Index]->hide();
    Frame1[1 - Index]->show();
}

void frmCtl::HScroll1_Change(int Index)
{
    Label1[Index]->setText(QString::number(HScroll1[Index]->Value()));
    m_panel.ChimeiCtl->setSpeed(static_cast<std::int16_t>(HScroll1[0]->Value()));
    m_panel.ChimeiCtl->setScrollStartWait(HScroll1[1]->Value());
}

void frmCtl::setEnabledBoth(bool enabled)
{
    m_panel.setEnabled(enabled);
    setEnabled(enabled);
}

void frmCtl::Command4_Click()
{
    setEnabledBoth(false);
    m_options.exec();
    setEnabledBoth(true);
    // The stop on display is drawn again with the options now in force.
    DisplayModel::Transaction update = m_model.begin();
    m_panel.ChimeiCtl->SetChimei(QString());
    m_panel.ChimeiCtl->SetChimei(m_fare.FareTable[m_fare.DataPos].StopName);
    update->stopName = m_fare.FareTable[m_fare.DataPos].StopName;
    update->tsugiwa = m_panel.ChimeiCtl->TsugiwaMode() != 0;
    // The fare windows may format their values anew.
    m_panel.publishFares(update);
}

QString frmCtl::versionText() const
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("機種：") + mdlSndAPI::programName() + crlf +
           QStringLiteral("バージョン：%1.%2.%3  ServiceRelease 1")
               .arg(FARUNA_VERSION_MAJOR)
               .arg(FARUNA_VERSION_MINOR)
               .arg(FARUNA_VERSION_PATCH) +
           crlf + crlf + QStringLiteral("配布：ファルナ プロジェクト") + crlf +
           QStringLiteral("開発：ファルナ 開発チーム Copyright (C) %1")
               .arg(m_clock().date().year(), 4, 10, QLatin1Char('0')) +
           crlf;
}

void frmCtl::Command8_Click()
{
    m_panel.setEnabled(false);
    Call_dlg110(this, 1, versionText());
    m_panel.setEnabled(true);
}

void frmCtl::Option4_Click(int Index)
{
    ApplyBacklight(Index, m_panel, m_options);
    DisplayModel::Transaction update = m_model.begin();
    update->backlight = Index;
}

void frmCtl::Check4_Click()
{
    m_preview->Check4_Click();
    // Widened for the preview, the window keeps its right edge on the screen.
    if (!isVisible() || !screen())
        return;
    const QRect area = screen()->availableGeometry();
    const int overflow = frameGeometry().right() - area.right();
    if (overflow > 0)
        moveFrameTo(*this, QPoint(std::max(area.left(), x() - overflow), y()));
}

CtrlDataInfo frmCtl::GetCtrlDataInfo() const
{
    CtrlDataInfo info;
    // The stored place is the outer frame's. The window knows its frame widths afresh; the
    // widget may still hold the ones it took before the frame was made.
    const QPoint frame = windowHandle() ? windowHandle()->framePosition() : pos();
    info.left = roundHalfEven(pixelsToTwips(frame.x()));
    info.top = roundHalfEven(pixelsToTwips(frame.y()));
    info.scrollSpeed = HScroll1[0]->Value();
    info.scrollInterval = HScroll1[1]->Value();
    info.entryPanelIndex = m_entryPanelIndex;
    info.previewOpen = checkState(Check4);
    info.lateNight = checkState(Check2);
    return info;
}

std::optional<Failure> frmCtl::SetCtrlDataInfo(const CtrlDataInfo &info)
{
    moveFrameTo(*this, QPoint(twipsToPixels(info.left), twipsToPixels(info.top)));

    // Setting a bar to the value it holds raises no Change, so the strip keeps its own speed
    // and pause until a stored value differs.
    const std::int32_t scroll[2] = {info.scrollSpeed, info.scrollInterval};
    for (int i = 0; i < 2; ++i) {
        if (scroll[i] < std::numeric_limits<std::int16_t>::min() ||
            scroll[i] > std::numeric_limits<std::int16_t>::max())
            return Failure::overflow();
        if (!HScroll1[i]->holds(scroll[i]))
            return Failure::invalidPropertyValue();
        HScroll1[i]->setValue(scroll[i]);
    }

    // Only the two panels have an index; any other is refused like the other values no
    // control can hold, and the index in force stays.
    if (info.entryPanelIndex != 0 && info.entryPanelIndex != 1)
        return Failure::invalidPropertyValue();
    m_entryPanelIndex = info.entryPanelIndex;
    if (info.previewOpen < 0 || info.previewOpen > 2 || info.lateNight < 0 || info.lateNight > 2)
        return Failure::invalidPropertyValue();
    Check4->setChecked(info.previewOpen == 1);
    Check2->setCheckState(info.lateNight == 1   ? Qt::Checked
                          : info.lateNight == 2 ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
    Frame1_DblClick(info.entryPanelIndex);
    return std::nullopt;
}

void frmCtl::Command1_Click(int Index)
{
    if (Index == 0)
        routeSetting(m_listEntry->route(), m_listEntry->section());
    else if (Index == 1)
        routeSetting(m_keypad->route(), m_keypad->section());
}

bool frmCtl::SetRouteAsKeyed(const QString &route, const QString &section)
{
    // Both entry panels show the route as if it had been entered there. Keyed, not clicked:
    // the lists play no sound.
    m_keypad->Label2[0]->setText(route);
    m_keypad->Label2[2]->setText(section);
    const auto select = [](DigitList *list, QChar digit) {
        const QSignalBlocker quiet(list);
        const int row = digit.digitValue();
        // One row high, the list shows the row it brings into view.
        list->setCurrentRow(row);
    };
    const QString routeDigits = route.right(5).rightJustified(5, QLatin1Char('0'));
    const QString sectionDigits = section.right(3).rightJustified(3, QLatin1Char('0'));
    for (int i = 0; i < 5; ++i)
        select(List2[i], routeDigits[i]);
    for (int i = 0; i < 3; ++i)
        select(List3[i], sectionDigits[i]);
    return routeSetting(route, section);
}

bool frmCtl::routeSetting(const QString &route, const QString &section)
{
    const QString fareFolder = m_options.Text2[0]->text();
    const QString broadcastFolder = withSeparator(m_options.Text2[1]->text());

    m_play(m_options.txtSelectSound[0]->text(), QStringLiteral("S1"), 0, 0);

    // The inputs are at most five and three digits: no overflow to fear.
    const int sectionNo = section.toInt();
    const QString routeFile = QString::number(route.toLongLong());

    // Up to the lamp test: the route in service, the prompt and the lit windows, in one update.
    DisplayModel::Transaction update = m_model.begin();
    m_tape->stageTapeData(broadcastFolder, routeFile);

    const FareData::LoadOutcome outcome =
        m_fare.setRoute(fareFolder, routeFile, route,
                        static_cast<std::int16_t>(sectionNo < 1 ? 1 : std::min(sectionNo, 300)));
    if (outcome.result != FareData::LoadResult::Loaded) {
        // The route in service stays, and with it its tape and the tape's position.
        m_tape->discardStagedTape();
        update.commit();
        showMessage(this, outcome.message(), ProgramTitle, MsgButtons::Ok, MsgIcon::None);
        return false;
    }
    m_tape->commitStagedTape();
    update->tape = m_tape->displayState();
    update->stopRequested = false;
    update->route = m_fare.RouteNo;
    update->section = m_fare.SectionNo;
    update->recordCount = m_fare.DataCount;
    update->routeStops.clear();
    for (int r = 1; r <= m_fare.DataCount; ++r)
        update->routeStops.append(m_fare.record(r)->StopName);
    // A route without ticket numbers is shown with the panel's eighteen.
    const std::int16_t highest = m_fare.highestTicket();
    update->ticketCount =
        highest > 0 ? std::min<std::int16_t>(highest, FareCount) : std::int16_t(FareSlotCount);
    update->routeDataFile = m_fare.routeFilePath;
    update->ticketFares.clear();

    ChimeiCtl_DX &chimei = *m_panel.ChimeiCtl;
    const std::int16_t tsugiwa = chimei.TsugiwaMode();
    chimei.setTsugiwaMode(0);
    chimei.SetChimei(QStringLiteral("系統選別中"));
    chimei.setTsugiwaMode(tsugiwa);
    update->stopName = QStringLiteral("系統選別中");
    update->tsugiwa = false;

    // The lamp test: every segment lit for three seconds. The windows repaint meanwhile;
    // the operator's clicks wait until it is over.
    for (int i = 1; i <= FareSlotCount; ++i) {
        m_panel.Degit[i]->ResetDegit(true);
        update.resetFare(i, true, m_panel.digitFormatting(i));
    }
    update->lampTest = true;
    update.commit();
    blockingWait(3000);

    // Then the first stop, in one more update.
    DisplayModel::Transaction shown = m_model.begin();
    setDigitsValue(m_panel, int16Value(0));
    for (int i = 1; i <= FareSlotCount; ++i)
        shown.setFare(i, int16Value(0), m_panel.digitFormatting(i));
    shown->lampTest = false;

    Command2[0]->setEnabled(true);
    Command2[1]->setEnabled(true);
    Check1->setEnabled(true);

    m_routeDate = (m_options.Option4[0]->isChecked() || m_options.Option4[1]->isChecked())
                      ? m_clock().date().toString(QStringLiteral("MM-dd-yyyy"))
                      : m_options.Label10->text();
    chimei.setTsugiwaMode(tsugiwa);
    DispData(static_cast<std::int16_t>(m_fare.DataPos + 1));
    return true;
}

void frmCtl::DispData(std::int16_t n)
{
    const FareRecord *record = m_fare.record(n);
    if (!record)
        return;
    // The stop is published whole once its name is on the strip, never before.
    DisplayModel::Transaction update = m_model.begin();
    update->record = n;

    // Fare slots from the section's slot on; the slots below keep what they hold.
    const bool lateNight = ticked(Check2);
    for (int i = m_fare.SectionNo; i <= FareSlotCount; ++i) {
        if (i < 1)
            continue;
        const std::int32_t fare = record->Fares(i);
        // A doubled fare beyond 16 bits is shown whole, as a 32-bit value.
        const std::int32_t shown = lateNight && fare != -1 ? 2 * fare : fare;
        const QVariant value = shown >= std::numeric_limits<std::int16_t>::min() &&
                                       shown <= std::numeric_limits<std::int16_t>::max()
                                   ? int16Value(shown)
                                   : QVariant::fromValue(shown);
        m_panel.Degit[i]->setValue(value);
        update.setFare(i, value, m_panel.digitFormatting(i));
    }

    // Every ticket's fare for the views that show them all, doubled as the windows' are.
    update->ticketFares.resize(size_t(std::max<std::int16_t>(update->ticketCount, 0)));
    for (int k = 1; k <= int(update->ticketFares.size()); ++k) {
        const std::int32_t fare = record->Fares(k);
        update->ticketFares[size_t(k) - 1] = lateNight && fare != -1 ? 2 * fare : fare;
    }
    update->ticketFaresDoubled = lateNight;

    // Information digits override fares, each later one an earlier one. A list with nothing
    // selected addresses the hidden digit 0.
    const auto slot = [this](int list) { return m_options.Combo4[list]->currentIndex() + 1; };
    const auto put = [this, &update](int k, const QVariant &value) {
        if (k >= 0 && k <= FareSlotCount)
            m_panel.Degit[k]->setValue(value);
        if (k >= 1 && k <= FareSlotCount)
            update.setFare(k, value, m_panel.digitFormatting(k));
    };
    if (ticked(m_options.Check3[0]))
        put(slot(0), int16Value(ticked(m_options.Check3[4]) ? n - 1 : n));
    if (ticked(m_options.Check3[1]))
        put(slot(1), int16Value(record->TicketNo));
    if (ticked(m_options.Check3[2]))
        put(slot(2), m_fare.RouteNo);
    if (ticked(m_options.Check3[3]))
        put(slot(3), int16Value(record->Fares(m_options.Combo4[4]->currentIndex() + 1)));

    m_preview->showTicketPreview(n);
    processPendingEvents();

    // Record 1 is the start of the trip: never "次は" before it.
    ChimeiCtl_DX &chimei = *m_panel.ChimeiCtl;
    const auto tsugiwa = static_cast<std::int16_t>(m_options.Combo6->currentIndex());
    if (n < 2) {
        chimei.setTsugiwaMode(0);
        chimei.SetChimei(record->StopName);
        chimei.setTsugiwaMode(tsugiwa);
        update->tsugiwa = false;
    } else {
        chimei.setTsugiwaMode(tsugiwa);
        chimei.SetChimei(record->StopName);
        update->tsugiwa = chimei.TsugiwaMode() != 0;
    }
    update->stopName = record->StopName;
}

void frmCtl::playStepSound()
{
    const std::int16_t wait = m_options.Option6[0]->isChecked() ? -1 : 0;
    QString sound;
    if (m_options.Option2[0]->isChecked()) {
        sound = m_options.txtSelectSound[7]->text();
    } else {
        const FareRecord *record = m_fare.record(m_fare.DataPos + 1);
        const int flag = record ? record->Fares(m_options.Combo1->currentIndex() + 1) : 0;
        if (flag >= 1 && flag <= 3)
            sound = m_options.txtSelectSound[7 + flag]->text();
    }
    if (!sound.isEmpty())
        m_play(sound, QStringLiteral("S2"), wait, 0);
}

void frmCtl::Command2_Click(int Index)
{
    if (Index == 0) {
        if (m_fare.DataPos <= 0)
            return;
        --m_fare.DataPos;
    } else if (Index == 1) {
        if (m_fare.DataPos >= m_fare.DataCount - 1)
            return;
        ++m_fare.DataPos;
    } else {
        return;
    }
    playStepSound();
    DisplayModel::Transaction update = m_model.begin();
    // Forward is the bus reaching the stop that was asked for.
    if (Index == 1)
        update->stopRequested = false;
    DispData(static_cast<std::int16_t>(m_fare.DataPos + 1));
}

void frmCtl::Check1_Click()
{
    DisplayModel::Transaction update = m_model.begin();
    if (checkState(Check1) == 1) {
        m_panel.ChimeiCtl->SetChimei(QString());
        update->stopName.clear();
        update->tsugiwa = false;
        for (int i = 1; i <= FareSlotCount; ++i) {
            m_panel.Degit[i]->ResetDegit(false);
            update.resetFare(i, false, m_panel.digitFormatting(i));
        }
        m_panel.Timer1->stop();
        for (M_Degit *clock : m_panel.TimeDegit)
            clock->setValue(QString());
        for (QWidget *control :
             {static_cast<QWidget *>(Frame1[0]), static_cast<QWidget *>(Frame1[1]),
              static_cast<QWidget *>(Command2[0]), static_cast<QWidget *>(Command2[1]),
              static_cast<QWidget *>(grpM_Tape), static_cast<QWidget *>(Frame6)})
            control->setEnabled(false);
        update->erased = true;
        update->stopRequested = false;
        update->tape = m_tape->displayState();
        return;
    }
    for (QWidget *control : {static_cast<QWidget *>(Frame1[0]), static_cast<QWidget *>(Frame1[1]),
                             static_cast<QWidget *>(Command2[0]),
                             static_cast<QWidget *>(Command2[1]), static_cast<QWidget *>(Frame6)})
        control->setEnabled(true);
    if (m_panel.TimeDegit[0]->isVisibleTo(&m_panel))
        m_panel.Timer1->start();
    grpM_Tape->setEnabled(m_tape->available());
    update->erased = false;
    update->tape = m_tape->displayState();
    DispData(static_cast<std::int16_t>(m_fare.DataPos + 1));
}

QString frmCtl::refusal(const QWidget *control) const
{
    if (!isEnabled())
        return QStringLiteral("設定の画面が開いているため、操作できません。");
    if (control->isEnabledTo(this))
        return QString();
    if (checkState(Check1) == 1)
        return QStringLiteral("表示消去中のため、操作できません。表示消去を解除してください。");
    if (!Check1->isEnabledTo(this))
        return QStringLiteral("系統が設定されていないため、操作できません。");
    return QStringLiteral("この操作は今は使えません。");
}

CommandResult frmCtl::runSetRoute(const QString &route, const QString &section)
{
    if (const QString why = refusal(Command1[1]); !why.isEmpty())
        return CommandResult::refused(why);
    // A route the console does not take leaves the entry as the driver had keyed it, not showing
    // a route and section that are not in service. The console's box is the controller's answer.
    const std::array<QString, 2> readouts{m_keypad->Label2[0]->text(), m_keypad->Label2[2]->text()};
    std::array<DigitList *, 8> lists{List2[0], List2[1], List2[2], List2[3],
                                     List2[4], List3[0], List3[1], List3[2]};
    std::array<int, 8> rows{};
    for (size_t i = 0; i < lists.size(); ++i)
        rows[i] = lists[i]->currentRow();
    if (SetRouteAsKeyed(route, section))
        return CommandResult::done();
    m_keypad->Label2[0]->setText(readouts[0]);
    m_keypad->Label2[2]->setText(readouts[1]);
    for (size_t i = 0; i < lists.size(); ++i) {
        const QSignalBlocker quiet(lists[i]);
        lists[i]->setCurrentRow(rows[i]);
    }
    return CommandResult::done();
}

CommandResult frmCtl::runStep(StepDirection direction)
{
    const int index = direction == StepDirection::Forward ? 1 : 0;
    if (const QString why = refusal(Command2[index]); !why.isEmpty())
        return CommandResult::refused(why);
    Command2_Click(index);
    return CommandResult::done();
}

CommandResult frmCtl::runErase(bool on)
{
    if (const QString why = refusal(Check1); !why.isEmpty())
        return CommandResult::refused(why);
    // Pressed only when it changes, as a push-button check box is.
    Check1->setChecked(on);
    return CommandResult::done();
}

CommandResult frmCtl::runBacklight(int state)
{
    if (state < 0 || state > 2)
        return CommandResult::invalid(QStringLiteral("バックライトの状態がありません。"));
    if (const QString why = refusal(Option4[size_t(state)]); !why.isEmpty())
        return CommandResult::refused(why);
    Option4[size_t(state)]->setChecked(true);
    return CommandResult::done();
}

CommandResult frmCtl::runLateNight(bool on)
{
    if (const QString why = refusal(Check2); !why.isEmpty())
        return CommandResult::refused(why);
    Check2->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return CommandResult::done();
}

CommandResult frmCtl::runStopRequest()
{
    if (!isEnabled())
        return CommandResult::refused(
            QStringLiteral("設定の画面が開いているため、操作できません。"));
    if (checkState(Check1) == 1)
        return CommandResult::refused(QStringLiteral(
            "表示消去中のため、降車ボタンは使えません。表示消去を解除してください。"));
    DisplayModel::Transaction update = m_model.begin();
    update->stopRequested = true;
    return CommandResult::done();
}

CommandResult frmCtl::runTape(TapeAction action)
{
    QPushButton *button = action == TapeAction::Next   ? cmdTapeNext
                          : action == TapeAction::Back ? cmdTapeBack
                                                       : cmdTapeStop;
    if (!isEnabled() || checkState(Check1) == 1 || button->isEnabledTo(this)) {
        if (const QString why = refusal(button); !why.isEmpty())
            return CommandResult::refused(why);
    } else {
        return CommandResult::refused(
            m_tape->available()
                ? QStringLiteral("この系統の放送データがないため、テープは使えません。")
                : QStringLiteral("音声合成が使えないため、テープは使えません。"));
    }
    if (action == TapeAction::Next)
        m_tape->cmdTapeNext_Click();
    else if (action == TapeAction::Back)
        m_tape->cmdTapeBack_Click();
    else
        m_tape->cmdTapeStop_Click();
    return CommandResult::done();
}

CommandResult frmCtl::runScroll(std::optional<int> speed, std::optional<int> pauseMs)
{
    if (const QString why = refusal(HScroll1[0]); !why.isEmpty())
        return CommandResult::refused(why);
    // Each bar runs its own change handler when its value really changes.
    if (speed)
        HScroll1[0]->setValue(*speed);
    if (pauseMs)
        HScroll1[1]->setValue(*pauseMs);
    return CommandResult::done();
}

} // namespace faruna
