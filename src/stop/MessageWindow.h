#pragma once
// The driver's message buttons (案内放送): ten buttons, each speaking its fixed message, with the
// message beside it to edit. A small tool window of the panel; Ctrl+1 .. Ctrl+0 speak the same
// messages from here and from the other windows.

#include "stop/StopSettings.h"

#include <QWidget>
#include <array>
#include <functional>

class QLineEdit;
class QPushButton;

namespace faruna {

class MessageWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MessageWindow(QWidget *parent = nullptr);

    void setMessages(const MessageSettings &messages);
    MessageSettings messages() const;

    // Button `index` (0..9, labelled 1..9, 0) was pressed.
    std::function<void(int index)> onSpeak;
    // A message was edited (on leaving its field or Enter): the whole set as it stands now.
    std::function<void(const MessageSettings &)> onEdited;

    std::array<QPushButton *, MessageSettings::Count> cmdMessage{};
    std::array<QLineEdit *, MessageSettings::Count> txtMessage{};

    // The key label of button index: "1".."9", "0".
    static QString keyLabel(int index);

private:
    void createControls();
    void connectControls();
};

} // namespace faruna
