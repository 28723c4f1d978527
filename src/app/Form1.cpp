/*
 * Builds the fare panel's controls at their design places and passes what they hold to the display
 * model. The constructor creates the controls first, then takes the built-in picture and records
 * each child widget's place, which later scaling starts from. The controls themselves hold the
 * fares and captions; the publish methods read them back and write them into a model transaction,
 * once when a model is set and, for the fares, again after the digit settings dialog. Position,
 * shape, closing and dragging of the window are handled here too.
 */
#include "Form1.h"

#include "app/BuiltinArt.h"
#include "app/PanelLabel.h"
#include "common/Color.h"
#include "common/Fonts.h"
#include "common/Twips.h"
#include "common/WindowShape.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace faruna {

namespace {

constexpr OleColor LabelTextColor = 0x00FFFFFF;

// The fare windows as the panel's design data stores them; loaded without the setters'
// corrections, so they stay dark until start-up gives them a value.
QVariantMap fareDigitDesign()
{
    return {{QStringLiteral("Keta"), 3},
            {QStringLiteral("DegitSize"), 2},
            {QStringLiteral("DegitStyle"), 1}};
}

QVariantMap clockDigitDesign()
{
    return {{QStringLiteral("Keta"), 2}};
}

// Moves each ASCII digit by its distance from '0' into the full-width digits, so 12 becomes "１２".
QString fullWidthNumber(int n)
{
    QString text = QString::number(n);
    for (QChar &c : text)
        c = QChar(char16_t(u'０' + (c.unicode() - u'0')));
    return text;
}

} // namespace

Form1::Form1(const QString &modelName, QWidget *parent)
    : DisplayWindow(parent, Qt::Window | Qt::FramelessWindowHint), m_modelName(modelName),
      m_clock([] { return QTime::currentTime(); })
{
    // Stands until setModelCaption replaces it.
    setWindowTitle(QStringLiteral("Form2"));
    setWindowIcon(programIcon());
    setFixedSize(PanelWidth, PanelHeight);
    // Qt no longer clears the background before a paint, so paintPanel has to cover the whole
    // window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    createControls();
    // Must follow createControls, which fills imgRes[0].
    m_picture = imgRes[0];
    // The built-in parts' design places, which every scale starts from.
    for (QObject *child : children()) {
        // The cast skips the timer, and hidden controls are recorded like the shown ones. The
        // places are read at scale 1, so this has to come before any setDisplayGeometry.
        if (auto *part = qobject_cast<QWidget *>(child); part && !part->isWindow())
            m_designGeometry.emplace_back(part, part->geometry());
    }
}

Form1::~Form1() = default;

void Form1::createControls()
{
    // A digit's accessible name says which window it is; the control itself keeps what it shows
    // in its accessible description.
    auto makeDigit = [this](const QVariantMap &design, const QRect &place, const QString &name,
                            const QString &accessible) {
        auto *digit = new M_Degit(this);
        digit->readProperties(design);
        digit->setGeometry(place);
        digit->setObjectName(name);
        digit->setAccessibleName(accessible);
        return digit;
    };

    // Fills index 0 so that index i is fare window i. It stays hidden and gets no double-click
    // handler.
    Degit[0] =
        makeDigit({}, QRect(140, 2, 52, 20), QStringLiteral("Degit(0)"), QStringLiteral("予備"));
    Degit[0]->hide();
    for (int i = 1; i <= FareSlots; ++i) {
        Degit[i] = makeDigit(fareDigitDesign(), fareDigitRect(i),
                             QStringLiteral("Degit(%1)").arg(i), QStringLiteral("運賃 %1").arg(i));
        // i is copied into the handler, which tells Degit_DblClick which window was clicked.
        connect(Degit[i], &M_Degit::DblClick, this, [this, i] { Degit_DblClick(i); });
    }
    TimeDegit[0] = makeDigit(clockDigitDesign(), QRect(363, 2, 26, 20),
                             QStringLiteral("TimeDegit(0)"), QStringLiteral("時"));
    TimeDegit[1] = makeDigit(clockDigitDesign(), QRect(390, 2, 26, 20),
                             QStringLiteral("TimeDegit(1)"), QStringLiteral("分"));
    TimeDegit[0]->hide();
    TimeDegit[1]->hide();

    auto makeLabel = [this](const QRect &place, const QFont &font, int index) {
        auto *label = new PanelLabel(this);
        label->setObjectName(QStringLiteral("lblSeiriNum(%1)").arg(index));
        label->setGeometry(place);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, toQColor(LabelTextColor));
        label->setPalette(palette);
        label->setAccessibleDescription(QStringLiteral("整理券番号 %1").arg(index));
        return label;
    };
    // Label 0 is never shown; its face need not exist here.
    QFont hiddenFace(QStringLiteral("ヴァントルム数字平体"));
    hiddenFace.setPointSizeF(12.75);
    hiddenFace.setBold(true);
    lblSeiriNum[0] = makeLabel(QRect(79, 3, 52, 16), hiddenFace, 0);
    lblSeiriNum[0]->setText(QStringLiteral("１"));
    lblSeiriNum[0]->hide();
    QFont labelFace = fontForFace(QStringLiteral("ＭＳ Ｐゴシック"));
    labelFace.setPointSizeF(14.25);
    labelFace.setBold(true);
    for (int i = 1; i <= FareSlots; ++i) {
        lblSeiriNum[i] = makeLabel(seiriLabelRect(i), labelFace, i);
        // The label is where the caption is kept: publishTicketLabels reads this text back for the
        // model.
        lblSeiriNum[i]->setText(fullWidthNumber(i));
        lblSeiriNum[i]->setAccessibleName(lblSeiriNum[i]->text());
    }

    ChimeiCtl = new ChimeiCtl_DX(this);
    ChimeiCtl->setObjectName(QStringLiteral("ChimeiCtl"));
    ChimeiCtl->readProperties(
        {{QStringLiteral("BackColor"), QVariant::fromValue<OleColor>(0x00404040)},
         {QStringLiteral("ForeColor"), QVariant::fromValue<OleColor>(0x0080C0FF)}});
    ChimeiCtl->setGeometry(ChimeiRect);

    // Only prepared here: the interval and the handler are set, but the timer is not started.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);

    imgRes[0] = builtinPanelPicture();
}

void Form1::setModelCaption()
{
    setWindowTitle(panelCaption(m_modelName));
}

// The enlarged copy needs no reset here: ScaledPicture::of compares the picture's cache key and
// scales again when it differs.
void Form1::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

FormInfo Form1::GetFormInfo() const
{
    // In full screen pos() is not the place to save, so the kept windowed place wins when there is
    // one.
    const QPoint at = m_windowedPos.value_or(pos());
    return {roundHalfEven(pixelsToTwips(at.x())), roundHalfEven(pixelsToTwips(at.y()))};
}

// Moves the window but leaves m_windowedPos alone, so while that is set GetFormInfo goes on
// reporting it.
void Form1::SetFormInfo(const FormInfo &info)
{
    move(twipsToPixels(info.left), twipsToPixels(info.top));
}

void Form1::DeleteRgn()
{
    // Nothing to release: the region stays the window's until the window goes.
}

// The shape comes from the current scale and origin, so it has to be cut again after either
// changes, as setDisplayGeometry does.
void Form1::applyRoundRegion()
{
    shapeWindowToFace(*this, panelRect(), panelShape());
    update();
}

// Opens the settings dialog of one fare window and, when it returns 1, gives that window's
// formatting to all eighteen. A bad index, an empty entry or a window whose UserSet is off is
// ignored.
void Form1::Degit_DblClick(int Index)
{
    if (Index < 0 || Index >= int(Degit.size()) || !Degit[Index] || !Degit[Index]->UserSet())
        return;
    // m_controlPanel is a QPointer, so if the control panel is destroyed while the dialog is open,
    // the check at the end finds null.
    if (m_controlPanel)
        m_controlPanel->setEnabled(false);
    if (Degit[Index]->ShowSetDlg() == 1) {
        // Read before the loop, which writes to this same window when it reaches it.
        const std::int16_t zeroMode = Degit[Index]->ZeroMode();
        const std::int16_t shift = Degit[Index]->Shift();
        const std::int16_t fillZero = Degit[Index]->FillZero();
        for (int i = 1; i <= FareSlots; ++i) {
            // The formatting setters do not redraw; giving the value back does.
            const QVariant value = Degit[i]->Value();
            Degit[i]->setShift(shift);
            Degit[i]->setFillZero(fillZero);
            Degit[i]->setZeroMode(zeroMode);
            Degit[i]->setValue(value);
        }
    }
    // The dialog leaves its formatting in the window it was opened on, confirmed or not.
    if (m_displayModel) {
        // Outside the confirmed branch, so the model also gets the formatting left by a cancelled
        // dialog. The braces end the transaction's life before the control panel is enabled again.
        DisplayModel::Transaction update = m_displayModel->begin();
        publishFares(update);
    }
    if (m_controlPanel)
        m_controlPanel->setEnabled(true);
}

// A null model detaches the panel, and the dialog's handler then publishes nothing. Otherwise
// fares and captions go out in one transaction.
void Form1::setDisplayModel(DisplayModel *model)
{
    m_displayModel = model;
    if (!model)
        return;
    DisplayModel::Transaction update = model->begin();
    publishFares(update);
    publishTicketLabels(update);
}

void Form1::publishTicketLabels(DisplayModel::Transaction &update) const
{
    bool shown = true;
    for (int slot = 1; slot <= FareSlots; ++slot) {
        // Slots count from 1 and the model's array from 0, so slot 18 goes to index 17.
        update->ticketLabels[size_t(slot) - 1] = lblSeiriNum[slot]->text();
        // One hidden label is enough to make the result false. isHidden asks about the label
        // itself; isVisible would also be false while the panel is off the screen.
        shown = shown && !lblSeiriNum[slot]->isHidden();
    }
    update->ticketLabelsShown = shown;
}

// The slot is not checked, so callers must keep to 1..18; 0 would read the hidden spare digit.
DigitFormatting Form1::digitFormatting(int slot) const
{
    const M_Degit *digit = Degit[size_t(slot)];
    return {digit->ZeroMode(), digit->FillZero(), digit->Shift(), digit->Keta()};
}

// Formatting goes with each value because the dialog can change how a fare looks while its value
// stays the same.
void Form1::publishFares(DisplayModel::Transaction &update) const
{
    for (int i = 1; i <= FareSlots; ++i)
        update.setFare(i, Degit[i]->Value(), digitFormatting(i));
}

void Form1::Timer1_Timer()
{
    // The clock is read once, so hours and minutes belong to the same moment. "09:05:30" gives 9
    // and 5; the seconds are not used.
    const QString now = m_clock().toString(QStringLiteral("hh:mm:ss"));
    TimeDegit[0]->setValue(double(now.mid(0, 2).toInt()));
    TimeDegit[1]->setValue(double(now.mid(3, 2).toInt()));
}

void Form1::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintPanel(painter);
}

void Form1::closeEvent(QCloseEvent *event)
{
    // This stops close() but not hide(), so DisplayKind::setKind can still take the panel off the
    // screen.
    event->ignore();
}

// childAt passes over hidden children, so a press where the hidden clock digits stand can still
// drag the panel.
void Form1::mousePressEvent(QMouseEvent *event)
{
    // Only the panel's own surface grabs the window: presses on the strip, a digit or a label
    // reach here too when those controls pass them on, and must not move it.
    if (event->button() != Qt::LeftButton || childAt(event->position().toPoint())) {
        event->ignore();
        return;
    }
    dragByFace(event);
}

} // namespace faruna
