/*
 * Keeps a drawing in an off-screen image and copies it to the widget on each paint. Code that
 * draws through image() must call update() itself, since handing out the image schedules no
 * repaint.
 */
#include "PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace faruna {

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setBackColor(const QColor &color)
{
    m_backColor = color;
    clear();
}

void PictureBox::clear()
{
    // A box with no width or height still gets a 1 x 1 image, because QPainter cannot draw on a
    // null one.
    if (m_image.size() != size())
        m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_image.fill(m_backColor);
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // WA_OpaquePaintEvent stops Qt from erasing first, so this fill has to cover whatever the
    // image does not.
    painter.fillRect(rect(), m_backColor);
    painter.drawImage(0, 0, m_image);
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    // The persistent image follows the box: what was drawn stays at the top-left.
    QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(m_backColor);
    if (!m_image.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, m_image);
    }
    m_image = grown;
    QWidget::resizeEvent(event);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        emit rightClicked(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace faruna
