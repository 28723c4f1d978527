// The floor of text: the bare window with every text the simulator's panel shows at start, and a
// second window with every text of its control panel, each in the face, size and weight the
// simulator draws it in (with the demo's settings). What the simulator shows first cannot come
// up faster than the font system needs to draw these: each face at each size is a font engine
// of its own, and every shape is measured and drawn once.

#include "FirstPaintProbe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {

QFont faceOf(const char *family, double points, bool bold = false)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

int main(int argc, char **argv)
{
    faruna::bench::chooseDefaultPlatform();
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));

    // The panel: the eighteen ticket numbers (the first at the size the ticket style gives it)
    // and the stop lamp's caption, which is sized in pixels.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(502, 292);
    const QFont firstNumberFace = faceOf("IPAPGothic", 14, true);
    const QFont numberFace = faceOf("IPAPGothic", 14.25, true);
    static const char16_t *const numbers[] = {
        u"１",   u"２",   u"３",   u"４",   u"５",   u"６",   u"７",   u"８",   u"９",
        u"１０", u"１１", u"１２", u"１３", u"１４", u"１５", u"１６", u"１７", u"１８",
    };
    for (int i = 0; i < 18; ++i) {
        auto *label = new QLabel(QString::fromUtf16(numbers[i]), &window);
        label->setFont(i == 0 ? firstNumberFace : numberFace);
        label->setGeometry(100 + (i % 6) * 64, 108 + (i / 6) * 54, 52, 20);
    }
    QFont lampFace(QStringLiteral("IPAGothic"));
    lampFace.setPixelSize(14);
    lampFace.setBold(true);
    auto *lamp = new QLabel(QStringLiteral("とまります"), &window);
    lamp->setFont(lampFace);
    lamp->setGeometry(190, 82, 122, 22);
    new faruna::bench::FirstPaintProbe(window);

    // The control panel: its heading, the captions, values and list entry in its own face, and
    // the digit shown in each of the eight digit lists.
    QWidget console;
    console.resize(353, 173);
    console.setFont(faceOf("IPAPGothic", 9));
    auto *heading = new QLabel(QStringLiteral("系統設定"), &console);
    heading->setFont(faceOf("IPAPGothic", 14.25));
    heading->setGeometry(5, 0, 102, 25);
    static const char16_t *const captions[] = {
        u"系　統",     u"区間",     u"リセット", u"表示消去",  u"データ戻し", u"データ送り",
        u"音合使用可", u"戻し",     u"送り",     u"■",         u"調整",       u"バックライト",
        u"OFF",        u"ON1",      u"ON2",      u"ｽｸﾛｰﾙ速度", u"ｽｸﾛｰﾙ間隔",  u"30",
        u"1000",       u"深夜料金", u"設定...",  u"ﾊﾞｰｼﾞｮﾝ",   u"<<",         u"整理券プレビュー",
        u"みなと交通",
    };
    int row = 0;
    for (const char16_t *caption : captions) {
        auto *label = new QLabel(QString::fromUtf16(caption), &console);
        label->setGeometry(5 + (row / 11) * 115, 26 + (row % 11) * 13, 110, 14);
        ++row;
    }
    const QFont digitFace = faceOf("IPAGothic", 12.75);
    for (int i = 0; i < 8; ++i) {
        auto *digit = new QLabel(QStringLiteral("0"), &console);
        digit->setFont(digitFace);
        digit->setGeometry(5 + i * 18, 150, 16, 20);
    }
    console.show();
    window.show();
    return QApplication::exec();
}
