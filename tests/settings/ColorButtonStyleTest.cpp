// The colour buttons draw themselves as the style sheet the device's look was first written
// with draws them: the same pixels in every state, for plain and wrapping buttons alike.

#include "settings/ColorButtonStyle.h"
#include "settings/WrapPushButton.h"
#include "settings/frmOption.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <gtest/gtest.h>
#include <memory>

namespace faruna {
namespace {

// The reference: a flat face inside a two-pixel outset edge, inset while pressed.
QString referenceSheet(OleColor color)
{
    return QStringLiteral("QPushButton { background-color: %1; border: 2px outset #c0c0c0; }"
                          "QPushButton:pressed { border-style: inset; }")
        .arg(toQColor(color).name());
}

struct Look
{
    const char *name;
    OleColor color;
    QString caption;
    QSize size;
    bool wrapping;
    double points;
};

// A window like the console: black, white captions, the console's face.
class ColorButtonLook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(300, 200);
        QPalette palette = m_window->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Window, Qt::black);
        m_window->setPalette(palette);
        m_window->setAutoFillBackground(true);
    }

    QPushButton *make(const Look &look)
    {
        QPushButton *button = look.wrapping ? new WrapPushButton(look.caption, m_window.get())
                                            : new QPushButton(look.caption, m_window.get());
        button->resize(look.size);
        QFont face(QStringLiteral("ＭＳ Ｐゴシック"));
        face.setPointSizeF(look.points);
        button->setFont(face);
        return button;
    }

    // Every state the start-up and the user can put a button in, drawn by the button itself.
    static QImage draw(QPushButton *button, bool down, bool enabled)
    {
        button->setDown(down);
        button->setEnabled(enabled);
        return button->grab().toImage();
    }

    // The focus frame, drawn through the style with the focus state set.
    static QImage drawFocused(QPushButton *button, bool focus = true)
    {
        QImage image(button->size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setFont(button->font());
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (focus)
            option.state |= QStyle::State_HasFocus;
        else
            option.state &= ~QStyle::State_HasFocus;
        button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, button);
        return image;
    }

    std::unique_ptr<QWidget> m_window;
};

TEST_F(ColorButtonLook, MatchesTheStyleSheetPixelForPixel)
{
    const Look looks[] = {
        {"keypad digit", 0x00E0E0E0, QStringLiteral("7"), {30, 26}, false, 15.75},
        {"keypad word", 0x0000FFFF, QStringLiteral("系統"), {30, 26}, false, 8.25},
        {"data back", 0x0000FFFF, QStringLiteral("データ戻し"), {43, 50}, true, 9},
        {"tape key", 0x0000C000, QStringLiteral("送り"), {38, 46}, true, 9},
        {"colour choice", 0x00C0FFC0, QString(), {41, 22}, false, 9},
        {"dark colour", 0x00102030, QString(), {41, 22}, false, 9},
        {"odd size", 0x000000FF, QStringLiteral("..."), {13, 9}, false, 9},
    };
    for (const Look &look : looks) {
        QPushButton *reference = make(look);
        reference->setStyleSheet(referenceSheet(look.color));
        QPushButton *ours = make(look);
        frmOption::setButtonColor(ours, look.color);
        ASSERT_EQ(ours->style(), ColorButtonStyle::instance()) << look.name;
        m_window->show();
        for (const bool down : {false, true}) {
            for (const bool enabled : {true, false}) {
                const QImage expected = draw(reference, down, enabled);
                const QImage actual = draw(ours, down, enabled);
                EXPECT_EQ(actual, expected)
                    << look.name << (down ? ", pressed" : "") << (enabled ? "" : ", greyed");
            }
        }
        // The focus shows on every face: a dotted frame inside the edge, dark on a light face,
        // light on a dark one; the rest of the button as unfocused.
        const QImage focused = drawFocused(ours);
        const QImage plain = drawFocused(ours, false);
        ASSERT_EQ(focused.size(), plain.size());
        const QColor face = toQColor(look.color);
        const QColor frame = face.lightness() > 128 ? QColor(Qt::black) : QColor(Qt::white);
        int framePixels = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                if (focused.pixel(x, y) == plain.pixel(x, y))
                    continue;
                EXPECT_EQ(QColor(focused.pixel(x, y)), frame)
                    << look.name << " at " << x << "," << y;
                ++framePixels;
            }
        }
        EXPECT_GT(framePixels, 0) << look.name << ", focused";
        delete reference;
        delete ours;
    }
}

TEST_F(ColorButtonLook, FollowsANewColourAndLeavesOtherButtonsAlone)
{
    QPushButton *button = make({"", 0, QString(), {41, 22}, false, 9});
    QPushButton *plain = make({"", 0, QStringLiteral("OK"), {41, 22}, false, 9});
    m_window->show();
    frmOption::setButtonColor(button, 0x000000FF);
    EXPECT_EQ(draw(button, false, true).pixelColor(20, 10), QColor(Qt::red));
    frmOption::setButtonColor(button, 0x00FF0000);
    EXPECT_EQ(draw(button, false, true).pixelColor(20, 10), QColor(Qt::blue));
    EXPECT_EQ(frmOption::buttonColor(button), 0x00FF0000u);
    EXPECT_FALSE(frmOption::hasButtonColor(plain));
    EXPECT_NE(plain->style(), ColorButtonStyle::instance());
}

} // namespace
} // namespace faruna
