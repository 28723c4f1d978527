#pragma once
// A push button whose caption wraps onto several lines inside its fixed size, as the device's
// graphical option buttons and check boxes show long captions.

#include <QPushButton>

namespace faruna {

class WrapPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit WrapPushButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace faruna
