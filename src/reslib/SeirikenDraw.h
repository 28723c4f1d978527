#pragma once
// Draws a numbered ticket from its plug-in: the printer's output for one stop.

#include "reslib/SeirikenPlugin.h"

#include <QString>
#include <cstdint>

class QPainter;

namespace faruna {

// What one ticket carries.
struct SeirikenTicket
{
    QString stopName;
    QString date; // as the console hands it; the plug-in's date layout re-orders it
    QString time;
    std::int32_t route = 0;
    std::int16_t ticketNo = 0;
    std::int16_t stopIndex = 0;
    std::int16_t company = -1; // index into the plug-in's companies; -1 = none
};

// The text a field prints on this ticket; a company index outside the list prints nothing.
// The date follows the plug-in's date layout.
QString seirikenFieldText(SeirikenField field, const SeirikenPlugin &plugin,
                          const SeirikenTicket &ticket);

// Draws the ticket's elements with the ticket's top-left at the painter's origin, in black.
void drawSeiriken(QPainter &painter, const SeirikenPlugin &plugin, const SeirikenTicket &ticket);

} // namespace faruna
