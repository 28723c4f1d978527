#include "DigitList.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWheelEvent>
#include <algorithm>
#include <array>

namespace faruna {

namespace {

// The rows of the list for assistive technology, as a list box of the style shows them: one
// item per digit, named by its digit, selected as in the list.
class DigitRowAccessible : public QAccessibleInterface
{
public:
    DigitRowAccessible(DigitList *list, int row) : m_list(list), m_row(row) {}

    bool isValid() const override { return m_list; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_list.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? DigitList::rowText(m_row) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!m_list)
            return {};
        const QRect row = m_list->rowRect(m_row);
        return QRect(m_list->mapToGlobal(row.topLeft()), row.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_list)
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = m_list->selectedRow() == m_row;
        s.focused = m_list->hasFocus() && m_list->currentRow() == m_row;
        s.invisible = !m_list->isVisible() || m_row != m_list->topRow();
        s.disabled = !m_list->isEnabled();
        return s;
    }

private:
    QPointer<DigitList> m_list;
    int m_row;
};

class DigitListAccessible : public QAccessibleWidget
{
public:
    explicit DigitListAccessible(DigitList *list) : QAccessibleWidget(list, QAccessible::List) {}
    ~DigitListAccessible() override
    {
        for (QAccessible::Id id : m_rows) {
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return DigitList::Rows; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= DigitList::Rows)
            return nullptr;
        QAccessible::Id &id = m_rows[std::size_t(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new DigitRowAccessible(list(), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < DigitList::Rows; ++i) {
            if (m_rows[std::size_t(i)] &&
                QAccessible::accessibleInterface(m_rows[std::size_t(i)]) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = list()->mapFromGlobal(QPoint(x, y));
        return list()->contentsRect().contains(at) ? child(list()->topRow()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        return list()->hasFocus() && list()->currentRow() >= 0 ? child(list()->currentRow())
                                                               : nullptr;
    }

private:
    DigitList *list() const { return static_cast<DigitList *>(widget()); }
    mutable std::array<QAccessible::Id, DigitList::Rows> m_rows{};
};

QAccessibleInterface *digitListAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("faruna::DigitList") && object && object->isWidgetType())
        return new DigitListAccessible(static_cast<DigitList *>(object));
    return nullptr;
}

} // namespace

DigitList::DigitList(QWidget *parent) : QFrame(parent)
{
    static const bool accessibleRows = [] {
        QAccessible::installFactory(digitListAccessible);
        return true;
    }();
    Q_UNUSED(accessibleRows);
    // The frame of a list box: a sunken box one line wide, around a white well.
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

QString DigitList::rowText(int row)
{
    return row >= 0 && row < Rows ? QString(QChar(u'0' + row)) : QString();
}

QString DigitList::selectedText() const
{
    return rowText(m_selected);
}

void DigitList::setCurrentRow(int row)
{
    setCurrent(row >= 0 && row < Rows ? row : -1, true);
}

void DigitList::setCurrent(int row, bool select, Scroll scroll)
{
    const int before = m_current;
    m_current = row;
    if (select)
        setSelected(row);
    if (row >= 0 && row != before) {
        if (scroll == Scroll::Now)
            scrollToCurrent();
        if (hasFocus())
            notifyAccessibility(row, QAccessible::Focus);
    }
    update();
}

void DigitList::setSelected(int row)
{
    if (row == m_selected)
        return;
    m_selected = row;
    update();
    if (row >= 0)
        notifyAccessibility(row, QAccessible::Selection);
    emit itemSelectionChanged();
}

void DigitList::scrollToCurrent()
{
    // A hidden list takes its place when it is shown, as a list box does.
    if (!isVisible()) {
        m_scrollOnShow = true;
        return;
    }
    if (m_current < 0)
        return;
    // Only the top row shows whole: a row shows whole only at the top.
    const int whole = std::max(1, contentsRect().height() / itemHeight());
    if (m_current < m_top)
        m_top = m_current;
    else if (m_current >= m_top + whole)
        m_top = std::max(0, m_current - whole + 1);
    m_top = std::min(m_top, Rows - whole);
    update();
}

int DigitList::itemHeight() const
{
    if (m_itemHeight < 0) {
        QStyleOptionViewItem option;
        initItemOption(option);
        option.text = rowText(0);
        const QSize size =
            style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
        m_itemHeight = std::max(1, size.height());
    }
    return m_itemHeight;
}

int DigitList::itemWidth() const
{
    // A row spans the well, however wide its digit would like to be.
    return contentsRect().width();
}

QRect DigitList::rowRect(int row) const
{
    const QRect area = contentsRect();
    const int height = itemHeight();
    return QRect(area.left(), area.top() + (row - m_top) * height, itemWidth(), height);
}

int DigitList::rowAt(const QPoint &position) const
{
    const QRect area = contentsRect();
    if (!area.contains(position) || position.x() - area.left() >= itemWidth())
        return -1;
    const int row = m_top + (position.y() - area.top()) / itemHeight();
    return row < Rows ? row : -1;
}

void DigitList::initItemOption(QStyleOptionViewItem &option) const
{
    // What an item view of the style gives its delegate for every item.
    option.initFrom(this);
    option.state &= ~QStyle::State_MouseOver;
    option.font = font();
    if (!hasFocus())
        option.state &= ~QStyle::State_Active;
    option.state &= ~QStyle::State_HasFocus;
    const int icon = style()->pixelMetric(QStyle::PM_ListViewIconSize, nullptr, this);
    option.decorationSize = QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = Qt::ElideNone;
    option.showDecorationSelected =
        style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, this);
    option.locale = locale();
    option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    option.widget = this;
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.styleObject = nullptr;
}

void DigitList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.fillRect(area, palette().brush(QPalette::Base));

    QStyleOptionViewItem base;
    initItemOption(base);
    const QStyle::State state = base.state;
    const bool enabled = state & QStyle::State_Enabled;
    const bool focus = hasFocus() && m_current >= 0;
    painter.save();
    // Items are drawn from the well's corner, as into a viewport of their own.
    painter.translate(area.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), area.size()));
    for (int row = m_top; row < Rows && rowRect(row).top() <= area.bottom(); ++row) {
        QStyleOptionViewItem option = base;
        option.rect = rowRect(row).translated(-area.topLeft());
        option.state = state;
        if (row == m_selected)
            option.state |= QStyle::State_Selected;
        if (enabled)
            option.palette.setCurrentColorGroup(QPalette::Normal);
        if (focus && row == m_current)
            option.state |= QStyle::State_HasFocus;
        option.text = rowText(row);
        style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, this);
    }
    painter.restore();
    drawFrame(&painter);
}

void DigitList::mousePressEvent(QMouseEvent *event)
{
    m_delayedScroll.stop();
    if (!contentsRect().contains(event->position().toPoint())) {
        event->ignore(); // the frame: the panel behind it has the press
        return;
    }
    const int row = rowAt(event->position().toPoint());
    if (row < 0)
        return;
    // Ctrl on the selected digit takes the selection away, as in every list box.
    const bool deselect = (event->modifiers() & Qt::ControlModifier) && row == m_selected;
    setCurrent(row, false, Scroll::Later);
    setSelected(deselect ? -1 : row);
    // Brought into view once a second click of a double click could no longer come.
    m_delayedScroll.start(QApplication::doubleClickInterval() + 100, this);
}

void DigitList::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int row = rowAt(event->position().toPoint());
    if (row < 0)
        return;
    const bool deselect = (event->modifiers() & Qt::ControlModifier) && row == m_selected;
    setSelected(deselect ? -1 : row);
    if (row != m_current)
        setCurrent(row, false);
}

void DigitList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click on another digit is a press of its own; on the same
    // digit it changes nothing. Either way the panel behind does not see it.
    const int row = rowAt(event->position().toPoint());
    if (!contentsRect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    if (row != m_current)
        mousePressEvent(event);
    event->accept();
}

void DigitList::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_delayedScroll.timerId()) {
        QFrame::timerEvent(event);
        return;
    }
    m_delayedScroll.stop();
    scrollToCurrent();
}

void DigitList::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        if (m_current >= 0)
            QGuiApplication::clipboard()->setText(rowText(m_current));
        return;
    }
    int row = -2; // no move
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        row = m_current - 1;
        break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        row = m_current + 1;
        break;
    case Qt::Key_Home:
        row = 0;
        break;
    case Qt::Key_End:
        row = Rows - 1;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        row = m_current;
        break;
    default:
        break;
    }
    if (row != -2) {
        // Without a current digit every move key goes to the first one.
        if (m_current < 0)
            row = 0;
        if (row >= 0 && row < Rows && row != m_current) {
            const bool deselect = (event->modifiers() & Qt::ControlModifier) && row == m_selected;
            setCurrent(row, false);
            setSelected(deselect ? -1 : row);
            return;
        }
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Select:
        if (m_current >= 0) {
            const bool deselect =
                (event->modifiers() & Qt::ControlModifier) && m_current == m_selected;
            setSelected(deselect ? -1 : m_current);
        }
        return;
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        event->ignore();
        return;
    default:
        break;
    }
    if (event == QKeySequence::SelectAll)
        return; // one digit at a time: nothing more to select
    const bool modified =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!event->text().isEmpty() && !modified) {
        keyboardSearch(event->text());
        return;
    }
    event->ignore();
}

void DigitList::keyboardSearch(const QString &text)
{
    // Keys typed in quick succession spell one text, and a digit is found only by a text of
    // its own: a second key too soon after the first finds nothing. A new text looks from the
    // row after the current one on, round to the current one itself.
    const bool timed = m_lastTyped.isValid();
    const qint64 elapsed = timed ? m_lastTyped.restart() : 0;
    if (!timed)
        m_lastTyped.start();
    int start = m_current >= 0 ? m_current : 0;
    if (!timed || elapsed > QApplication::keyboardInputInterval()) {
        m_typed = text;
        if (m_current >= 0)
            start = (start + 1) % Rows;
    } else {
        m_typed += text;
    }
    for (int i = 0; i < Rows; ++i) {
        const int row = (start + i) % Rows;
        if (rowText(row).startsWith(m_typed, Qt::CaseInsensitive)) {
            m_currentEverSet = true;
            setCurrent(row, true);
            return;
        }
    }
}

void DigitList::wheelEvent(QWheelEvent *event)
{
    // One notch (120 units) is one digit; upward goes back towards 0, as the arrow keys do.
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / 120;
    m_wheelRemainder %= 120;
    if (steps != 0) {
        const int from = m_current < 0 ? 0 : m_current;
        const int row = std::clamp(from - steps, 0, Rows - 1);
        setCurrentRow(row);
        m_top = row;
        m_scrollOnShow = false;
        update();
    }
    event->accept();
}

void DigitList::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    // Reached by the keyboard, a list without a current digit takes the first one, unselected.
    if (!m_currentEverSet && m_current < 0 && event->reason() != Qt::MouseFocusReason)
        m_current = 0;
    update();
    if (m_current >= 0)
        notifyAccessibility(m_current, QAccessible::Focus);
}

void DigitList::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    update();
}

void DigitList::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_scrollOnShow) {
        m_scrollOnShow = false;
        scrollToCurrent();
    }
}

void DigitList::changeEvent(QEvent *event)
{
    // The rows' size follows the font and the style.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_itemHeight = -1;
    QFrame::changeEvent(event);
}

void DigitList::notifyAccessibility(int row, int event) const
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent notice(const_cast<DigitList *>(this), QAccessible::Event(event));
    notice.setChild(row);
    QAccessible::updateAccessibility(&notice);
}

} // namespace faruna
