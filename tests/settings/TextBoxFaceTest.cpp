// The options dialog's text boxes are made in their parent's face: the font new text starts from
// is the parent's only while the box is made, nothing made before hears of it, and the box holds
// the face as its own, so a painter of a picture given its font draws in that face too.

#include "settings/OptionWidgets.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

class FontEvents : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
            ++count;
        return false;
    }
};

// The family a painter of a picture takes from the font.
QString paintedFamily(const QFont &font)
{
    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.setFont(font);
    return painter.font().family();
}

QFont dialogLikeFace()
{
    QFont face(QStringLiteral("IPAPGothic"));
    face.setPointSizeF(9);
    return face;
}

template <class Edit> void checkMadeInFace(const char *name)
{
    SCOPED_TRACE(name);
    const QFont before = QGuiApplication::font();
    QWidget window;
    window.setFont(dialogLikeFace());
    QWidget page(&window);
    QWidget neighbour; // another window, made before
    FontEvents events;
    neighbour.installEventFilter(&events);

    Edit *edit = optionui::makeTextBoxInFace<Edit>(&page);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parentWidget(), &page);
    EXPECT_EQ(QGuiApplication::font(), before);
    EXPECT_EQ(QFont(), before);
    EXPECT_EQ(edit->font().family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(edit->font().pointSizeF(), 9.0);
    EXPECT_EQ(paintedFamily(edit->font()), QStringLiteral("IPAPGothic"));
    for (QWidget *inside : edit->template findChildren<QWidget *>())
        EXPECT_EQ(paintedFamily(inside->font()), QStringLiteral("IPAPGothic"))
            << inside->metaObject()->className();
    EXPECT_EQ(events.count, 0);
    EXPECT_EQ(neighbour.font(), before);
}

} // namespace

TEST(TextBoxFace, LineEditsAndTextBoxesAreMadeInTheirParentsFace)
{
    ASSERT_NE(QGuiApplication::font().family(), QStringLiteral("IPAPGothic"));
    checkMadeInFace<QLineEdit>("QLineEdit");
    checkMadeInFace<QPlainTextEdit>("QPlainTextEdit");
}

TEST(TextBoxFace, ABoxMadeUnderAnotherFaceTakesItsParents)
{
    // The same helper for a parent in the mincho face: the stand-in is the parent's, not a fixed
    // one.
    QWidget window;
    QFont mincho(QStringLiteral("IPAMincho"));
    mincho.setPixelSize(15);
    window.setFont(mincho);
    QLineEdit *edit = optionui::makeTextBoxInFace<QLineEdit>(&window);
    EXPECT_EQ(edit->font().family(), QStringLiteral("IPAMincho"));
    EXPECT_EQ(edit->font().pixelSize(), 15);
    EXPECT_EQ(paintedFamily(edit->font()), QStringLiteral("IPAMincho"));
    EXPECT_EQ(edit->fontMetrics().height(), QFontMetrics(mincho).height());
}
