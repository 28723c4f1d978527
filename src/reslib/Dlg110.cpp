/*
 * Shows a text with an icon and an OK button in a modal box, or lets an installed responder answer
 * instead. The box is built on the stack for each call, so it and its child widgets are gone when
 * the call returns. The result is 1 however the user closes the box.
 */
#include "Dlg110.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace faruna {

namespace {

Dlg110Responder &responder()
{
    static Dlg110Responder instance;
    return instance;
}

} // namespace

int Call_dlg110(QWidget *owner, int kind, const QString &text)
{
    if (responder())
        return responder()(owner, kind, text);

    QDialog box(owner);
    box.setObjectName(QStringLiteral("dlg110"));
    box.setWindowTitle(kind == 1 ? QStringLiteral("バージョン情報") : QStringLiteral("情報"));
    box.setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *icon = new QLabel(&box);
    const QIcon appIcon = QApplication::windowIcon();
    // An application without a window icon gets the style's information icon instead, so the label
    // is not left blank.
    icon->setPixmap(appIcon.isNull()
                        ? box.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48)
                        : appIcon.pixmap(48));
    icon->setAlignment(Qt::AlignTop);

    auto *message = new QLabel(&box);
    message->setObjectName(QStringLiteral("text"));
    // The caller separates lines with CR LF.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    message->setText(shown);
    // Plain text keeps the label from guessing the format, so a text containing something like <b>
    // appears literally.
    message->setTextFormat(Qt::PlainText);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);

    auto *row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(message, 1);
    auto *column = new QVBoxLayout(&box);
    column->addLayout(row);
    column->addWidget(buttons);
    // The size hint is taken once every widget is in the layout; measured earlier, it would miss
    // those added later.
    box.setFixedSize(box.sizeHint());

    box.exec();
    return 1;
}

void setDlg110Responder(Dlg110Responder responder_)
{
    responder() = std::move(responder_);
}

} // namespace faruna
