// The program's own keys: one binding per name on every window added, before or after the key
// is bound; a key bound again replaces the old one everywhere, and an empty key removes it.

#include "common/ProgramKeys.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace faruna;

namespace {

// Presses key on window, made the active one first, as the user would.
void press(QWidget &window, QKeyCombination key)
{
    window.show();
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, key.key(), key.keyboardModifiers());
}

} // namespace

TEST(ProgramKeys, EveryKeyWorksOnEveryWindowOnceWhicheverCameFirst)
{
    ProgramKeys keys;
    QWidget first;
    keys.addWindow(first);
    QObject receiver;
    std::vector<QString> ran;
    keys.bind(QStringLiteral("stop"), QKeySequence(Qt::Key_S), &receiver,
              [&] { ran.push_back(QStringLiteral("stop")); });
    // A window that comes later (the LCD, made when first chosen), added twice.
    QWidget later;
    keys.addWindow(later);
    keys.addWindow(later);
    keys.bind(QStringLiteral("message0"), QKeySequence(Qt::CTRL | Qt::Key_1), &receiver,
              [&] { ran.push_back(QStringLiteral("message0")); });

    const struct
    {
        QWidget *window;
        QKeyCombination key;
        std::vector<QString> runs;
    } cases[] = {
        {&first, Qt::Key_S, {QStringLiteral("stop")}},
        {&later, Qt::Key_S, {QStringLiteral("stop")}},
        {&first, Qt::CTRL | Qt::Key_1, {QStringLiteral("message0")}},
        {&later, Qt::CTRL | Qt::Key_1, {QStringLiteral("message0")}},
        {&later, Qt::Key_T, {}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.key.toCombined());
        ran.clear();
        press(*k.window, k.key);
        EXPECT_EQ(ran, k.runs);
    }

    // Bound again under its name: the new key alone, on both windows.
    keys.bind(QStringLiteral("stop"), QKeySequence(Qt::Key_F9), &receiver,
              [&] { ran.push_back(QStringLiteral("stop")); });
    EXPECT_EQ(keys.key(QStringLiteral("stop")), QKeySequence(Qt::Key_F9));
    for (QWidget *window : {&first, &later}) {
        ran.clear();
        press(*window, Qt::Key_S);
        press(*window, Qt::Key_F9);
        EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("stop")});
    }
    // An empty key takes it away.
    keys.bind(QStringLiteral("stop"), {}, &receiver, [&] { ran.push_back(QStringLiteral("x")); });
    ran.clear();
    press(later, Qt::Key_F9);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(keys.key(QStringLiteral("stop")).isEmpty());
}

TEST(ProgramKeys, AKeyWhoseReceiverIsGoneDoesNothing)
{
    ProgramKeys keys;
    QWidget window;
    keys.addWindow(window);
    int runs = 0;
    auto receiver = std::make_unique<QObject>();
    keys.bind(QStringLiteral("routes"), QKeySequence(Qt::CTRL | Qt::Key_L), receiver.get(),
              [&] { ++runs; });
    press(window, Qt::CTRL | Qt::Key_L);
    EXPECT_EQ(runs, 1);
    receiver.reset();
    press(window, Qt::CTRL | Qt::Key_L);
    EXPECT_EQ(runs, 1);
    // A window that goes first takes its keys with it; the others keep theirs.
    auto gone = std::make_unique<QWidget>();
    keys.addWindow(*gone);
    QObject kept;
    keys.bind(QStringLiteral("routes"), QKeySequence(Qt::CTRL | Qt::Key_L), &kept, [&] { ++runs; });
    gone.reset();
    press(window, Qt::CTRL | Qt::Key_L);
    EXPECT_EQ(runs, 2);
}
