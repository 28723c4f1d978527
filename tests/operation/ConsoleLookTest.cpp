/*
 * Saves pictures of the console and its keypad under /tmp to be looked at, and checks only that
 * the first one measures 353 by 173.
 */
#include "ConsoleFixture.h"

#include <QCoreApplication>
#include <QImage>

using namespace faruna;
using faruna::test::Console;

TEST_F(Console, LooksAsDesigned)
{
    ctl->show();
    QCoreApplication::processEvents();
    const QImage shot = ctl->grab().toImage();
    shot.save(QStringLiteral("/tmp/console.png"));
    ctl->Frame1_DblClick(0);
    ctl->Label2[0]->setText("12");
    ctl->Label2[2]->setText("1");
    ctl->grab().toImage().save(QStringLiteral("/tmp/keypad.png"));
    EXPECT_EQ(shot.size(), QSize(353, 173));
}
