#pragma once
// The announcement tape group of the control panel (grpM_Tape): back, forward, stop and the
// speech adjustment. Without a speech engine it reads "音合使用不可" and stays disabled.

#include <QGroupBox>
#include <QObject>
#include <QPushButton>
#include <QString>

namespace faruna {

class TapeGroup : public QObject
{
    Q_OBJECT

public:
    explicit TapeGroup(QObject *parent) : QObject(parent) {}

    void createControls(QWidget *window);
    void connectControls();

    // The announcement tape's three moments: the window's first showing, a route setting, the
    // end of the program.
    void TapeInit();
    void LoadTapeData(const QString &folder, const QString &route);
    void TapeRelease();

    // Whether announcements can be used: the group is enabled again after a display erase only
    // then.
    bool available() const { return m_tapeAvailable; }

    QGroupBox *grpM_Tape = nullptr;
    QPushButton *cmdTapeBack = nullptr;
    QPushButton *cmdTapeNext = nullptr;
    QPushButton *cmdTapeStop = nullptr;
    QPushButton *cmdTapeSet = nullptr;

private:
    bool m_tapeAvailable = false;
};

} // namespace faruna
