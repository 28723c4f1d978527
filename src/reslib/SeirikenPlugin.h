#pragma once
// A ticket plug-in: a JSON data file that describes one numbered ticket (整理券) as a ticket
// printer issues it: what the printer supports, its notes, the company names it can print, and
// the ticket's drawing. Nothing in a plug-in runs; the reader checks the whole file before any
// of it is used.

#include <QByteArrayView>
#include <QLine>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace faruna {

// The plug-in description the preview reads: fourteen 32-bit fields in this order.
struct PlgInfo
{
    std::int32_t reserved = 0;      // the format version of the file
    std::int32_t width = 0;         // preview width, pixels
    std::int32_t height = 0;        // preview height, pixels
    std::int32_t date = 0;          // 1 = prints the date
    std::int32_t time = 0;          // 1 = prints the time
    std::int32_t routeNo = 0;       // 1 = prints the route number
    std::int32_t stopName = 0;      // 1 = prints the stop name
    std::int32_t barcode = 0;       // 1 = prints a bar code
    std::int32_t bars = 0;          // bars in the bar code
    std::int32_t maxRoute = 0;      // highest route number the bar code can carry
    std::int32_t barcodeScheme = 0; // 1 = serial route numbers, else route pairs + direction flag
    std::int32_t firstStop = 0;     // first stop index the bar code carries
    std::int32_t lastStop = 0;      // last stop index the bar code carries
    std::int32_t company = 0;       // above 0 = the printer switches between company names
};
static_assert(sizeof(PlgInfo) == 14 * sizeof(std::int32_t));

// A value a ticket text can print.
enum class SeirikenField
{
    Stop,
    Date,
    Time,
    Route,
    Ticket,
    Index,
    Company
};

// One run of a ticket text: literal text, or a field.
struct SeirikenTextPiece
{
    QString literal;
    std::optional<SeirikenField> field;
};

struct SeirikenElement
{
    enum class Kind
    {
        Text,
        Number,
        Line,
        Box,
        Barcode
    };
    Kind kind = Kind::Text;
    QRect rect;  // text, number, box, bar code; pixels on the ticket
    QLine line;  // line
    int pen = 1; // line and box outline width, pixels
    bool fill = false;
    // Text and number.
    QList<SeirikenTextPiece> pieces;
    QString face;
    int size = 12; // pixels
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
    int digits = 0; // the number: zero-padded to this many digits
};

struct SeirikenPlugin
{
    PlgInfo info;
    QString notes;
    QStringList companies;
    // How the printer lays out the date it is handed ("" = as handed); see SeirikenDate.h.
    QString dateLayout;
    QList<SeirikenElement> elements;
};

// Limits a plug-in file must keep.
inline constexpr qint64 MaxPluginBytes = 1024 * 1024;
inline constexpr int MaxTicketSide = 2000;
inline constexpr int MaxCompanies = 100;
inline constexpr int MaxElements = 200;
inline constexpr int MaxBars = 200;
inline constexpr int MaxTextLength = 1000;
inline constexpr int MaxNotesLength = 10000;
inline constexpr int MaxRouteNumber = 99999;
inline constexpr int MaxStopIndex = 32767;

// Parses and checks a whole plug-in file. Anything it does not know or that breaks a limit
// refuses the file; why says what (for the developer, not shown to users).
std::optional<SeirikenPlugin> parseSeirikenPlugin(QByteArrayView bytes, QString *why = nullptr);

// Reads a plug-in file: only a regular file up to MaxPluginBytes.
std::optional<SeirikenPlugin> readSeirikenPlugin(const QString &path, QString *why = nullptr);

} // namespace faruna
