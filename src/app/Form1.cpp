#include "Form1.h"

#include "common/Twips.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace faruna {

namespace {

const QColor WindowGrey(0x80, 0x80, 0x80); // shows where the picture is smaller than the panel

} // namespace

Form1::Form1(const QString &modelName, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_modelName(modelName),
      m_clock([] { return QTime::currentTime(); })
{
    setWindowTitle(QStringLiteral("Form2"));
    setFixedSize(PanelWidth, PanelHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    createControls();
}

Form1::~Form1() = default;

void Form1::createControls()
{
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
}

void Form1::setModelCaption()
{
    setWindowTitle(panelCaption(m_modelName));
}

void Form1::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

FormInfo Form1::GetFormInfo() const
{
    return {roundHalfEven(pixelsToTwips(x())), roundHalfEven(pixelsToTwips(y()))};
}

void Form1::SetFormInfo(const FormInfo &info)
{
    move(twipsToPixels(info.left), twipsToPixels(info.top));
}

void Form1::DeleteRgn() {}

void Form1::applyRoundRegion()
{
    setMask(roundRectRegion(width(), height(), CornerEllipse, CornerEllipse));
}

void Form1::Degit_DblClick(int) {}

void Form1::Timer1_Timer() {}

void Form1::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WindowGrey);
    painter.drawImage(0, 0, m_picture);
}

void Form1::mousePressEvent(QMouseEvent *event)
{
    // Only the panel's own surface grabs the window; presses on the strip, digits and labels
    // arrive here too when those ignore them.
    if (event->button() != Qt::LeftButton || childAt(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    m_dragStartGlobal = event->globalPosition().toPoint();
    m_dragStartPos = pos();
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    move(m_dragStartPos + event->globalPosition().toPoint() - m_dragStartGlobal);
}

void Form1::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

} // namespace faruna
