// Renders the stop-name strip for a set of names into PNG files:
//   chimeishots <folder>
// Each case gives <case>.png (what the 432 x 56 window shows; for a scrolling name the moment
// its start reaches the left edge) and <case>_strip.png (the whole strip). sheet.png stacks
// every case at twice the size; strip.png only the panel's own cases: "系統選別中", one, eight
// and twelve characters, with and without the prefix, in the demo's colours (as a bus shows
// them: amber dots on black); strip-dots-before.png and strip-dots-after.png the same complex
// kanji in the outline faces and in the dot faces.

#include "../demosettings/DemoLook.h"
#include "common/Fonts.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/ScrollClock.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Case
{
    const char *file;
    const char16_t *name;
    std::int16_t tsugiwaMode;
    std::int16_t fontMode = 0;
    bool bold = false;
    bool panel = false; // also on strip.png
    std::int16_t tsugiwaFontMode = 0;
    const char *sheet = nullptr; // also on this sheet
};

const Case Cases[] = {
    {"senbetsu", u"系統選別中", 0, 0, false, true},
    {"one", u"港", 0, 0, false, true},
    {"one_prefix", u"港", 1, 0, false, true},
    {"eight", u"市役所前東口広場", 0, 0, false, true},
    {"eight_prefix", u"市役所前東口広場", 1, 0, false, true},
    {"twelve", u"県立中央病院前バス停留所", 0, 0, false, true},
    {"twelve_prefix", u"県立中央病院前バス停留所", 1, 0, false, true},
    {"kana", u"さくらがおか", 0},
    {"katakana", u"ニュータウン", 1},
    {"kanji", u"駅前郵便局", 1},
    {"digits", u"第１２３４５", 0},
    {"latin", u"ＪＲ駅ＢＵＳ", 1},
    {"ascii", u"JR Bus Stop", 0},
    {"mincho", u"市民会館", 1, 1},
    {"mixed_mode2", u"みなと公園", 2, 2},
    {"bold", u"中央公園", 2, 0, true},
    {"arrows", u"北↑南↓丨", 0},
    {"kanji_prefix", u"療養所前", 1, 0, false, false, 0, "strip-dots-before"},
    {"kanji_long", u"市立総合医療センター前", 0, 0, false, false, 0, "strip-dots-before"},
    {"dots_prefix", u"療養所前", 1, 5, false, false, 4, "strip-dots-after"},
    {"dots_long", u"市立総合医療センター前", 0, 5, false, false, 4, "strip-dots-after"},
    {"dots_mincho", u"市立総合医療センター前", 1, 6, false, false, 5},
    {"dots_halfwidth", u"JR ﾊﾞｽ ｾﾝﾀｰ", 0, 5},
};

// Stacks the shots at twice the size on a dark ground.
void saveSheet(const std::vector<QImage> &shots, const QString &path)
{
    constexpr int Scale = 2;
    constexpr int Gap = 8;
    const int width = faruna::ChimeiCtlBase::ControlWidth * Scale + 2 * Gap;
    const int height =
        int(shots.size()) * (faruna::ChimeiCtlBase::ControlHeight * Scale + Gap) + Gap;
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(24, 24, 24));
    QPainter painter(&sheet);
    int y = Gap;
    for (const QImage &shot : shots) {
        painter.drawImage(QRect(Gap, y, shot.width() * Scale, shot.height() * Scale), shot);
        y += shot.height() * Scale + Gap;
    }
    painter.end();
    sheet.save(path);
    std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    faruna::installFontSubstitutes();
    if (argc < 2) {
        std::fprintf(stderr, "usage: chimeishots <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    faruna::ManualScrollClock clock;
    // The window as it shows a case, for a scrolling name the moment its start reaches the left
    // edge; the whole strip into *wholeStrip when asked.
    const auto shoot = [&clock](const Case &c, faruna::OleColor back, faruna::OleColor fore,
                                faruna::OleColor prefix, QImage *wholeStrip) {
        faruna::ChimeiCtl_DX strip;
        strip.readProperties(
            {{QStringLiteral("BackColor"), back}, {QStringLiteral("ForeColor"), fore}});
        strip.setTsugiwaColor(prefix);
        strip.setScrollClock(&clock);
        strip.setTsugiwaMode(c.tsugiwaMode);
        strip.setFontMode(c.fontMode);
        strip.setFontBold(c.bold);
        strip.setTsugiwaFontMode(c.tsugiwaFontMode);
        strip.SetChimei(QString::fromUtf16(c.name));
        for (int ms = 0; strip.isScrolling() && strip.stripX() > 0 && ms < 1000000; ++ms) {
            clock.advance(1.0);
            strip.advanceScroll();
        }
        if (wholeStrip)
            *wholeStrip = strip.stripImage();
        return strip.windowImage();
    };
    const faruna::OleColor designPrefix = faruna::ChimeiCtl_DX().TsugiwaColor();
    std::vector<QImage> all;
    std::vector<QImage> panel;
    std::map<std::string, std::vector<QImage>> sheets;
    for (const Case &c : Cases) {
        // The panel's instance: its design colours, everything else at the defaults.
        QImage wholeStrip;
        const QImage window = shoot(c, 0x00404040u, 0x0080C0FFu, designPrefix, &wholeStrip);
        const QString base = out.filePath(QString::fromLatin1(c.file));
        window.save(base + QStringLiteral(".png"));
        wholeStrip.save(base + QStringLiteral("_strip.png"));
        std::printf("%s.png\n", qPrintable(base));
        all.push_back(window);
        if (c.panel)
            panel.push_back(shoot(c, faruna::demo::StripBack, faruna::demo::StripDots,
                                  faruna::demo::PrefixDots, nullptr));
        if (c.sheet)
            sheets[c.sheet].push_back(window);
    }
    for (const auto &[name, shots] : sheets)
        saveSheet(shots, out.filePath(QString::fromStdString(name) + QStringLiteral(".png")));
    saveSheet(all, out.filePath(QStringLiteral("sheet.png")));
    saveSheet(panel, out.filePath(QStringLiteral("strip.png")));
    return 0;
}
