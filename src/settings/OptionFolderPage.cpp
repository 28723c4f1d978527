#include "OptionFolderPage.h"

#include "settings/OptionWidgets.h"
#include "settings/frmOption.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace faruna {

using namespace optionui;

OptionFolderPage::OptionFolderPage(frmOption &dialog, QGroupBox *page)
    : QObject(&dialog), m_dialog(dialog), m_page(page)
{
}

void OptionFolderPage::createControls()
{
    static constexpr int kTops[2] = {36, 132};
    static const char16_t *const kLabels[2] = {u"運賃データ(*.hy3)のあるフォルダー：",
                                               u"放送用データ(*****Tp.csv)のあるフォルダー："};
    static const char16_t *const kOpen[2] = {u"上記運賃データの場所をエクスプローラで開く",
                                             u"上記放送用データの場所をエクスプローラで開く"};
    for (int i = 0; i < 2; ++i) {
        const int top = kTops[i];
        Label3[i] = makeLabel(m_page, QString::fromUtf16(kLabels[i]), {20, top, 420, 14});
        Text2[i] = makeText(m_page, {20, top + 17, 444, 20});
        Command3[i] = makeButton(m_page, QStringLiteral("..."), {468, top + 17, 35, 20});
        Command10[i] = makeButton(m_page, QString::fromUtf16(kOpen[i]), {20, top + 42, 290, 24});
    }
}

void OptionFolderPage::connectControls()
{
    for (int i = 0; i < 2; ++i) {
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
        connect(Command10[i], &QPushButton::clicked, this, [this, i] { Command10_Click(i); });
    }
}

void OptionFolderPage::loadValues() {}

void OptionFolderPage::Command3_Click(int Index)
{
    const QString folder = m_dialog.GetPathString(QString());
    if (!folder.isEmpty())
        Text2[Index]->setText(folder);
}

void OptionFolderPage::Command10_Click(int Index)
{
    // Only an existing folder is handed to the desktop: its opener would run a program or a
    // launcher file named here. A folder typed relative to the program's folder (where the
    // program runs) counts; anything else opens nothing, without a message.
    QString folder = Text2[Index]->text();
    if (folder.isEmpty())
        return;
    folder.replace(u'\\', u'/');
    const QFileInfo info(folder);
    if (info.isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(info.canonicalFilePath()));
}

} // namespace faruna
