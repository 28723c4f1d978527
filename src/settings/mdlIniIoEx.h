#pragma once
// The settings file beside the program (model name + ".in4"): read once at the end of start-up,
// rewritten whole at exit.

#include <QString>

namespace faruna {
class Form1;
class frmCtl;
class frmOption;
} // namespace faruna

namespace faruna::mdlIniIoEx {

// True for the folder of an installed program: the bin/ of a prefix that holds share/faruna
// (/usr/bin, /usr/local/bin, ~/.local/bin after an install there).
bool isInstalledProgramFolder(const QString &programFolder);
// Where a model keeps its settings file: model name + ".in4" beside the program (the build
// folder, a copy of the program or a link to it in a folder of the user's), except for an
// installed program or a program folder that cannot be written: then the same name in
// configFolder, which is made when the file is first saved.
QString settingsPlace(const QString &programFolder, const QString &modelName,
                      const QString &configFolder);
// The user's own configuration folder of the program: $XDG_CONFIG_HOME/faruna.
QString userConfigFolder();

// The file this model reads and writes; App sets it at start.
void setSettingsFile(const QString &path);
QString settingsFile();
// The folder that holds the settings file, with a trailing "/": small per-model files of other
// parts live beside it, under names of their own.
QString settingsFolder();
// Makes the settings folder when it does not exist yet (the user's configuration folder before
// the first save); true when it exists afterwards. Writers of files beside the settings file
// call it first.
bool makeSettingsFolder();

// Reads the file and restores the panel's digits and stop-name display, the options dialog, the
// control panel and the panel window, then applies the options. A missing file changes nothing
// and says nothing; any other failure shows the error box and skips the steps after it. A file
// that ends early leaves the settings past its end as they were.
void LoadSettings(Form1 &panel, frmOption &options, frmCtl &ctl);

// Writes the whole file. The old file is replaced only once the new one is whole on the disk;
// a failure keeps it and shows the error box.
void SaveSettings(Form1 &panel, frmOption &options, frmCtl &ctl);

} // namespace faruna::mdlIniIoEx
