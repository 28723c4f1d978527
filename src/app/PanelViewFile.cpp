/*
 * Turns the view state into key=value lines and back, for a file and for a settings section. Both
 * stores go through the same text: fromSection builds lines for parse, and toSection splits what
 * format wrote, so the checks on values sit in parse alone. Every input yields a state, since a
 * rejected value leaves the field as it was; only read can return nothing.
 */
#include "PanelViewFile.h"
#include "common/FileSystem.h"
#include "common/SafeSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace faruna::PanelViewFile {

namespace {

bool isPercent(int value)
{
    return std::find(std::begin(Percents), std::end(Percents), value) != std::end(Percents);
}

bool isPlainName(const QString &name)
{
    if (name.size() > MaxMonitorName)
        return false;
    // Only control characters are refused, so names with spaces or Japanese letters pass, and so
    // does the empty name.
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

QString pathFor(const QString &settingsFolder, const QString &modelName)
{
    return QDir(settingsFolder).filePath(modelName + QStringLiteral(".view"));
}

PanelViewState parse(const QByteArray &text)
{
    PanelViewState state;
    const QList<QByteArray> lines = text.split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        const qsizetype equals = line.indexOf('=');
        // Skips lines without '=' (-1) and lines with nothing before it (0), such as "=200".
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QString value = QString::fromUtf8(line.mid(equals + 1).trimmed());
        if (key == "scale") {
            bool number = false;
            const int percent = value.toInt(&number);
            // A later valid line wins over an earlier one: "fit" and then "200" ends with fit off
            // and 200 per cent, while "125" is not on the list and changes nothing.
            if (value == QLatin1String("fit")) {
                state.fit = true;
            } else if (number && isPercent(percent)) {
                state.fit = false;
                state.percent = percent;
            }
        } else if (key == "fullscreen") {
            if (value == QLatin1String("1") || value == QLatin1String("0"))
                state.fullScreen = value == QLatin1String("1");
        } else if (key == "monitor") {
            if (isPlainName(value))
                state.monitor = value;
        }
    }
    return state;
}

std::optional<PanelViewState> read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!openRegularFile(file))
        return std::nullopt;
    // Read no more than the bound even if the file grew since it was looked at.
    const QByteArray text = file.read(MaxFileBytes + 1);
    // The extra byte tells a full file from one that is too long: 4096 bytes pass, 4097 are
    // refused.
    if (text.size() > MaxFileBytes || text.contains('\0'))
        return std::nullopt;
    return parse(text);
}

QByteArray format(const PanelViewState &state)
{
    QByteArray text;
    // With fit on, percent is not written, so it reads back as its default of 100.
    text += "scale=" + (state.fit ? QByteArray("fit") : QByteArray::number(state.percent)) + '\n';
    text += "fullscreen=" + QByteArray(state.fullScreen ? "1" : "0") + '\n';
    QString monitor = state.monitor.left(MaxMonitorName);
    // A line break inside the name would start a new line, which parse could take for another key.
    monitor.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    text += "monitor=" + monitor.toUtf8() + '\n';
    return text;
}

PanelViewState fromSection(const std::map<QString, QString> &section)
{
    QByteArray text;
    for (const auto &[key, value] : section) {
        QString line = value;
        line.remove(u'\n').remove(u'\r');
        text += key.toUtf8() + '=' + line.toUtf8() + '\n';
    }
    return parse(text);
}

std::map<QString, QString> toSection(const PanelViewState &state)
{
    std::map<QString, QString> section;
    for (const QByteArray &line : format(state).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // The text ends in a line break, so split gives an empty last piece; it has no '=' and is
        // left out.
        if (equals > 0)
            section[QString::fromUtf8(line.left(equals))] = QString::fromUtf8(line.mid(equals + 1));
    }
    return section;
}

bool write(const QString &path, const PanelViewState &state)
{
    return saveWholeFile(path, format(state), SafeSaveFile::Options::ownFile());
}

} // namespace faruna::PanelViewFile
