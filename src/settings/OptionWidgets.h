#pragma once
// The small builders and constants the option pages share: every control of the dialog is placed
// by its design pixels, and frames are opaque so that stacked pages hide each other.

#include "common/Color.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <initializer_list>

namespace faruna::optionui {

constexpr OleColor kDialogGrey = 0x00C0C0C0;
constexpr OleColor kNoticeYellow = 0x0000FFFF;
// Fare slots on the panel and columns of a fare record the lists offer.
constexpr int kSlotCount = 18;
constexpr int kFareColumns = 150;

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry, bool wrap = false);
QLineEdit *makeText(QWidget *parent, const QRect &geometry);
// A text box (QLineEdit, QPlainTextEdit) made in its parent's face from the start: Qt's text
// boxes lay out their empty text in the application's font the moment they are made, before they
// take their parent's, which would look up a face that nothing in the dialog shows.
template <class Edit> Edit *makeTextBoxInFace(QWidget *parent);
QPushButton *makeButton(QWidget *parent, const QString &text, const QRect &geometry);
QPushButton *makeColorButton(QWidget *parent, OleColor color, const QRect &geometry);
QGroupBox *makeFrame(QWidget *parent, const QString &title, const QRect &geometry);
QCheckBox *makeCheck(QWidget *parent, const QString &text, const QRect &geometry);
QRadioButton *makeOption(QWidget *parent, const QString &text, const QRect &geometry);
QRadioButton *makeWrapOption(QWidget *parent, const QString &text, const QRect &geometry);
QComboBox *makeList(QWidget *parent, const QRect &geometry);

// Fills a list with 1 .. last and selects the first.
void addNumbers(QComboBox *combo, int last);

// A list that lies over the blank run of a caption: the middle of the run after `before`, in
// pixels from the caption's left edge.
int blankRunCentre(const QFontMetrics &metrics, const QString &caption, const QString &before);

// A check box made as wide as its indicator and its caption, blanks included, so that no word of
// the caption is cut off at its edge.
void fitToCaption(QCheckBox *check);

// The left edge, in the check box's parent, of a list `width` pixels wide that lies over the
// middle of the blank run after `before` in the check box's caption.
int listOverBlankRun(const QCheckBox *check, const QString &before, int width);

// Qt's automatic exclusion looks at every option button under the same parent, nested frames
// included, so the choices that share a frame with another frame's buttons get groups of their
// own.
void makeExclusive(QObject *owner, std::initializer_list<QAbstractButton *> buttons);

} // namespace faruna::optionui
