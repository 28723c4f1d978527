// Every caption of every window is readable whole: its text fits its control, and no other
// control that is shown lies over its text. The IPA faces are wider than the faces the layout
// tables were made with, so a caption that fitted there may be cut here, and a list meant to lie
// on a blank run of a caption may lie on its words.

#include "app/App.h"
#include "app/Form1.h"
#include "app/PanelLabel.h"
#include "app/PanelView.h"
#include "app/mdlModel.h"
#include "controls/M_Degit.h"
#include "operation/frmCtl.h"
#include "reslib/Dlg100.h"
#include "settings/SymbolButton.h"
#include "settings/WrapPushButton.h"
#include "settings/WrapRadioButton.h"
#include "settings/frmOption.h"
#include "sound/SpeechEngine.h"
#include "sound/VoiceDialog.h"
#include "support/QuietEngine.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

// Where a control prints its caption and how: the box the text must fit in (in the control's
// pixels) and the alignment and wrapping it is printed with.
struct Caption
{
    QString text;
    QRect box;
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<QFont> face; // when it is not the control's font
};

std::optional<Caption> captionOf(QWidget *widget)
{
    QStyle *style = widget->style();
    if (auto *label = qobject_cast<PanelLabel *>(widget)) {
        if (label->text().isEmpty())
            return std::nullopt;
        return Caption{label->text(), label->textBox(), int(label->alignment()),
                       label->displayFont()};
    }
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return std::nullopt;
        const int margin = label->margin();
        int flags = int(label->alignment());
        if (label->wordWrap())
            flags |= Qt::TextWordWrap;
        return Caption{label->text(),
                       label->contentsRect().adjusted(margin, margin, -margin, -margin), flags};
    }
    if (qobject_cast<SymbolButton *>(widget))
        return std::nullopt; // draws a symbol, not its text
    if (auto *button = qobject_cast<WrapPushButton *>(widget)) {
        if (button->text().isEmpty())
            return std::nullopt;
        return Caption{button->text(), button->rect().adjusted(3, 2, -3, -2),
                       Qt::AlignCenter | Qt::TextWordWrap};
    }
    if (auto *button = qobject_cast<WrapRadioButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect indicator =
            style->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
        const int left = indicator.right() + 1 +
                         style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, button);
        return Caption{button->text(), QRect(left, 0, button->width() - left, button->height()),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap};
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (button->text().isEmpty())
            return std::nullopt;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        int flags = Qt::AlignCenter;
        if (qobject_cast<QCheckBox *>(button)) {
            contents = QStyle::SE_CheckBoxContents;
            flags = Qt::AlignLeft | Qt::AlignVCenter;
        } else if (qobject_cast<QRadioButton *>(button)) {
            contents = QStyle::SE_RadioButtonContents;
            flags = Qt::AlignLeft | Qt::AlignVCenter;
        }
        return Caption{button->text(), style->subElementRect(contents, &option, button), flags};
    }
    if (auto *frame = qobject_cast<QGroupBox *>(widget)) {
        if (frame->title().isEmpty())
            return std::nullopt;
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.textAlignment = frame->alignment();
        const QRect label =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        // The title may run to the frame's right edge, less the room it leaves on its left.
        return Caption{
            frame->title(),
            QRect(label.left(), label.top(), frame->width() - 2 * label.left(), label.height()),
            Qt::AlignLeft | Qt::AlignVCenter};
    }
    return std::nullopt;
}

QString describe(QWidget *widget)
{
    QString text;
    if (auto caption = captionOf(widget))
        text = caption->text;
    return QStringLiteral("%1 「%2」 at %3,%4 %5 x %6")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text)
        .arg(widget->x())
        .arg(widget->y())
        .arg(widget->width())
        .arg(widget->height());
}

bool isAncestor(const QWidget *ancestor, const QWidget *widget)
{
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// The child of `ancestor` that holds `widget` (or is it).
const QWidget *branchUnder(const QWidget *ancestor, const QWidget *widget)
{
    while (widget && widget->parentWidget() != ancestor)
        widget = widget->parentWidget();
    return widget;
}

// True when `over` is painted after `under`: a child of it, or on a branch stacked above it.
bool paintedAbove(const QWidget *over, const QWidget *under)
{
    if (isAncestor(under, over))
        return true;
    const QWidget *common = under->parentWidget();
    while (common && !isAncestor(common, over))
        common = common->parentWidget();
    if (!common)
        return false;
    const QObjectList &stack = common->children();
    return stack.indexOf(const_cast<QWidget *>(branchUnder(common, over))) >
           stack.indexOf(const_cast<QWidget *>(branchUnder(common, under)));
}

// True when the widget is out of sight: hidden, or wholly behind an opaque widget stacked above
// it (the option pages lie on top of each other).
bool outOfSight(QWidget *widget, QWidget *window)
{
    if (!widget->isVisibleTo(window))
        return true;
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget *branch = widget; branch != window; branch = branch->parentWidget()) {
        QWidget *parent = branch->parentWidget();
        const QObjectList &stack = parent->children();
        for (qsizetype i = stack.indexOf(branch) + 1; i < stack.size(); ++i) {
            auto *sibling = qobject_cast<QWidget *>(stack[i]);
            if (!sibling || sibling->isWindow() || !sibling->isVisibleTo(window) ||
                !sibling->autoFillBackground())
                continue;
            const QRect cover(sibling->mapTo(window, QPoint(0, 0)), sibling->size());
            if (cover.contains(area))
                return true;
        }
    }
    return false;
}

// The pixels (in the control's pixels) that the glyphs of a caption cover, as the style prints
// it in its box but without cutting it off at the box: faint edges of smoothed glyphs left out.
QRect inkRect(QWidget *widget, const Caption &caption)
{
    constexpr int Pad = 64;
    QImage canvas(widget->size() + QSize(2 * Pad, 2 * Pad), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setFont(caption.face.value_or(widget->font()));
        painter.setPen(Qt::black);
        painter.translate(Pad, Pad);
        painter.drawText(caption.box, caption.flags | Qt::TextDontClip, caption.text);
    }
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(row[x]) >= 96)
                ink |= QRect(x - Pad, y - Pad, 1, 1);
        }
    }
    return ink;
}

// The rectangles (in the window's pixels) of the caption's words: the runs between blanks of a
// one-line caption, or the whole wrapped text.
std::vector<QRect> inkOf(QWidget *widget, const Caption &caption, QWidget *window)
{
    const QFontMetrics metrics(caption.face.value_or(widget->font()));
    const QPoint origin = widget->mapTo(window, QPoint(0, 0));
    std::vector<QRect> runs;
    if (caption.flags & Qt::TextWordWrap) {
        runs.push_back(metrics.boundingRect(caption.box, caption.flags, caption.text)
                           .intersected(caption.box)
                           .translated(origin));
        return runs;
    }
    const int width = metrics.horizontalAdvance(caption.text);
    int left = caption.box.left();
    if (caption.flags & Qt::AlignHCenter)
        left += (caption.box.width() - width) / 2;
    else if (caption.flags & Qt::AlignRight)
        left = caption.box.right() + 1 - width;
    const QRect ink = inkRect(widget, caption);
    const int top = ink.top();
    const int bottom = ink.bottom();
    const QString &text = caption.text;
    for (qsizetype start = 0; start < text.size();) {
        if (text.at(start).isSpace()) {
            ++start;
            continue;
        }
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const int x0 = metrics.horizontalAdvance(text.left(start));
        const int x1 = metrics.horizontalAdvance(text.left(end));
        runs.emplace_back(origin + QPoint(left + x0, top), QSize(x1 - x0, bottom - top + 1));
        start = end;
    }
    return runs;
}

// Every fault of the window's captions as it stands now, one line each; `checked` gets the
// captions looked at.
QStringList captionFaults(QWidget &window, const QString &name, QStringList *checked = nullptr)
{
    QStringList faults;
    QList<QWidget *> shown;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isWindow() && !outOfSight(widget, &window))
            shown.append(widget);
    }
    for (QWidget *widget : shown) {
        const auto caption = captionOf(widget);
        if (!caption)
            continue;
        if (checked)
            checked->append(caption->text);
        // The glyphs stay inside the box, where the style cuts the text off, and inside the
        // control; a wrapped caption that needs more lines than its box holds passes them too.
        const QRect ink = inkRect(widget, *caption);
        const bool fits = ink.isNull() || caption->box.intersected(widget->rect()).contains(ink);
        if (!fits) {
            faults.append(QStringLiteral("%1: %2: its text covers %3,%4 %5 x %6")
                              .arg(name, describe(widget))
                              .arg(ink.x())
                              .arg(ink.y())
                              .arg(ink.width())
                              .arg(ink.height()));
        }
        for (const QRect &ink : inkOf(widget, *caption, &window)) {
            for (QWidget *other : shown) {
                if (other == widget || isAncestor(other, widget) || !paintedAbove(other, widget))
                    continue;
                const QRect area(other->mapTo(&window, QPoint(0, 0)), other->size());
                if (area.intersects(ink)) {
                    faults.append(QStringLiteral("%1: %2: its text lies under %3")
                                      .arg(name, describe(widget), describe(other)));
                }
            }
        }
    }
    return faults;
}

} // namespace

// The check itself, on a small window: a list on a caption's words, a caption cut at its
// control's edge, and a list on a blank run, which is where the lists belong.
TEST(CaptionFit, FindsCutAndCoveredCaptionsOnly)
{
    QWidget window;
    window.resize(400, 100);
    const QString caption = QStringLiteral("データの　　　　　　列目");
    auto *covered = new QCheckBox(caption, &window);
    covered->setGeometry(0, 0, 300, 20);
    auto *onWords = new QComboBox(&window);
    onWords->setGeometry(covered->width() - 40, 0, 40, 20); // past the blanks, on "列目"
    auto *cut = new QLabel(QStringLiteral("停留所名の設定"), &window);
    cut->setGeometry(0, 30, 40, 16);
    auto *fine = new QCheckBox(caption, &window);
    fine->setGeometry(0, 60, 300, 20);
    window.show();
    const int blanksLeft = captionOf(fine)->box.left() +
                           fine->fontMetrics().horizontalAdvance(QStringLiteral("データの")) + 4;
    auto *onBlanks = new QComboBox(&window);
    onBlanks->setGeometry(blanksLeft, 60, 30, 20);
    onBlanks->show();
    onWords->move(fine->fontMetrics().horizontalAdvance(caption) + 10, 0);

    QStringList checked;
    const QStringList faults = captionFaults(window, QStringLiteral("test"), &checked);
    EXPECT_EQ(checked.size(), 3);
    ASSERT_EQ(faults.size(), 2) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults[0].contains(QStringLiteral("「データの　　　　　　列目」 at 0,0")) &&
                faults[0].contains(QStringLiteral("lies under QComboBox")))
        << faults[0].toStdString();
    EXPECT_TRUE(
        faults[1].contains(QStringLiteral("「停留所名の設定」 at 0,30 40 x 16: its text covers")))
        << faults[1].toStdString();

    // Off the words, and the label as wide as its text: nothing to say.
    onWords->move(300, 0);
    cut->resize(cut->sizeHint().width(), 16);
    EXPECT_EQ(captionFaults(window, QStringLiteral("test")), QStringList());
}

TEST(CaptionFit, EveryCaptionOfEveryWindowIsReadableWhole)
{
    QTemporaryDir folder;
    test::MessageRecorder messages;
    test::InstantWait waits;
    App app(QStringLiteral("faruna"), folder.path());
    app.start();
    QCoreApplication::processEvents();

    QStringList faults;
    // Each window's captions are looked at: a known one of each is among them, and the captions
    // of a page behind the one in front are not.
    const auto check = [&faults](QWidget &window, const QString &name, const QString &known,
                                 const QString &behind = {}) {
        QStringList checked;
        faults += captionFaults(window, name, &checked);
        EXPECT_TRUE(checked.contains(known)) << name.toStdString();
        if (!behind.isEmpty())
            EXPECT_FALSE(checked.contains(behind)) << name.toStdString();
    };
    check(app.panel(), QStringLiteral("panel"), QStringLiteral("１８"));
    // The widest numbers (with leading zeros) and a word of the numbering styles.
    mdlModel::SeirikenNumSet(app.panel(), 0, 1);
    check(app.panel(), QStringLiteral("panel, leading zeros"), QStringLiteral("０８"));
    mdlModel::SeirikenNumSet(app.panel(), 9, 0);
    check(app.panel(), QStringLiteral("panel, a word"), QStringLiteral("券無し"));
    mdlModel::SeirikenNumSet(app.panel(), 0, 0);
    app.panelView().setScalePercent(200);
    check(app.panel(), QStringLiteral("panel at 200 %"), QStringLiteral("１８"));
    app.panelView().setScalePercent(100);

    frmCtl &console = app.controlPanel();
    for (int panel : {0, 1}) {
        console.Frame1_DblClick(1 - panel); // brings the other entry panel to the front
        check(console, QStringLiteral("console, entry panel %1").arg(panel),
              QStringLiteral("データ送り"));
    }

    frmOption &options = app.options();
    options.show();
    // Captions found on one page only (the page buttons repeat the pages' titles).
    const QString digitCaption = options.Check3[0]->text();
    const QString soundCaption = options.Option2[0]->text();
    for (int page = 0; page < int(options.Option1.size()); ++page) {
        options.Option1[page]->click();
        const QString front = options.Frame1[page]->title();
        const QString behind = page == 2 ? soundCaption : digitCaption;
        if (page == 4) {
            for (int sub = 0; sub < int(options.Option5.size()); ++sub) {
                options.Option5[sub]->click();
                check(options, QStringLiteral("options page 4.%1").arg(sub),
                      options.Frame2[sub]->title(), options.Frame2[1 - sub]->title());
            }
            continue;
        }
        check(options, QStringLiteral("options page %1").arg(page), front, behind);
    }
    // The ticket page with the preview on and a plug-in loaded: its properties and notes shown.
    options.chkUseSeiriPrev->setCheckState(Qt::Checked);
    ASSERT_NE(options.SetPlgin(QStringLiteral(FARUNA_SOURCE_DIR "/samples/barcode.4SP")), 0);
    check(options, QStringLiteral("options page 5, a plug-in loaded"), options.Frame7->title());
    options.hide();

    Dlg100 digit(3, 0, 0, 0, app.panel().Degit[1]);
    digit.show();
    check(digit, QStringLiteral("digit dialog"), QStringLiteral("ゼロの表示"));

    test::QuietEngine engine;
    VoiceDialog voice(engine, {QStringLiteral("/usr/share/hts-voice/voice.htsvoice")}, &console);
    voice.show();
    check(voice, QStringLiteral("voice dialog"), QStringLiteral("試聴"));

    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
