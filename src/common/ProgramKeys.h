#pragma once
// The program's own keys beyond a window's controls (the stop button, the driver's message
// buttons, the route list): each works wherever the driver may be, on the console and on
// whichever display window is shown, the LED panel or the LCD. Each key is bound once here; a
// window added later gets every key, and a key bound again under its name replaces the old one on
// every window.

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QShortcut;
class QWidget;

namespace faruna {

class ProgramKeys : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ProgramKeys() override;

    // A window on which every key works, from now on.
    void addWindow(QWidget &window);
    // The key under name runs run while receiver lives; an empty key removes it.
    void bind(const QString &name, const QKeySequence &key, QObject *receiver,
              std::function<void()> run);
    QKeySequence key(const QString &name) const;

private:
    struct Binding
    {
        QKeySequence key;
        QPointer<QObject> receiver;
        std::function<void()> run;
        std::vector<QPointer<QShortcut>> shortcuts;
    };
    void install(Binding &binding, QWidget &window);
    static void remove(Binding &binding);

    std::map<QString, Binding> m_bindings;
    std::vector<QPointer<QWidget>> m_windows;
};

} // namespace faruna
