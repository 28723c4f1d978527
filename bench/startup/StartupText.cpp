// The floor of text: the bare window with eighteen labels in the panel's face, and a second
// window with the control panel's captions in its face. What the simulator shows first cannot
// come up faster than the font system needs to draw these.

#include "FirstPaintProbe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    faruna::bench::chooseDefaultPlatform();
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(502, 292);
    QFont labelFace(QStringLiteral("IPAPGothic"));
    labelFace.setPointSizeF(14.25);
    labelFace.setBold(true);
    for (int i = 0; i < 18; ++i) {
        auto *label = new QLabel(QString::number(i + 1), &window);
        label->setFont(labelFace);
        label->setGeometry(100 + (i % 6) * 64, 108 + (i / 6) * 54, 52, 16);
    }
    new faruna::bench::FirstPaintProbe(window);

    QWidget console;
    console.resize(353, 173);
    QFont consoleFace(QStringLiteral("IPAPGothic"));
    consoleFace.setPointSize(9);
    console.setFont(consoleFace);
    static const char16_t *const captions[] = {
        u"系統設定",       u"表示消去",       u"データ戻し", u"データ送り", u"バックライト",
        u"スクロール速度", u"スクロール間隔", u"深夜料金",   u"設定...",    u"ﾊﾞｰｼﾞｮﾝ",
        u"リセット",       u"区間",           u"系　統",
    };
    int top = 0;
    for (const char16_t *caption : captions) {
        auto *label = new QLabel(QString::fromUtf16(caption), &console);
        label->setGeometry(5, top, 150, 14);
        top += 13;
    }
    console.show();
    window.show();
    return QApplication::exec();
}
