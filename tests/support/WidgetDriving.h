#pragma once
// Driving widgets the way a user does from inside a test: answering a modal dialog from its
// own event loop, finding a menu item by its text.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace faruna::test {

// Runs `drive` on the modal dialog of type Dialog as soon as it is up, from inside its own
// event loop.
template <typename Dialog> void whenModal(std::function<void(Dialog *)> drive)
{
    auto *poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, drive] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        drive(dialog);
    });
    poll->start();
}

// The item of `menu` or of one of its submenus with the given text, or nullptr.
inline QAction *findAction(QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            if (QAction *inner = findAction(*action->menu(), text))
                return inner;
        }
    }
    return nullptr;
}

// The texts of menu's items, separators left out.
inline QStringList actionTexts(QMenu &menu)
{
    QStringList list;
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator())
            list << action->text();
    }
    return list;
}

} // namespace faruna::test
