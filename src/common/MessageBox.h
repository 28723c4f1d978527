#pragma once
// Every modal message box of the system goes through showMessage, so tests can answer them.

#include <QString>
#include <functional>
#include <vector>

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

// While it lives, no box opens (neither does a responder hear of it): each message is kept and
// answered as closing its box would answer it (OK, or else Cancel or No). The innermost of
// nested captures keeps the messages.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    const std::vector<MessageRequest> &messages() const { return m_messages; }

private:
    friend MsgResult showMessage(QWidget *, const QString &, const QString &, MsgButtons, MsgIcon);
    MessageCapture *m_outer = nullptr;
    std::vector<MessageRequest> m_messages;
};

} // namespace faruna
