#pragma once
// How large the panel is shown and where, remembered per model in the [view] section of the
// model's settings; earlier versions kept it in a small file of its own beside the settings
// file (model name + ".view"), which is read once to carry the choice over. No window here.
//
//   scale=200        100, 150, 200, 300 (per cent) or fit (as large as the screen allows)
//   fullscreen=1     0 or 1
//   monitor=HDMI-1   the screen's name

#include <QString>
#include <map>
#include <optional>

namespace faruna {

struct PanelViewState
{
    int percent = 100; // used when fit is false
    bool fit = false;
    bool fullScreen = false;
    QString monitor; // empty: the screen the window is on

    bool operator==(const PanelViewState &) const = default;
};

namespace PanelViewFile {

// The scales the menu offers, in per cent.
inline constexpr int Percents[] = {100, 150, 200, 300};
inline constexpr qint64 MaxFileBytes = 4096;
inline constexpr int MaxMonitorName = 200;

// model name + ".view" in the settings file's folder.
QString pathFor(const QString &settingsFolder, const QString &modelName);

// The state in a file, or nothing when it is missing, not a regular file, too large or not
// text. Lines that do not parse keep the default of their key.
std::optional<PanelViewState> read(const QString &path);
// Parses the text of such a file.
PanelViewState parse(const QByteArray &text);
QByteArray format(const PanelViewState &state);
// The same keys as a section of the model's settings.
inline QString sectionName()
{
    return QStringLiteral("view");
}
PanelViewState fromSection(const std::map<QString, QString> &section);
std::map<QString, QString> toSection(const PanelViewState &state);
// Writes the whole file through a temporary file, by the writers' rule (SafeSaveFile); false
// when it could not be written.
bool write(const QString &path, const PanelViewState &state);

} // namespace PanelViewFile

} // namespace faruna
