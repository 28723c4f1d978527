#pragma once
// The program's look: Qt's Fusion style, with its group-box frame drawn from a copy of Fusion's
// own picture made when the program is built. Fusion reads that picture by file name, which
// brings in every image plug-in (and their libraries) at the first group box painted; the copy
// is laid into a pixmap without any decoder. Every pixel stays Fusion's.

#include <QProxyStyle>

namespace faruna {

class AppStyle : public QProxyStyle
{
public:
    AppStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    // The Fusion style this one draws with, new: for a proxy of a single control.
    static QStyle *createFusion();

private:
    QPixmap m_groupBoxFrame;
};

} // namespace faruna
