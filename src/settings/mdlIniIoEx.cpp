#include "mdlIniIoEx.h"

#include <QFileInfo>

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

QString settingsFolder()
{
    const QString path = settingsPath();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath() + u'/';
}

void LoadSettings(Form1 &, frmOption &, frmCtl &) {}

void SaveSettings(Form1 &, frmOption &, frmCtl &) {}

} // namespace faruna::mdlIniIoEx
