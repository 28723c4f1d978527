#pragma once
// One digit wheel of the console's route and section entry: a list of "0" to "9" of which only
// one row shows, the neighbouring wheel covering the rest. The mouse wheel and the arrow keys
// move the selection one digit at a time; a click selects the digit in view.

#include <QListWidget>

namespace faruna {

class DigitList : public QListWidget
{
    Q_OBJECT

public:
    explicit DigitList(QWidget *parent = nullptr);

    // The selected digit's text, "" when none is selected.
    QString selectedText() const;

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_wheelRemainder = 0;
};

} // namespace faruna
