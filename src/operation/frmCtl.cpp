#include "frmCtl.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace faruna {

frmCtl::frmCtl(Form1 &panel, frmOption &options, QWidget *parent)
    : QWidget(parent), m_panel(panel), m_options(options)
{
    setWindowTitle(QStringLiteral("集中操作盤"));
}

frmCtl::~frmCtl() = default;

void frmCtl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}

void frmCtl::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
}

} // namespace faruna
