/*
 * Keeps named keys working on a changing set of windows by giving each window its own QShortcut
 * per key. Adding a window installs the existing bindings on it, and binding a key installs it on
 * the windows already known. Windows, receivers and shortcuts are held by QPointer, as each may be
 * destroyed elsewhere first.
 */
#include "ProgramKeys.h"

#include <QShortcut>
#include <QWidget>
#include <algorithm>

namespace faruna {

// The shortcuts are children of the windows, which may outlive this object, so they are deleted
// here.
ProgramKeys::~ProgramKeys()
{
    for (auto &[name, binding] : m_bindings)
        remove(binding);
}

void ProgramKeys::addWindow(QWidget &window)
{
    std::erase_if(m_windows, [](const QPointer<QWidget> &w) { return w.isNull(); });
    // A second shortcut with the same key on one window would make the key ambiguous, and
    // activated would not fire.
    if (std::find(m_windows.begin(), m_windows.end(), &window) != m_windows.end())
        return;
    m_windows.emplace_back(&window);
    for (auto &[name, binding] : m_bindings)
        install(binding, window);
}

void ProgramKeys::bind(const QString &name, const QKeySequence &key, QObject *receiver,
                       std::function<void()> run)
{
    // The old binding goes before the new one is checked, so an empty key or null receiver simply
    // unbinds.
    if (auto old = m_bindings.find(name); old != m_bindings.end()) {
        remove(old->second);
        m_bindings.erase(old);
    }
    if (key.isEmpty() || !receiver)
        return;
    Binding &binding = m_bindings[name];
    binding.key = key;
    binding.receiver = receiver;
    binding.run = std::move(run);
    for (const QPointer<QWidget> &window : m_windows) {
        if (window)
            install(binding, *window);
    }
}

QKeySequence ProgramKeys::key(const QString &name) const
{
    const auto found = m_bindings.find(name);
    return found == m_bindings.end() ? QKeySequence() : found->second.key;
}

void ProgramKeys::install(Binding &binding, QWidget &window)
{
    if (!binding.receiver)
        return;
    auto *shortcut = new QShortcut(binding.key, &window);
    // The window's own: a key pressed in another of the program's windows is that window's.
    shortcut->setContext(Qt::WindowShortcut);
    // With the receiver as context, Qt drops the connection when it is destroyed, and run is not
    // called after that.
    connect(shortcut, &QShortcut::activated, binding.receiver, binding.run);
    binding.shortcuts.emplace_back(shortcut);
}

void ProgramKeys::remove(Binding &binding)
{
    for (const QPointer<QShortcut> &shortcut : binding.shortcuts)
        delete shortcut.data();
    binding.shortcuts.clear();
}

} // namespace faruna
