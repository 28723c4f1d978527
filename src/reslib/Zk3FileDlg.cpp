/*
 * Asks for one existing file to open, through Qt's dialog or a responder set in its place. The
 * filter arrives as one string of null-separated pairs and is converted to Qt's name filters
 * before either gets it.
 */
#include "Zk3FileDlg.h"

#include <QFileDialog>

namespace faruna {

namespace {

Zk3FileResponder &fileResponder()
{
    static Zk3FileResponder responder;
    return responder;
}

} // namespace

QString makeZk3Filter(std::initializer_list<std::pair<QString, QString>> pairs)
{
    // One pair Text and *.txt gives "Text\0*.txt\0\0"; the doubled null ends the list.
    QString filter;
    for (const auto &[description, pattern] : pairs) {
        filter += description;
        filter += QChar(0);
        filter += pattern;
        filter += QChar(0);
    }
    filter += QChar(0);
    return filter;
}

QStringList toQtNameFilters(const QString &filter)
{
    QStringList pieces = filter.split(QChar(0));
    // Everything from the first empty piece on is the terminator.
    const qsizetype end = pieces.indexOf(QString());
    // That string splits into Text, *.txt and two empty pieces, so end is 2 and the pair remains.
    if (end >= 0)
        pieces.resize(end);

    QStringList nameFilters;
    // Steps by pairs; a description without a pattern at the end is dropped.
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        const QString description = pieces.at(i).trimmed();
        // Qt separates patterns with spaces: "*.a;*.b" becomes "*.a *.b".
        const QString patterns =
            pieces.at(i + 1).split(u';', Qt::SkipEmptyParts).join(u' ').trimmed();
        // Avoids showing the patterns twice when the description already ends with them in this
        // form.
        if (description.endsWith(u'(' + patterns + u')'))
            nameFilters << description;
        else
            nameFilters << description + QStringLiteral(" (") + patterns + u')';
    }
    return nameFilters;
}

QString Zk3FileDlg(QWidget *owner, std::int32_t flags, const QString &filter,
                   const QString &initialText, const QString &title)
{
    const QStringList nameFilters = toQtNameFilters(filter);
    if (fileResponder())
        return fileResponder()(Zk3FileRequest{owner, flags, nameFilters, initialText, title});

    QFileDialog dialog(owner, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    if (!initialText.isEmpty())
        dialog.selectFile(initialText);
    // Cancelling gives an empty string.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

void setZk3FileResponder(Zk3FileResponder responder)
{
    fileResponder() = std::move(responder);
}

} // namespace faruna
