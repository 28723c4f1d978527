#pragma once
// The resource library's folder dialog: modal to its owner, returns the chosen folder.

#include <QString>
#include <functional>

class QWidget;

namespace faruna {

// The chosen folder, "" when cancelled. The prompt stands in the dialog's title.
QString Zk3FolderDlg(QWidget *owner, const QString &prompt);

// Tests answer the dialog in its place; an empty responder restores the real dialog.
struct Zk3FolderRequest
{
    QWidget *owner = nullptr;
    QString prompt;
};
using Zk3FolderResponder = std::function<QString(const Zk3FolderRequest &)>;
void setZk3FolderResponder(Zk3FolderResponder responder);

} // namespace faruna
