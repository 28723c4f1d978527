/*
 * Lets the user change the control service and shows what came of it. The handlers only call the
 * service; its changed() signal leads back to loadValues(), which fills every control anew from
 * the service, so the window shows what took effect rather than what was clicked. The outcome of
 * the last change is kept in m_lastError and shown under the status until the next change replaces
 * it.
 */
#include "ControlWindow.h"

#include "control/ControlService.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace faruna {

ControlWindow::ControlWindow(ControlService &service, QWidget *parent)
    : QWidget(parent, Qt::Window), m_service(service)
{
    setWindowTitle(QStringLiteral("外部制御"));
    // The controls must exist before they are connected or filled, so these three calls keep their
    // order.
    createControls();
    connectControls();
    loadValues();
    setMinimumWidth(480);
    adjustSize();
}

void ControlWindow::createControls()
{
    auto *grid = new QGridLayout(this);
    chkEnabled = new QCheckBox(QStringLiteral("ほかのプログラムからの操作を受け付ける"), this);
    grid->addWidget(chkEnabled, 0, 0, 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("ポート番号:"), this), 1, 0);
    spnPort = new QSpinBox(this);
    // The same range that configuredPort() accepts, so a port chosen here is not replaced by the
    // default when it is read back.
    spnPort->setRange(1024, 65535);
    spnPort->setAccessibleName(QStringLiteral("ポート番号"));
    grid->addWidget(spnPort, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("(既定 %1)").arg(ControlService::DefaultPort), this),
                    1, 2);

    grid->addWidget(new QLabel(QStringLiteral("パネルのページ:"), this), 2, 0);
    txtPanelUrl = new QLineEdit(this);
    txtPanelUrl->setReadOnly(true);
    grid->addWidget(txtPanelUrl, 2, 1);
    cmdCopyPanel = new QPushButton(QStringLiteral("コピー"), this);
    grid->addWidget(cmdCopyPanel, 2, 2);

    grid->addWidget(new QLabel(QStringLiteral("API:"), this), 3, 0);
    txtApiUrl = new QLineEdit(this);
    txtApiUrl->setReadOnly(true);
    grid->addWidget(txtApiUrl, 3, 1);
    cmdCopyApi = new QPushButton(QStringLiteral("コピー"), this);
    grid->addWidget(cmdCopyApi, 3, 2);

    cmdCopyToken = new QPushButton(QStringLiteral("トークンをコピー"), this);
    grid->addWidget(cmdCopyToken, 4, 1);
    cmdRenewToken = new QPushButton(QStringLiteral("トークンを作り直す"), this);
    grid->addWidget(cmdRenewToken, 4, 2);
    lblTokenFile = new QLabel(this);
    lblTokenFile->setWordWrap(true);
    grid->addWidget(lblTokenFile, 5, 0, 1, 3);
    lblStatus = new QLabel(this);
    lblStatus->setWordWrap(true);
    grid->addWidget(lblStatus, 6, 0, 1, 3);
}

void ControlWindow::connectControls()
{
    // clicked comes only from the user. With toggled, the setChecked() in loadValues() could call
    // setEnabled() again from inside its own changed() signal.
    connect(chkEnabled, &QCheckBox::clicked, this, [this](bool on) {
        QString error;
        m_service.setEnabled(on, &error);
        report(error);
    });
    connect(spnPort, &QSpinBox::editingFinished, this, [this] {
        // editingFinished also comes when the field merely loses the focus. Without this test,
        // leaving the field would close and restart a running server.
        if (quint16(spnPort->value()) == m_service.configuredPort())
            return;
        QString error;
        m_service.setPort(quint16(spnPort->value()), &error);
        report(error);
    });
    connect(cmdCopyPanel, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(txtPanelUrl->text()); });
    connect(cmdCopyApi, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(txtApiUrl->text()); });
    // The token is asked for at the click, so a renewed one is copied without any step in between.
    connect(cmdCopyToken, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(QString::fromLatin1(m_service.token())); });
    connect(cmdRenewToken, &QPushButton::clicked, this, [this] {
        QString error;
        // On success the text is a notice rather than an error; report() shows both in the same
        // place.
        report(m_service.renewToken(&error)
                   ? QStringLiteral("新しいトークンを作りました。前のトークンはもう使えません。")
                   : error);
    });
    // Changes made elsewhere, such as a start of the service after this window was built, reach
    // the controls this way.
    connect(&m_service, &ControlService::changed, this, &ControlWindow::loadValues);
}

void ControlWindow::loadValues()
{
    // The box follows the settings and not the server, so it can be ticked while the status below
    // says that nothing is served.
    chkEnabled->setChecked(m_service.enabled());
    spnPort->setValue(m_service.configuredPort());
    txtPanelUrl->setText(m_service.panelUrl());
    txtApiUrl->setText(m_service.apiUrl());
    // The token is empty while the interface is off or failed to start; a click would then only
    // empty the clipboard.
    cmdCopyToken->setEnabled(!m_service.token().isEmpty());
    lblTokenFile->setText(
        QStringLiteral("トークンのファイル (本人だけが読めます): %1").arg(m_service.tokenPath()));
    // Served or not, as the server is, whatever the box says; and why not, when it should.
    QString status = m_service.listening()
                         ? QStringLiteral("受付中: 127.0.0.1 と [::1] のポート %1")
                               .arg(m_service.server().port())
                         : QStringLiteral("止まっています。");
    if (!m_service.listening() && !m_service.problem().isEmpty())
        status += u'\n' + m_service.problem();
    // When apply() fails, the same reason arrives twice, as problem() and through the caller's
    // error text. It is shown once.
    if (!m_lastError.isEmpty() && m_lastError != m_service.problem())
        status += u'\n' + m_lastError;
    lblStatus->setText(status);
}

// The service's changed() has often filled the window already, but with the outcome before this
// one, so it is filled again. An empty text clears the last message.
void ControlWindow::report(const QString &text)
{
    m_lastError = text;
    loadValues();
}

} // namespace faruna
