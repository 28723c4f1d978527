#include "mdlIniIoEx.h"

namespace faruna::mdlIniIoEx {

namespace {

QString &settingsPath()
{
    static QString path;
    return path;
}

} // namespace

void setSettingsFile(const QString &path)
{
    settingsPath() = path;
}

QString settingsFile()
{
    return settingsPath();
}

void LoadSettings(Form1 &, frmOption &, frmCtl &) {}

void SaveSettings(Form1 &, frmOption &, frmCtl &) {}

} // namespace faruna::mdlIniIoEx
