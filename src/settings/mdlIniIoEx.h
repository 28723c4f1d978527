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

// The file this model reads and writes; App sets it at start.
void setSettingsFile(const QString &path);
QString settingsFile();
// The folder that holds the settings file, with a trailing "/": small per-model files of other
// parts live beside it, under names of their own.
QString settingsFolder();

// Reads the file and restores the options dialog, the control panel and the panel window.
// The file format is not in place yet: nothing is read, every default stays.
void LoadSettings(Form1 &panel, frmOption &options, frmCtl &ctl);

// Writes the whole file. The file format is not in place yet: nothing is written.
void SaveSettings(Form1 &panel, frmOption &options, frmCtl &ctl);

} // namespace faruna::mdlIniIoEx
