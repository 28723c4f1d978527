/*
 * Lays out one row per message, a button beside an editable line, and reports presses and edits
 * through two callbacks without speaking or saving anything itself. setMessages() fills the rows
 * and messages() reads them back trimmed and cut to what can be spoken.
 */
#include "MessageWindow.h"

#include "sound/SpeechText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace faruna {

namespace {

constexpr int Margin = 8;
constexpr int RowHeight = 28;
constexpr int ButtonWidth = 40;
constexpr int TextWidth = 420;
constexpr int HeadHeight = 22;

} // namespace

QString MessageWindow::keyLabel(int index)
{
    // Index 0 gives "1" and index 9 gives "0", as 10 % 10 is 0, matching the order of the digit
    // keys.
    return QString::number((index + 1) % 10);
}

MessageWindow::MessageWindow(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("案内放送"));
    setObjectName(QStringLiteral("MessageWindow"));
    createControls();
    connectControls();
    setMessages(MessageSettings{});
}

void MessageWindow::createControls()
{
    auto *head = new QLabel(
        QStringLiteral("ボタンで放送します（Ctrl+1～Ctrl+0 でも）。文は右の欄で直せます。"), this);
    head->setGeometry(Margin, Margin, ButtonWidth + TextWidth + 6, HeadHeight - 4);
    for (int i = 0; i < MessageSettings::Count; ++i) {
        // Row 2 starts at 8 + 22 + 2 * 28 = 86; controls are 4 pixels shorter than a row, which
        // leaves the gap between rows.
        const int y = Margin + HeadHeight + i * RowHeight;
        cmdMessage[size_t(i)] = new QPushButton(keyLabel(i), this);
        cmdMessage[size_t(i)]->setGeometry(Margin, y, ButtonWidth, RowHeight - 4);
        cmdMessage[size_t(i)]->setAccessibleName(QStringLiteral("案内放送 %1").arg(keyLabel(i)));
        txtMessage[size_t(i)] = new QLineEdit(this);
        txtMessage[size_t(i)]->setGeometry(Margin + ButtonWidth + 6, y, TextWidth, RowHeight - 4);
        txtMessage[size_t(i)]->setMaxLength(MaxSpeechBytes);
        txtMessage[size_t(i)]->setAccessibleName(
            QStringLiteral("案内放送 %1 の文").arg(keyLabel(i)));
    }
    setFixedSize(2 * Margin + ButtonWidth + 6 + TextWidth,
                 2 * Margin + HeadHeight + MessageSettings::Count * RowHeight - 4);
}

void MessageWindow::connectControls()
{
    for (int i = 0; i < MessageSettings::Count; ++i) {
        connect(cmdMessage[size_t(i)], &QPushButton::clicked, this, [this, i] {
            // Looked at on each press, so the callback may be set after construction or left
            // empty.
            if (onSpeak)
                onSpeak(i);
        });
        // setText() does not emit this signal, so a handler may call setMessages() without
        // starting another round.
        connect(txtMessage[size_t(i)], &QLineEdit::editingFinished, this, [this] {
            if (onEdited)
                onEdited(messages());
        });
    }
}

void MessageWindow::setMessages(const MessageSettings &messages)
{
    for (int i = 0; i < MessageSettings::Count; ++i) {
        txtMessage[size_t(i)]->setText(messages.texts[size_t(i)]);
        // setText() leaves the cursor at the end, which would scroll a long message past its
        // beginning.
        txtMessage[size_t(i)]->setCursorPosition(0);
        cmdMessage[size_t(i)]->setToolTip(messages.texts[size_t(i)]);
    }
}

MessageSettings MessageWindow::messages() const
{
    MessageSettings messages;
    // The field's limit counts characters, so the text is still cut here.
    for (int i = 0; i < MessageSettings::Count; ++i)
        messages.texts[size_t(i)] = cutSpokenText(txtMessage[size_t(i)]->text().trimmed());
    return messages;
}

} // namespace faruna
