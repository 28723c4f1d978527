#include "Backlight.h"

#include "app/Form1.h"
#include "common/FileSystem.h"
#include "common/MessageBox.h"
#include "settings/frmOption.h"

#include <QFile>
#include <QImageReader>
#include <array>
#include <optional>

namespace faruna {

namespace {

// Failure codes of the file and picture layer.
constexpr int kFileNotFound = 53;
constexpr int kPathFileAccess = 75;
constexpr int kDeviceIo = 57;
constexpr int kInvalidPicture = 481;

// The "ユーザーパネル" option of each state among Option3(0..7).
constexpr std::array<int, 3> kUserPanelOption = {6, 2, 5};

struct PictureResult
{
    QImage image;
    int failure = 0;
};

// The picture loader reads bitmaps, GIF and JPEG by their content, whatever the name says;
// anything else, or a file that does not decode, is an invalid picture.
PictureResult loadPicture(const QString &path)
{
    QFile file(path);
    if (!openRegularFile(file)) {
        const bool missing = file.error() == QFileDevice::OpenError && !file.exists();
        return {{}, missing ? kFileNotFound : kPathFileAccess};
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format != "bmp" && format != "gif" && format != "jpeg" && format != "jpg")
        return {{}, kInvalidPicture};
    QImage image = reader.read();
    if (image.isNull())
        return {{}, reader.error() == QImageReader::DeviceError ? kDeviceIo : kInvalidPicture};
    return {std::move(image), 0};
}

} // namespace

QString backlightErrorText(int code)
{
    const QString internal = QStringLiteral(
        "　内部的なエラーです。ロビナへ報告してください。エラー場所：frmCtl.Option4_Click()");
    const QString notFound =
        QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
    const QString device = QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
    QString reason;
    switch (code) {
    case 7:
    case 28:
    case 51:
        reason = internal;
        break;
    case 53:
    case 75:
    case 76:
        reason = notFound;
        break;
    case 57:
    case 68:
        reason = device;
        break;
    case 481:
        reason = QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
        break;
    default:
        break;
    }
    return QStringLiteral("エラーです。\r\n\r\nエラーコード：") + QString::number(code) + reason;
}

void setSeiriNumColor(Form1 &panel, OleColor color)
{
    for (std::size_t i = 1; i < panel.lblSeiriNum.size(); ++i) {
        QLabel *label = panel.lblSeiriNum[i];
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, toQColor(color));
        label->setPalette(palette);
    }
}

void ApplyBacklight(int index, Form1 &panel, frmOption &options)
{
    if (index < 0 || index > 2)
        return;
    const OleColor labelColor = frmOption::buttonColor(options.Command5[index]);

    int failure = 0;
    if (options.Option3[1]->isChecked() && options.Option3[kUserPanelOption[index]]->isChecked()) {
        // A user picture that is not there is an optional input: nothing changes, no message.
        const QString path = options.txtSelectPanel[index]->text();
        if (FileExists(path)) {
            PictureResult loaded = loadPicture(path);
            if (loaded.failure == 0)
                panel.setPicture(loaded.image);
            else
                failure = loaded.failure;
        }
    } else {
        panel.setPicture(panel.imgRes[index]);
    }

    if (failure != 0) {
        QWidget *owner = options.isVisible() ? static_cast<QWidget *>(&options) : &panel;
        showMessage(owner, backlightErrorText(failure), QStringLiteral("エラー"), MsgButtons::Ok,
                    MsgIcon::Critical);
    }
    setSeiriNumColor(panel, labelColor);
}

} // namespace faruna
