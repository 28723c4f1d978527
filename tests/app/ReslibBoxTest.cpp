/*
 * Checks the box behind Call_dlg110 twice, with a responder answering for it and as a real modal
 * box, and then the system name from GetOsInfo. The responder stays set between calls, so the
 * first test takes it off again; otherwise the second would not get a real box.
 */
#include "reslib/Dlg110.h"
#include "reslib/OsInfo.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <gtest/gtest.h>

using namespace faruna;

TEST(Dlg110, ResponderAnswersInPlaceOfTheBox)
{
    QString seen;
    int kind = 0;
    setDlg110Responder([&](QWidget *, int k, const QString &text) {
        kind = k;
        seen = text;
        return 1;
    });
    EXPECT_EQ(Call_dlg110(nullptr, 1, QStringLiteral("機種：bus\r\n")), 1);
    setDlg110Responder({});
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(seen, QStringLiteral("機種：bus\r\n"));
}

TEST(Dlg110, RealBoxShowsTheTextModallyUntilOk)
{
    QWidget owner;
    owner.show();
    QString shown;
    bool modal = false;
    // Pressed from inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        modal = box->isModal() && box->parentWidget() == &owner;
        if (auto *text = box->findChild<QLabel *>(QStringLiteral("text")))
            shown = text->text();
        // The click ends the box's loop; without it Call_dlg110 would keep waiting.
        for (QPushButton *button : box->findChildren<QPushButton *>())
            button->click();
    });
    EXPECT_EQ(Call_dlg110(&owner, 1, QStringLiteral("機種：bus\r\nバージョン：1.0.0\r\n")), 1);
    EXPECT_TRUE(modal);
    // The label shows bare line feeds: the carriage returns are gone.
    EXPECT_EQ(shown, QStringLiteral("機種：bus\nバージョン：1.0.0\n"));
}

TEST(OsInfo, NamesTheRunningSystem)
{
    const QString name = GetOsInfo();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_NE(name, QStringLiteral("Windows Vista"));
    if (!QSysInfo::prettyProductName().isEmpty())
        EXPECT_EQ(name, QSysInfo::prettyProductName());
}
