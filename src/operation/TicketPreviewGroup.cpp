/*
 * Builds the preview controls, resizes the window around them and draws the ticket of the stop on
 * display. frmCtl::DispData asks for a drawing at each stop it shows; the picture then stays in
 * the picture box, where the copy menu takes it from. Options, clock and fare data are all read
 * through the window, so nothing is cached here.
 */
#include "TicketPreviewGroup.h"

#include "common/Twips.h"
#include "operation/ConsoleWidgets.h"
#include "operation/frmCtl.h"
#include "reslib/Zk4Plugin.h"
#include "settings/frmOption.h"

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
    // The toggle is connected by frmCtl, which calls Check4_Click here and then keeps the widened
    // window on the screen.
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
    // The menu has no button of its own and opens only from a right click on the picture.
    connect(picSeirikenPrev, &PictureBox::rightClicked, this,
            [this](const QPoint &at) { MnuHide->popup(at); });
    connect(MnuHideCopy, &QAction::triggered, this, [this] { copyTicket(); });
}

void TicketPreviewGroup::copyTicket()
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picSeirikenPrev->image());
}

void TicketPreviewGroup::Check4_Click()
{
    // Both widths are outer widths: 9000 twips open, the design size closed.
    const bool open = Check4->isChecked();
    // At 96 dpi 9000 twips are 600 pixels; less 3 pixels of border on each side, the client width
    // is 594.
    const int clientWidth = open ? twipsToPixels(9000) - 2 * FrameBorder : frmCtl::DesignWidth;
    // The size is fixed, so this call is also what brings the controls right of the design width
    // into view or hides them.
    m_window.setFixedSize(clientWidth, frmCtl::DesignHeight);
    Check4->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    Check4->setToolTip(open ? QStringLiteral("整理券プレビューを隠します")
                            : QStringLiteral("整理券プレビューを開きます"));
}

QString TicketPreviewGroup::dateText(const QDateTime &now) const
{
    const frmOption &options = m_window.options();
    // Only this choice uses the clock reading passed in. With neither of the first two buttons
    // checked, the label's text is used as it stands.
    if (options.Option4[0]->isChecked())
        return now.date().toString(QStringLiteral("MM-dd-yyyy"));
    if (options.Option4[1]->isChecked())
        return m_window.RouteDate();
    return options.Label10->text();
}

void TicketPreviewGroup::showTicketPreview(std::int16_t n)
{
    const frmOption &options = m_window.options();
    // One reading of the clock gives the ticket's date and time alike.
    const QDateTime now = m_window.now();
    const QString date = dateText(now);
    // Cleared before the checks, so a record that does not exist or a preview switched off leaves
    // an empty pane, not the previous stop's ticket.
    picSeirikenPrev->clear();
    const FareRecord *record = m_window.fareData().record(n);
    if (options.chkUseSeiriPrev->checkState() == Qt::Checked && record) {
        // The ticket is drawn into the box's image, not on the screen. Combo1 gives -1 when
        // nothing is selected, and a route number that is not numeric is passed as 0.
        ZK4_DrawSeiriken(options.txtSeiriPlgDir->text(), picSeirikenPrev->image(), record->StopName,
                         date, now.time().toString(QStringLiteral("HH:mm:ss")),
                         m_window.fareData().RouteNo.toInt(), record->TicketNo, n,
                         static_cast<std::int16_t>(Combo1->currentIndex()));
    }
    // Runs even when no ticket was drawn, so that the cleared pane is repainted too.
    picSeirikenPrev->update();
}

} // namespace faruna
