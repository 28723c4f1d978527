/*
 * Puts a message to the user, or to whatever stands in for the user, and returns one answer type
 * for both. A message goes to the innermost capture if there is one, else to the installed
 * responder, else to a real QMessageBox. Capture and responder are process-wide and reached
 * without a lock.
 */
#include "MessageBox.h"

#include <QMessageBox>

namespace faruna {

namespace {

MessageResponder &responder()
{
    static MessageResponder instance;
    return instance;
}

MessageCapture *&capture()
{
    static MessageCapture *innermost = nullptr;
    return innermost;
}

// YesNo has no Cancel to fall back on, so closing it counts as No; the other sets that offer
// Cancel give Cancel.
MsgResult closingAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        return MsgResult::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel:
        break;
    }
    return MsgResult::Cancel;
}

QMessageBox::StandardButtons standardButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// Qt's button values differ from MsgResult's numbers, so they are mapped, not cast:
// QMessageBox::Yes becomes 6. Whatever is not listed counts as Ok.
MsgResult toResult(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    case QMessageBox::Retry:
        return MsgResult::Retry;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    default:
        return MsgResult::Ok;
    }
}

} // namespace

MsgResult showMessage(QWidget *owner, const QString &text, const QString &title, MsgButtons buttons,
                      MsgIcon icon)
{
    const MessageRequest request{owner, text, title, buttons, icon};
    if (MessageCapture *kept = capture()) {
        kept->m_messages.push_back(request);
        return closingAnswer(buttons);
    }
    if (responder())
        return responder()(request);

    QMessageBox box(boxIcon(icon), title, text, standardButtons(buttons), owner);
    // With an owner only that window and its parents are blocked; without one, every window of the
    // program is.
    box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    return toResult(box.exec());
}

void setMessageResponder(MessageResponder newResponder)
{
    responder() = std::move(newResponder);
}

MessageCapture::MessageCapture() : m_outer(capture())
{
    capture() = this;
}

// Captures form a chain through m_outer, so they must end in reverse order of creation, as nested
// scopes do. Ending an outer one first would later put back a pointer to a capture that is gone.
MessageCapture::~MessageCapture()
{
    capture() = m_outer;
}

} // namespace faruna
