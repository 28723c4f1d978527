#pragma once
// Every modal message box of the system goes through showMessage, so tests can answer them.

#include <QString>
#include <functional>

class QWidget;

namespace faruna {

enum class MsgButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel
};
enum class MsgIcon
{
    None,
    Critical,
    Question,
    Exclamation,
    Information
};
enum class MsgResult
{
    Ok = 1,
    Cancel = 2,
    Retry = 4,
    Yes = 6,
    No = 7
};

struct MessageRequest
{
    QWidget *owner = nullptr;
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

using MessageResponder = std::function<MsgResult(const MessageRequest &)>;

MsgResult showMessage(QWidget *owner, const QString &text, const QString &title,
                      MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);

// Installs a responder that answers in place of the real box; an empty one restores the box.
void setMessageResponder(MessageResponder responder);

} // namespace faruna
