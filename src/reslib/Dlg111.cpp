/*
 * Offers a calendar for picking a date and carries the choice back in a SystemTime record.
 * Call_dlg111 first tries the installed responder; otherwise it opens the dialog on the record's
 * date and rewrites the record only after OK or a day's activation. The time fields play no part
 * in the choice.
 */
#include "Dlg111.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace faruna {

namespace {

Dlg111Responder &responder()
{
    static Dlg111Responder instance;
    return instance;
}

} // namespace

Dlg111::Dlg111(const QDate &start, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("日付の選択"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    calDate = new QCalendarWidget(this);
    calDate->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calDate->setFirstDayOfWeek(Qt::Sunday);
    calDate->setGridVisible(true);
    // An invalid start, such as the one an all-zero record produces, falls back to today.
    calDate->setSelectedDate(start.isValid() ? start : QDate::currentDate());

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(calDate);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click on a day chooses it at once.
    connect(calDate, &QCalendarWidget::activated, this, &QDialog::accept);
}

QDate Dlg111::selectedDate() const
{
    return calDate->selectedDate();
}

int Call_dlg111(QWidget *owner, SystemTime &date)
{
    if (responder())
        return responder()(owner, date);

    // QDate accepts impossible values and merely becomes invalid, so the record needs no check
    // before this point.
    Dlg111 dialog(QDate(date.wYear, date.wMonth, date.wDay), owner);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const QDate chosen = dialog.selectedDate();
    // Clearing the whole record first is what sets the time fields to 0.
    date = SystemTime{};
    date.wYear = static_cast<std::int16_t>(chosen.year());
    date.wMonth = static_cast<std::int16_t>(chosen.month());
    // Qt numbers Monday 1 to Sunday 7, while the record wants Sunday as 0: 7 % 7 gives 0, and
    // Saturday stays 6.
    date.wDayOfWeek = static_cast<std::int16_t>(chosen.dayOfWeek() % 7);
    date.wDay = static_cast<std::int16_t>(chosen.day());
    return 1;
}

void setDlg111Responder(Dlg111Responder newResponder)
{
    responder() = std::move(newResponder);
}

} // namespace faruna
