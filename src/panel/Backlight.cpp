#include "Backlight.h"

#include "app/Form1.h"
#include "app/PanelLayout.h"
#include "common/FileSystem.h"
#include "common/MessageBox.h"
#include "settings/frmOption.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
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

// Qt's own limit on one decoded image (megabytes); a picture that would pass it is refused
// before decoding (Qt would refuse it too, with a complaint on the terminal).
qint64 maxDecodedBytes()
{
    return qint64(QImageReader::allocationLimit()) << 20;
}

// The panel is drawn opaque: a picture with an alpha channel (a 32-bit bitmap with a mask, a
// GIF with a transparent colour) is laid over black, as the platform's picture loader did,
// instead of letting the window's grey show through.
QImage opaque(QImage image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::black);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

// The picture loader reads bitmaps, GIF and JPEG by their content, whatever the name says;
// anything else, or a file that does not decode, is an invalid picture.
//
// The panel shows a picture at its natural size from the top-left corner, so only the part
// that fits the window is read: a photo of many megapixels decodes to 502 x 292 pixels (JPEG
// decodes no further than that part), and passes the decoder's size limit.
PictureResult loadPicture(const QString &path)
{
    QFile file(path);
    if (!openRegularFile(file)) {
        const bool missing = file.error() == QFileDevice::OpenError && !file.exists();
        return {{}, missing ? kFileNotFound : kPathFileAccess};
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // No turning by the photo's orientation tag: the picture shows as stored.
    reader.setAutoTransform(false);
    const QByteArray format = reader.format().toLower();
    if (format != "bmp" && format != "gif" && format != "jpeg" && format != "jpg")
        return {{}, kInvalidPicture};
    const QSize size = reader.size();
    if (size.isValid()) {
        const QRect shown = QRect(QPoint(0, 0), size) & QRect(0, 0, PanelWidth, PanelHeight);
        if (shown.isEmpty())
            return {{}, kInvalidPicture};
        const bool clipsWhileDecoding = reader.supportsOption(QImageIOHandler::ClipRect);
        const QSize decoded = clipsWhileDecoding ? shown.size() : size;
        if (qint64(decoded.width()) * decoded.height() * 4 > maxDecodedBytes())
            return {{}, kInvalidPicture};
        if (shown.size() != size)
            reader.setClipRect(shown);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {{}, reader.error() == QImageReader::DeviceError ? kDeviceIo : kInvalidPicture};
    // Qt reads a pixel ratio from names such as "panel@2x.bmp" and would draw the picture at
    // half size; a panel picture is always one pixel per pixel.
    image.setDevicePixelRatio(1.0);
    return {opaque(std::move(image)), 0};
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
