#pragma once
// The resource library's date dialog: a calendar to pick the date printed on fixed-date tickets.

#include <QDate>
#include <QDialog>
#include <cstdint>
#include <functional>

class QCalendarWidget;
class QPushButton;

namespace faruna {

// The library's date record: eight 16-bit fields, 16 bytes.
struct SystemTime
{
    std::int16_t wYear = 0;
    std::int16_t wMonth = 0;
    std::int16_t wDayOfWeek = 0; // 0 = Sunday
    std::int16_t wDay = 0;
    std::int16_t wHour = 0;
    std::int16_t wMinute = 0;
    std::int16_t wSecond = 0;
    std::int16_t wMilliseconds = 0;
};
static_assert(sizeof(SystemTime) == 16);

class Dlg111 : public QDialog
{
    Q_OBJECT

public:
    // Starts at start when it is a valid date, else at today.
    explicit Dlg111(const QDate &start, QWidget *parent = nullptr);

    QDate selectedDate() const;

    // The controls, reachable so that tests can drive the dialog.
    QCalendarWidget *calDate = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

// Opens the dialog modal to owner. Returns 1 when a date was chosen, with year, month, day and
// day of week filled in (the time fields become 0); 0 when cancelled, the record untouched.
// A record that holds a valid date on the way in is where the calendar starts.
int Call_dlg111(QWidget *owner, SystemTime &date);

// Tests answer the dialog in its place; an empty responder restores the real dialog.
using Dlg111Responder = std::function<int(QWidget *owner, SystemTime &date)>;
void setDlg111Responder(Dlg111Responder responder);

} // namespace faruna
