#include "mdlIniIoEx.h"

#include "app/Form1.h"
#include "common/MessageBox.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "operation/frmCtl.h"
#include "settings/SettingsFile.h"
#include "settings/frmOption.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace faruna::mdlIniIoEx {

namespace {

const QString ProgramTitle = QStringLiteral("ファルナ");

QString &settingsPath()
{
    static QString path;
    return path;
}

void showFailure(QWidget *owner, const Failure &failure)
{
    showMessage(owner,
                QStringLiteral("エラー Code:") + QString::number(failure.code) +
                    QStringLiteral("\r\n内容:") + failure.description,
                ProgramTitle, MsgButtons::Ok, MsgIcon::None);
}

// 52 and 53 (no file, or no usable name) end loading without a word.
bool silent(const Failure &failure)
{
    return failure.code == 52 || failure.code == 53;
}

// The record as the windows hold it now: the settings of a file that ends early stay these.
SettingsRecord currentRecord(Form1 &panel, const frmOption &options, const frmCtl &ctl)
{
    SettingsRecord record;
    for (int i = 1; i <= SettingsRecord::DegitCount; ++i) {
        DegitSetInfo &entry = record.degitSetInfo[i - 1];
        entry.ZeroMode = panel.Degit[i]->ZeroMode();
        entry.Shift = panel.Degit[i]->Shift();
        entry.FillZero = panel.Degit[i]->FillZero();
    }
    options.GetOptionInfo(record);
    record.ctrlDataInfo = ctl.GetCtrlDataInfo();
    record.formInfo = panel.GetFormInfo();
    record.CustColors = options.CustColors;
    return record;
}

} // namespace

bool isInstalledProgramFolder(const QString &programFolder)
{
    // Through its links, so that /bin on a merged /usr is /usr/bin.
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (folder.isEmpty() || QFileInfo(folder).fileName() != QLatin1String("bin"))
        return false;
    return QFileInfo(QFileInfo(folder).path() + QStringLiteral("/share/faruna")).isDir();
}

QString settingsPlace(const QString &programFolder, const QString &modelName,
                      const QString &configFolder)
{
    const QString name = modelName + QStringLiteral(".in4");
    const QFileInfo folder(programFolder);
    if (!isInstalledProgramFolder(programFolder) && folder.isDir() && folder.isWritable())
        return QDir(programFolder).filePath(name);
    return QDir(configFolder).filePath(name);
}

QString userConfigFolder()
{
    // Not AppConfigLocation: that follows the application's name, which tests and tools set
    // to their own.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/faruna");
}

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

bool makeSettingsFolder()
{
    const QString folder = settingsFolder();
    return !folder.isEmpty() && QDir().mkpath(folder);
}

void LoadSettings(Form1 &panel, frmOption &options, frmCtl &ctl)
{
    SettingsRecord record = currentRecord(panel, options, ctl);
    if (std::optional<Failure> failure = SettingsFile::read(settingsFile(), record)) {
        if (!silent(*failure))
            showFailure(&panel, *failure);
        return;
    }
    // The colour dialogs' custom colours are the dialog's own table: read straight into it.
    options.CustColors = record.CustColors;

    // The fare digits: their own settings, the digit colours, and blank until a fare shows.
    const DegitInfo &colours = record.degitInfo;
    for (int i = 1; i <= SettingsRecord::DegitCount; ++i) {
        M_Degit *digit = panel.Degit[i];
        const DegitSetInfo &entry = record.degitSetInfo[i - 1];
        digit->setZeroMode(entry.ZeroMode);
        digit->setShift(entry.Shift);
        digit->setFillZero(entry.FillZero);
        digit->setBackColor(colours.Command8[0]);
        digit->setBaseForeColor(colours.Command8[1]);
        digit->setDegitForeColor(colours.Command8[2]);
        digit->setValue(QStringLiteral(" "));
    }
    for (M_Degit *clock : panel.TimeDegit) {
        clock->setBackColor(colours.Command8[0]);
        clock->setBaseForeColor(colours.Command8[1]);
        clock->setDegitForeColor(colours.Command8[2]);
    }

    const ChimeiInfo &chimei = record.chimeiInfo;
    ChimeiCtl_DX *strip = panel.ChimeiCtl;
    strip->setBackColor(chimei.Command9[0]);
    strip->setForeColor(chimei.Command9[1]);
    strip->setTsugiwaMode(chimei.Combo6);
    strip->setTsugiwaColor(chimei.Command9[2]);
    strip->setTsugiwaBold(chimei.Check5 != 0);
    strip->setTsugiwaFontMode(chimei.Combo5);

    if (std::optional<Failure> failure = options.SetOptionInfo(record)) {
        showFailure(&panel, *failure);
        return;
    }
    if (std::optional<Failure> failure = ctl.SetCtrlDataInfo(record.ctrlDataInfo)) {
        showFailure(&panel, *failure);
        return;
    }
    panel.SetFormInfo(record.formInfo);
    // Last, so its font, bold and prefix settings are the ones that stay.
    options.SetProp();
}

void SaveSettings(Form1 &panel, frmOption &options, frmCtl &ctl)
{
    const SettingsRecord record = currentRecord(panel, options, ctl);
    // The user's configuration folder may not exist before the first save; where it cannot be
    // made, the write below fails and says so.
    makeSettingsFolder();
    if (std::optional<Failure> failure = SettingsFile::write(settingsFile(), record))
        showFailure(&ctl, *failure);
}

} // namespace faruna::mdlIniIoEx
