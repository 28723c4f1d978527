#pragma once
// One digit wheel of the console's route and section entry: a list of "0" to "9" of which only
// one row shows, the neighbouring wheel covering the rest. The mouse wheel and the arrow keys
// move the selection one digit at a time; a click selects the digit in view; a typed digit
// selects itself.
//
// Painted by the list itself with the style's own item drawing, so it looks and answers as a
// single-selection list box of the style does, without an item model, a view and a viewport
// per wheel: the console has eight of them, all made at start-up.

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFrame>
#include <QString>

class QStyleOptionViewItem;

namespace faruna {

class DigitList : public QFrame
{
    Q_OBJECT

public:
    explicit DigitList(QWidget *parent = nullptr);

    static constexpr int Rows = 10;

    int count() const { return Rows; }
    // The row with the keyboard's attention, -1 for none.
    int currentRow() const { return m_current; }
    // Makes row the current and only selected one and brings it into view; a row outside the
    // list clears both.
    void setCurrentRow(int row);
    // The selected digit's text, "" when none is selected.
    QString selectedText() const;
    // The selected row, -1 when none is.
    int selectedRow() const { return m_selected; }
    // The row shown at the top.
    int topRow() const { return m_top; }
    // Where a row is drawn, in the list's own pixels (above or below the frame when out of view).
    QRect rowRect(int row) const;
    // The text of a row.
    static QString rowText(int row);

signals:
    void itemSelectionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    enum class Scroll
    {
        Now,
        Later // after a click: a second click of a double click must find the row in place
    };
    // Current and selected: select clears the selection first (row -1 selects nothing).
    void setCurrent(int row, bool select, Scroll scroll = Scroll::Now);
    void setSelected(int row);
    void scrollToCurrent();
    int rowAt(const QPoint &position) const;
    int itemHeight() const;
    int itemWidth() const;
    void initItemOption(QStyleOptionViewItem &option) const;
    void keyboardSearch(const QString &text);
    void notifyAccessibility(int row, int event) const;

    int m_current = -1;
    int m_selected = -1;
    int m_top = 0;
    bool m_currentEverSet = false;
    bool m_scrollOnShow = false;
    int m_wheelRemainder = 0;
    mutable int m_itemHeight = -1; // of the font in use, found at the first need
    QBasicTimer m_delayedScroll;
    QElapsedTimer m_lastTyped;
    QString m_typed;
};

} // namespace faruna
