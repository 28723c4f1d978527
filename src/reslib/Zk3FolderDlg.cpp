/*
 * Asks for one folder with Qt's own dialog, unless a responder is set, which then answers without
 * a dialog being opened.
 */
#include "Zk3FolderDlg.h"

#include <QFileDialog>

namespace faruna {

namespace {

Zk3FolderResponder &folderResponder()
{
    // Being local to the function, the responder is constructed on first use, so it exists even
    // for a caller that runs during static initialisation.
    static Zk3FolderResponder responder;
    return responder;
}

} // namespace

QString Zk3FolderDlg(QWidget *owner, const QString &prompt)
{
    if (folderResponder())
        return folderResponder()(Zk3FolderRequest{owner, prompt});

    QFileDialog dialog(owner, prompt);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

void setZk3FolderResponder(Zk3FolderResponder responder)
{
    folderResponder() = std::move(responder);
}

} // namespace faruna
