#pragma once
// The resource library's bridge to ticket plug-ins: what a plug-in supports, its notes, its
// company names, and the ticket it draws for a stop. The path is passed on every call; the
// library keeps each file it has read while the file is unchanged.

#include "reslib/SeirikenPlugin.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QImage;
class QPlainTextEdit;

namespace faruna {

// Fills info and returns 1 for a valid plug-in; 0 (info untouched) otherwise.
std::int32_t ZK4_GetPlgInfo(const QString &path, PlgInfo &info);

// Puts the plug-in's notes into the text box; 1 when done, 0 for an invalid plug-in (box
// untouched).
std::int32_t ZK4_SetPlgComment(const QString &path, QPlainTextEdit *box);

// Fills the drop-down list with the plug-in's company names, in place of what it held, and
// selects the first; 1 when done, 0 for an invalid plug-in (list untouched).
std::int32_t ZK4_SetCorpAddList(const QString &path, QComboBox *list);

// Draws the ticket of one stop into the image, top-left at 0,0; company is the list index of
// the company, -1 for none. 1 when drawn; 0 when the path is empty or no valid plug-in (nothing
// drawn).
std::int32_t ZK4_DrawSeiriken(const QString &path, QImage &image, const QString &stopName,
                              const QString &date, const QString &time, std::int32_t route,
                              std::int16_t ticketNo, std::int16_t stopIndex, std::int16_t company);

} // namespace faruna
