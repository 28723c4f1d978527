#pragma once
// A small command button whose caption is a letter of the Windows symbol face "Marlett", where
// "r" is a cross. No such face exists here, so the button draws the symbol itself.

#include <QPushButton>

namespace faruna {

class SymbolButton : public QPushButton
{
    Q_OBJECT

public:
    explicit SymbolButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace faruna
