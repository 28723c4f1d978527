#pragma once
// One of the control panel's two route-entry panels (digit lists, keypad). Both lie at the same
// place; a double-click on the one in front sends it to the back.

#include <QFrame>

namespace faruna {

class EntryPanel : public QFrame
{
    Q_OBJECT

public:
    explicit EntryPanel(QWidget *parent = nullptr);

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace faruna
