#include "OptionWidgets.h"

#include "settings/WrapRadioButton.h"
#include "settings/frmOption.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>

namespace faruna::optionui {

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry, bool wrap)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    return label;
}

template <class Edit> Edit *makeTextBoxInFace(QWidget *parent)
{
    // The parent's face stands in as the font new text starts from while the box is made; no
    // window made before hears of it. Then the face is handed to the box as its own: made while
    // the face was the application's, the box would take it as nobody's choice, and such a font
    // set on a painter of a picture turns into whatever the application's font is by then.
    const QFont face = parent->font();
    const QFont own = QGuiApplication::font();
    QGuiApplication::setFont(face);
    auto *edit = new Edit(parent);
    QGuiApplication::setFont(own);
    edit->setFont(face);
    // Its own inner parts (a text box's page and scroll bars) alike.
    for (QWidget *inside : edit->template findChildren<QWidget *>()) {
        if (!inside->testAttribute(Qt::WA_SetFont))
            inside->setFont(face);
    }
    return edit;
}

template QLineEdit *makeTextBoxInFace<QLineEdit>(QWidget *parent);
template QPlainTextEdit *makeTextBoxInFace<QPlainTextEdit>(QWidget *parent);

QLineEdit *makeText(QWidget *parent, const QRect &geometry)
{
    auto *edit = makeTextBoxInFace<QLineEdit>(parent);
    edit->setGeometry(geometry);
    return edit;
}

QPushButton *makeButton(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

QPushButton *makeColorButton(QWidget *parent, OleColor color, const QRect &geometry)
{
    QPushButton *button = makeButton(parent, QString(), geometry);
    frmOption::setButtonColor(button, color);
    return button;
}

QGroupBox *makeFrame(QWidget *parent, const QString &title, const QRect &geometry)
{
    auto *frame = new QGroupBox(title, parent);
    frame->setGeometry(geometry);
    // Frames are opaque: stacked pages hide the ones behind them.
    frame->setAutoFillBackground(true);
    return frame;
}

QCheckBox *makeCheck(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *check = new QCheckBox(text, parent);
    check->setGeometry(geometry);
    return check;
}

QRadioButton *makeOption(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *option = new QRadioButton(text, parent);
    option->setGeometry(geometry);
    return option;
}

QRadioButton *makeWrapOption(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *option = new WrapRadioButton(text, parent);
    option->setGeometry(geometry);
    return option;
}

QComboBox *makeList(QWidget *parent, const QRect &geometry)
{
    auto *combo = new QComboBox(parent);
    combo->setGeometry(geometry);
    return combo;
}

void addNumbers(QComboBox *combo, int last)
{
    // In one insertion: item by item, each of the 150 column numbers is a change of the list.
    QStringList numbers;
    numbers.reserve(last);
    for (int n = 1; n <= last; ++n)
        numbers.append(QString::number(n));
    combo->addItems(numbers);
    combo->setCurrentIndex(0);
}

int blankRunCentre(const QFontMetrics &metrics, const QString &caption, const QString &before)
{
    const qsizetype start = caption.indexOf(before) + before.size();
    qsizetype end = start;
    while (end < caption.size() && caption.at(end).isSpace())
        ++end;
    return (metrics.horizontalAdvance(caption.left(start)) +
            metrics.horizontalAdvance(caption.left(end))) /
           2;
}

void fitToCaption(QCheckBox *check)
{
    check->resize(check->sizeHint().width(), check->height());
}

int listOverBlankRun(const QCheckBox *check, const QString &before, int width)
{
    QStyleOptionButton option;
    option.initFrom(check);
    option.text = check->text();
    const int captionLeft =
        check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).left();
    return check->x() + captionLeft + blankRunCentre(check->fontMetrics(), check->text(), before) -
           width / 2;
}

void makeExclusive(QObject *owner, std::initializer_list<QAbstractButton *> buttons)
{
    auto *group = new QButtonGroup(owner);
    group->setExclusive(true);
    for (QAbstractButton *button : buttons)
        group->addButton(button);
}

} // namespace faruna::optionui
