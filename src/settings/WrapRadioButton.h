#pragma once
// An option button whose caption wraps onto several lines beside the indicator, for the long
// explanations the sound page puts on its choices.

#include <QRadioButton>

namespace faruna {

class WrapRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit WrapRadioButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

} // namespace faruna
