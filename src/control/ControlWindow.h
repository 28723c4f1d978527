#pragma once
// The window 「外部制御」: switches the model's control interface on and off, sets its port,
// copies the addresses of the panel page and the API and the token, and makes a new token.

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace faruna {

class ControlService;

class ControlWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ControlWindow(ControlService &service, QWidget *parent = nullptr);

    QCheckBox *chkEnabled = nullptr;
    QSpinBox *spnPort = nullptr;
    QLabel *lblStatus = nullptr;
    QLineEdit *txtPanelUrl = nullptr;
    QLineEdit *txtApiUrl = nullptr;
    QPushButton *cmdCopyPanel = nullptr;
    QPushButton *cmdCopyApi = nullptr;
    QPushButton *cmdCopyToken = nullptr;
    QPushButton *cmdRenewToken = nullptr;
    QLabel *lblTokenFile = nullptr;

private:
    void createControls();
    void connectControls();
    void loadValues();
    // Shows the outcome of the last change under the status.
    void report(const QString &text);

    ControlService &m_service;
    QString m_lastError;
};

} // namespace faruna
