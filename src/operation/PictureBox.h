#pragma once
// A picture box of the control panel: a persistent image of its own size in a fill colour,
// painted at the top-left.

#include <QColor>
#include <QImage>
#include <QWidget>

namespace faruna {

class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setBackColor(const QColor &color);
    QColor backColor() const { return m_backColor; }

    // Fills the persistent image with the back colour (the pane's Cls).
    void clear();
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

signals:
    void rightClicked(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor m_backColor = Qt::white;
    QImage m_image;
};

} // namespace faruna
