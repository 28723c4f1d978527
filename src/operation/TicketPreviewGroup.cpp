#include "TicketPreviewGroup.h"

#include "common/Twips.h"
#include "operation/ConsoleWidgets.h"
#include "operation/frmCtl.h"

#include <QApplication>
#include <QClipboard>

namespace faruna {

using namespace consoleui;

namespace {

// The preview closes back to the design width; open, the window is 9000 twips wide outside.
constexpr int FrameBorder = 3; // pixels each side of the fixed dialog border

} // namespace

TicketPreviewGroup::TicketPreviewGroup(frmCtl &window) : QObject(&window), m_window(window) {}

void TicketPreviewGroup::createControls()
{
    QWidget *window = &m_window;
    Check4 = makePushCheck(window, QStringLiteral(">>"), {329, 3, 22, 20});
    Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    Label4 = makeLabel(window, QStringLiteral("整理券プレビュー"), {358, 9, 90, 15}, White);
    picSeirikenPrev = new PictureBox(window);
    picSeirikenPrev->setGeometry(361, 26, 220, 93);
    picSeirikenPrev->setBackColor(Qt::white);
    Combo1 = new QComboBox(window);
    Combo1->setGeometry(362, 144, 200, 20);
    MnuHide = new QMenu(window);
    MnuHide->setTitle(QStringLiteral("MnuHide"));
    MnuHideCopy = MnuHide->addAction(QStringLiteral("コピー(&C)"));
}

void TicketPreviewGroup::connectControls()
{
    connect(picSeirikenPrev, &PictureBox::rightClicked, this,
            [this](const QPoint &at) { MnuHide->popup(at); });
    connect(MnuHideCopy, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setImage(picSeirikenPrev->image()); });
}

void TicketPreviewGroup::Check4_Click()
{
    // Both widths are outer widths: 9000 twips open, the design size closed.
    const bool open = Check4->isChecked();
    const int clientWidth = open ? twipsToPixels(9000) - 2 * FrameBorder : frmCtl::DesignWidth;
    m_window.setFixedSize(clientWidth, frmCtl::DesignHeight);
    Check4->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    Check4->setToolTip(open ? QStringLiteral("整理券プレビューを隠します")
                            : QStringLiteral("整理券プレビューを開きます"));
}

void TicketPreviewGroup::showTicketPreview(std::int16_t)
{
    // The pane is cleared at every display; a ticket is drawn on it only by a ticket plug-in,
    // which the build does not carry yet.
    picSeirikenPrev->clear();
    picSeirikenPrev->update();
}

} // namespace faruna
