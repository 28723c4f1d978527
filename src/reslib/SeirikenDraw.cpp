/*
 * Paints one ticket by walking the plug-in's elements in list order, so a later element lies over
 * an earlier one. Text and number elements first become a string, with seirikenFieldText supplying
 * the field values from the ticket, and are then drawn inside their rectangle. A bar code gets its
 * bars from SeirikenBarcodeBars and its geometry from the element. The painter's state is saved
 * before the walk and restored after it, so pens, fonts and render hints set here do not reach the
 * caller.
 */
#include "SeirikenDraw.h"

#include "common/Fonts.h"
#include "reslib/SeirikenBarcode.h"
#include "reslib/SeirikenDate.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

namespace faruna {

namespace {

QString textOf(const QList<SeirikenTextPiece> &pieces, const SeirikenPlugin &plugin,
               const SeirikenTicket &ticket)
{
    QString text;
    for (const SeirikenTextPiece &piece : pieces)
        text += piece.field ? seirikenFieldText(*piece.field, plugin, ticket) : piece.literal;
    return text;
}

QFont fontOf(const SeirikenElement &element)
{
    // A plug-in names the Windows faces; the IPA family that draws each is asked for.
    QFont font = fontForFace(element.face);
    // Pixel size, not point size, keeps the text in proportion to the ticket's pixel rectangles
    // whatever the device's resolution.
    font.setPixelSize(element.size);
    font.setBold(element.bold);
    return font;
}

void drawBarcode(QPainter &painter, const SeirikenElement &element, const PlgInfo &info,
                 const SeirikenTicket &ticket)
{
    const std::vector<bool> bars = SeirikenBarcodeBars(info, ticket.route, ticket.stopIndex);
    // With no bars there is nothing to draw, and the slot division below would divide by zero.
    if (bars.empty())
        return;
    const QRect &r = element.rect;
    // Whole pixels only: 30 bars in a width of 100 give slots of 3 and bars of 1, and the 10
    // pixels left over stay blank at the right.
    const int slot = r.width() / static_cast<int>(bars.size());
    const int barWidth = std::max(1, slot / 2);
    const int shortTop = r.top() + r.height() / 2;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int x = r.left() + static_cast<int>(i) * slot;
        const int top = bars[i] ? r.top() : shortTop;
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. With top 0 and
        // height 40 a short bar runs from row 20 to row 39, 20 rows.
        painter.fillRect(QRect(x, top, barWidth, r.bottom() - top + 1), Qt::black);
    }
}

} // namespace

QString seirikenFieldText(SeirikenField field, const SeirikenPlugin &plugin,
                          const SeirikenTicket &ticket)
{
    switch (field) {
    case SeirikenField::Stop:
        return ticket.stopName;
    case SeirikenField::Date:
        return plugin.dateLayout.isEmpty() ? ticket.date
                                           : layOutDate(ticket.date, plugin.dateLayout);
    case SeirikenField::Time:
        return ticket.time;
    case SeirikenField::Route:
        return QString::number(ticket.route);
    case SeirikenField::Ticket:
        return QString::number(ticket.ticketNo);
    case SeirikenField::Index:
        return QString::number(ticket.stopIndex);
    case SeirikenField::Company:
        return ticket.company >= 0 && ticket.company < plugin.companies.size()
                   ? plugin.companies.at(ticket.company)
                   : QString();
    }
    return {};
}

void drawSeiriken(QPainter &painter, const SeirikenPlugin &plugin, const SeirikenTicket &ticket)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const SeirikenElement &element : plugin.elements) {
        switch (element.kind) {
        case SeirikenElement::Kind::Text:
        case SeirikenElement::Kind::Number: {
            QString text = textOf(element.pieces, plugin, ticket);
            // Ticket 27 with 4 digits prints as 0027; a number longer than digits is not cut. A
            // negative number is left unpadded, since the zeros would land before its minus sign.
            if (element.kind == SeirikenElement::Kind::Number && element.digits > 0 &&
                ticket.ticketNo >= 0)
                text = text.rightJustified(element.digits, u'0');
            painter.setFont(fontOf(element));
            painter.setPen(Qt::black);
            painter.drawText(element.rect, int(element.align | Qt::AlignVCenter), text);
            break;
        }
        case SeirikenElement::Kind::Line:
            painter.setPen(QPen(Qt::black, element.pen, Qt::SolidLine, Qt::SquareCap));
            painter.drawLine(element.line);
            break;
        case SeirikenElement::Kind::Box:
            if (element.fill) {
                painter.fillRect(element.rect, Qt::black);
            } else {
                // The outline lies inside the box, pen pixels wide on every side.
                const QRect &r = element.rect;
                // A pen thicker than the box is cut to its shorter side: pen 5 on a box 10 by 3
                // becomes 3, so the four strips stay inside it.
                const int pen = std::min({element.pen, r.width(), r.height()});
                painter.fillRect(QRect(r.left(), r.top(), r.width(), pen), Qt::black);
                painter.fillRect(QRect(r.left(), r.bottom() - pen + 1, r.width(), pen), Qt::black);
                painter.fillRect(QRect(r.left(), r.top(), pen, r.height()), Qt::black);
                painter.fillRect(QRect(r.right() - pen + 1, r.top(), pen, r.height()), Qt::black);
            }
            break;
        case SeirikenElement::Kind::Barcode:
            drawBarcode(painter, element, plugin.info, ticket);
            break;
        }
    }
    painter.restore();
}

} // namespace faruna
