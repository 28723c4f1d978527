// The backlight switch's effect on the panel: the picture of each state and the colour of the
// ticket-number labels, with user pictures that exist, are missing or are no pictures at all.

#include "panel/Backlight.h"
#include "app/Form1.h"
#include "app/mdlModel.h"
#include "settings/frmOption.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace faruna {
namespace {

// Button numbers in Option3, indexed by backlight state 0 to 2, that choose the user's own picture
// for that state: 6 for state 0, 2 for state 1, 5 for state 2. The numbers follow no formula, so
// tests go through this table.
constexpr int kUserOption[3] = {6, 2, 5};
// The partner buttons that choose the built-in picture, in the same state order. The built-in
// number is one above the user one for states 0 and 1 (6/7, 2/3) but one below for state 2 (5/4).
constexpr int kBuiltInOption[3] = {7, 3, 4};
// The colour expected wherever the picture does not cover the panel.
const QColor kWindowGrey(0x80, 0x80, 0x80);

QImage solid(QSize size, QColor colour)
{
    // RGB32 has no alpha, so what the tests read back is the plain colour and involves no
    // blending.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// True when a pixel of exactly `colour` lies inside `area` of `image`: the text of a label.
bool hasPixel(const QImage &image, const QRect &area, QColor colour)
{
    // QRect's bottom() and right() name the last row and column inside the rectangle, hence the
    // inclusive bounds.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The match is exact on purpose: smoothed glyph edges are mixtures with the
            // background, so only a fully covered pixel of the text counts. One is enough.
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
        }
    }
    return false;
}

// Compares channel by channel, because JPEG compression and alpha blending may shift a value
// slightly. With the default tolerance 0x20 matches 0x26 but not 0x27.
bool near(QColor a, QColor b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Qt reads GIF but does not write it: a one-colour GIF built by hand. The LZW stream sends a
// clear code before every two pixels, so every code stays 3 bits wide.
QByteArray solidGif(QSize size, QColor colour)
{
    QByteArray gif("GIF89a");
    // GIF stores 16-bit numbers low byte first: 200 becomes C8 00.
    auto word = [&gif](int value) {
        gif.append(char(value & 0xFF));
        gif.append(char((value >> 8) & 0xFF));
    };
    word(size.width());
    word(size.height());
    gif.append(char(0x80)); // global colour table of two entries
    gif.append(char(0));
    gif.append(char(0));
    // The wanted colour is entry 0, so every pixel is index 0. Black only fills the second entry,
    // which the smallest table must have.
    for (QColor entry : {colour, QColor(Qt::black)}) {
        gif.append(char(entry.red()));
        gif.append(char(entry.green()));
        gif.append(char(entry.blue()));
    }
    // The image descriptor: one image at 0,0 that covers the whole canvas.
    gif.append(',');
    word(0);
    word(0);
    word(size.width());
    word(size.height());
    gif.append(char(0));
    gif.append(char(2)); // minimum code size: clear 4, end 5

    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    // Packs 3-bit codes from the low end of each byte, as GIF wants. The codes 4, 0, 0 make nine
    // bits: the byte 04 goes out and one bit stays in `bits` for the next byte. `count` is below 8
    // between calls.
    auto code = [&](int value) {
        bits |= quint32(value) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    const int pixels = size.width() * size.height();
    for (int i = 0; i < pixels; ++i) {
        // After a clear code the first pixel adds no dictionary entry and the second adds entry 6.
        // A third would add entry 7 and widen the following codes to 4 bits, which `code` cannot
        // write, so the dictionary is cleared before that.
        if (i % 2 == 0)
            code(4);
        code(0);
    }
    code(5);
    // The end code rarely finishes on a byte boundary; the remaining bits go out in a last byte
    // padded with zeros.
    if (count > 0)
        data.append(char(bits & 0xFF));
    // The length of a data block is a single byte, so the stream is cut into pieces of at most
    // 255. A 200 x 100 picture takes 30001 codes, that is 11251 bytes: 44 full blocks and one of
    // 31.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    // A block of length zero ends the image data, and the semicolon ends the file.
    gif.append(char(0));
    gif.append(';');
    return gif;
}

// Holds a panel and its options window with defaults loaded, a folder for pictures and a recorder
// for message boxes. A test sets the options, calls ApplyBacklight for a state, then checks the
// picture, the labels and the recorded messages. The order of the members matters: `options` is
// built from `panel`, and `label0Colour` is read from it before the constructor's body runs.
class Backlight : public ::testing::Test
{
protected:
    Backlight() : panel(QStringLiteral("bus")), options(panel)
    {
        mdlModel::InitPanelDefaults(panel, options);
        // Distinct colours per state, so a label shows which state coloured it.
        frmOption::setButtonColor(options.Command5[0], 0x00FFFFFF);
        // Command5[n] carries the label colour of state n: white, green and magenta. The tests
        // repeat these numbers in their calls of expectLabelColour, so both must change together.
        frmOption::setButtonColor(options.Command5[1], 0x0000FF00);
        frmOption::setButtonColor(options.Command5[2], 0x00FF00FF);
    }

    // Switches to separate settings per state, picks the user picture for `state` and enters its
    // path. The path is not checked here, so tests can pass missing or unsuitable files.
    void chooseUserPicture(int state, const QString &path)
    {
        options.Option3[1]->setChecked(true);
        options.Option3[kUserOption[state]]->setChecked(true);
        options.txtSelectPanel[state]->setText(path);
    }

    // Writes `image` into the temporary folder and returns its path. The format comes from
    // `format` alone and not from the name's extension, which lets a test store a PNG under a .bmp
    // name.
    QString writePicture(const QString &name, const QImage &image, const char *format)
    {
        const QString path = temp.filePath(name);
        // For GIF only the size and the top left pixel are used, so the image must be of one
        // colour.
        if (qstrcmp(format, "GIF") == 0)
            test::writeFile(path, solidGif(image.size(), image.pixelColor(0, 0)));
        else
            EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // Checks labels 1 to 18 through their palettes, then looks at the drawn panel, since a palette
    // alone does not prove that the text appears in that colour.
    void expectLabelColour(OleColor colour)
    {
        for (int i = 1; i <= 18; ++i)
            EXPECT_EQ(panel.lblSeiriNum[i]->palette().color(QPalette::WindowText), toQColor(colour))
                << i;
        // Label 0 is outside the switch's reach: it must keep the colour it had when the panel was
        // built.
        EXPECT_EQ(panel.lblSeiriNum[0]->palette().color(QPalette::WindowText), label0Colour);
        const QImage shot = panel.grab().toImage();
        EXPECT_TRUE(hasPixel(shot, panel.lblSeiriNum[7]->geometry(), toQColor(colour)));
    }

    test::MessageRecorder messages;
    QTemporaryDir temp;
    Form1 panel;
    frmOption options;
    QColor label0Colour = panel.lblSeiriNum[0]->palette().color(QPalette::WindowText);
};

TEST_F(Backlight, BuiltInPictureServesEveryStateAndOnlyLabelColoursDiffer)
{
    const QImage builtIn = panel.imgRes[0];
    ASSERT_FALSE(builtIn.isNull());
    const OleColor colours[3] = {0x00FFFFFF, 0x0000FF00, 0x00FF00FF};
    // State 0 comes last, so it is reached from state 2 and its white has to replace the magenta.
    for (int state : {1, 2, 0}) {
        ApplyBacklight(state, panel, options);
        // QImage compares contents, so an equal copy of the holder's picture passes too.
        EXPECT_EQ(panel.picture(), builtIn) << state;
        expectLabelColour(colours[state]);
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Backlight, EachStateTakesItsOwnHolderWhenBuiltIn)
{
    const QColor holders[3] = {Qt::darkBlue, Qt::darkGreen, Qt::darkRed};
    for (int i = 0; i < 3; ++i)
        panel.imgRes[i] = solid({502, 292}, holders[i]);
    // "個別に設定する" with the built-in choice of the state also takes the holder.
    options.Option3[1]->setChecked(true);
    // Selects the built-in partner for all three states at once; the loop below then only changes
    // the state.
    for (int i = 0; i < 3; ++i)
        options.Option3[kBuiltInOption[i]]->setChecked(true);
    for (int state = 0; state < 3; ++state) {
        ApplyBacklight(state, panel, options);
        // Read from the drawn panel, at a spot that must stay clear of labels because the match is
        // exact. Each holder has its own colour, so a picture taken from the wrong one fails.
        EXPECT_EQ(panel.grab().toImage().pixelColor(30, 100), holders[state]) << state;
    }
}

TEST_F(Backlight, UserPicturesOfEachFormatShowFromTheTopLeftOverGrey)
{
    struct Case
    {
        int state;
        const char *name;
        const char *format;
        QColor colour;
    };
    // Each format is tied to a different state, so three runs cover both the formats and the three
    // path fields.
    const Case cases[] = {
        {0, "off.bmp", "BMP", QColor(0x20, 0x40, 0x60)},
        {1, "on1.gif", "GIF", QColor(0xFF, 0x00, 0x00)},
        {2, "on2.jpg", "JPG", QColor(0x00, 0x00, 0xFF)},
    };
    for (const Case &c : cases) {
        chooseUserPicture(c.state, writePicture(QString::fromLatin1(c.name),
                                                solid({200, 100}, c.colour), c.format));
        ApplyBacklight(c.state, panel, options);
        const QImage shot = panel.grab().toImage();
        EXPECT_TRUE(near(shot.pixelColor(5, 5), c.colour)) << c.name;
        // The last pixel of a 200 x 100 picture. Together with 201,5 below it pins the picture's
        // right edge at its natural size.
        EXPECT_TRUE(near(shot.pixelColor(199, 99), c.colour)) << c.name;
        // Beyond the picture the window's grey shows: right of it and below it.
        EXPECT_EQ(shot.pixelColor(201, 5), kWindowGrey) << c.name;
        // Row 285 is below the 100 rows of the picture but still inside the panel's 292.
        EXPECT_EQ(shot.pixelColor(5, 285), kWindowGrey) << c.name;
        EXPECT_EQ(panel.picture().size(), QSize(200, 100)) << c.name;
    }
    EXPECT_TRUE(messages.messages().empty());
    // The loop ended with state 2, so its magenta is what remains.
    expectLabelColour(0x00FF00FF);
}

TEST_F(Backlight, ALargePictureIsCutOffNotScaled)
{
    // Columns of colour every 100 pixels: scaling would move the edges.
    QImage big(600, 400, QImage::Format_RGB32);
    const QColor bands[6] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    {
        // The inner block ends the painter before the image is copied and saved.
        QPainter painter(&big);
        for (int band = 0; band < 6; ++band)
            painter.fillRect(band * 100, 0, 100, 400, bands[band]);
        painter.fillRect(0, 291, 600, 109, Qt::black); // rows below the panel's last one
    }
    chooseUserPicture(2, writePicture(QStringLiteral("big.bmp"), big, "BMP"));
    ApplyBacklight(2, panel, options);
    const QImage shot = panel.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(502, 292));
    // 99 and 100, like 399 and 400, lie on either side of a band's edge. Were the 600 columns
    // squeezed into 502, the first edge would move to about 84 and column 99 would be green
    // instead of red.
    for (int x : {10, 99, 100, 250, 399, 400, 480}) {
        EXPECT_EQ(shot.pixelColor(x, 80), bands[x / 100]) << x;
    }
    // The last panel column falls in the sixth band, of which only columns 500 and 501 show.
    EXPECT_EQ(shot.pixelColor(501, 80), bands[5]);
    EXPECT_EQ(shot.pixelColor(10, 290), bands[0]);
    // Row 291 is the panel's last and the first black one, while row 290 is still red: this fixes
    // the vertical position to the pixel.
    EXPECT_EQ(shot.pixelColor(10, 291), QColor(Qt::black));
}

TEST_F(Backlight, MissingUserPictureChangesNothingButTheLabels)
{
    const QImage before = panel.picture();
    // Nothing creates this file, so the path is well formed but leads nowhere.
    chooseUserPicture(1, temp.filePath(QStringLiteral("gone.bmp")));
    ApplyBacklight(1, panel, options);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(panel.picture(), before);
    expectLabelColour(0x0000FF00);

    // An empty path is missing too.
    chooseUserPicture(0, QString());
    ApplyBacklight(0, panel, options);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(panel.picture(), before);
    expectLabelColour(0x00FFFFFF);
}

TEST_F(Backlight, AFifoOrADeviceAsUserPictureCountsAsMissing)
{
    const QImage before = panel.picture();
    const QString fifo = temp.filePath(QStringLiteral("panel.bmp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Neither path can be read like a file: opening a FIFO without a writer blocks, and /dev/zero
    // never ends. A loader that tried would hang the test, so the kind of file has to be checked
    // before reading.
    for (const QString &path : {fifo, QStringLiteral("/dev/zero")}) {
        chooseUserPicture(1, path);
        ApplyBacklight(1, panel, options);
        EXPECT_TRUE(messages.messages().empty()) << path.toStdString();
        EXPECT_EQ(panel.picture(), before);
        expectLabelColour(0x0000FF00);
    }
}

TEST_F(Backlight, AFileThatIsNoPictureShowsTheErrorBoxAndStillColoursTheLabels)
{
    const QString notes = temp.filePath(QStringLiteral("notes.bmp"));
    test::writeFile(notes, QByteArrayLiteral("this is a text file, not a bitmap\r\n"));
    // A picture format the loader does not read counts alike, whatever the name says.
    const QString png = writePicture(QStringLiteral("panel.bmp"), solid({50, 50}, Qt::red), "PNG");
    const QString empty = temp.filePath(QStringLiteral("empty.gif"));
    test::writeFile(empty, QByteArray());

    // The recorder keeps earlier boxes, so the expected total rises by one per file: 1, 2, 3.
    std::size_t shown = 0;
    for (const QString &path : {notes, png, empty}) {
        // A fresh known picture before each file, so that a blanked or replaced panel is noticed.
        panel.setPicture(solid({502, 292}, Qt::darkCyan));
        const QImage before = panel.picture();
        chooseUserPicture(2, path);
        ApplyBacklight(2, panel, options);
        // An ASSERT, because back() below needs at least one message.
        ASSERT_EQ(messages.messages().size(), ++shown) << path.toStdString();
        const MessageRequest &box = messages.messages().back();
        EXPECT_EQ(box.title, QStringLiteral("エラー"));
        EXPECT_EQ(box.icon, MsgIcon::Critical);
        EXPECT_EQ(box.buttons, MsgButtons::Ok);
        EXPECT_EQ(box.text,
                  QStringLiteral("エラーです。\r\n\r\nエラーコード：481"
                                 "　指定した画像の内容が不正です。この部分では扱えません。"));
        EXPECT_EQ(panel.picture(), before);
        expectLabelColour(0x00FF00FF);
    }
}

TEST_F(Backlight, AnUnreadableFileReportsAnAccessError)
{
    // Root ignores permission bits, so the file would open and no error could be seen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString path = writePicture(QStringLiteral("locked.bmp"), solid({8, 8}, Qt::red), "BMP");
    // Leaves the owner write permission only. The file exists but cannot be opened for reading,
    // which must give code 75 and not silence as for a missing file.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    chooseUserPicture(0, path);
    ApplyBacklight(0, panel, options);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages().front().text, backlightErrorText(75));
}

// A baseline JPEG of one flat grey, 4:2:0, of any size: Huffman tables of one code each ("0"
// for a DC difference of 0 and for the end of a block) make every block two zero bits, so the
// whole scan is zero bytes and even 45 megapixels take a few hundred kilobytes.
QByteArray flatGreyJpeg(int width, int height)
{
    QByteArray jpeg = QByteArray::fromHex("FFD8");
    // JPEG stores numbers high byte first, unlike GIF and BMP.
    auto word = [&jpeg](int value) {
        jpeg.append(char((value >> 8) & 0xFF));
        jpeg.append(char(value & 0xFF));
    };
    // One quantisation table with all 64 steps at 1. The length 0x43 is 67: two length bytes, the
    // table's number and 64 entries.
    jpeg += QByteArray::fromHex("FFDB0043") + QByteArray(1, 0) + QByteArray(64, 1);
    jpeg += QByteArray::fromHex("FFC0001108");
    word(height);
    word(width);
    // Three components: the first sampled 2 x 2, the others 1 x 1. A 16 x 16 unit therefore has
    // four brightness blocks and two colour blocks.
    jpeg += QByteArray::fromHex("03012200021100031100");
    // How many codes exist for each length from 1 to 16 bits: one of a single bit, no others.
    const QByteArray oneCode = QByteArray::fromHex("01000000000000000000000000000000");
    jpeg += QByteArray::fromHex("FFC4002600") + oneCode + QByteArray(1, 0);
    jpeg += QByteArray::fromHex("10") + oneCode + QByteArray(1, 0);
    jpeg += QByteArray::fromHex("FFDA000C03010002000300003F00");
    // Partial units at the edges count as whole ones. 8192 x 5504 gives 512 x 344 = 176128 units,
    // at 12 bits each 264192 bytes of scan.
    const qint64 mcus = qint64((width + 15) / 16) * ((height + 15) / 16);
    jpeg += QByteArray((mcus * 6 * 2 + 7) / 8, 0); // six blocks of two bits per 16 x 16
    jpeg += QByteArray::fromHex("FFD9");
    return jpeg;
}

// A 32-bit bitmap with an alpha mask (BITMAPV4HEADER, bit fields), rows given top first as
// 0xAARRGGBB.
QByteArray alphaBitmap(int width, const std::vector<quint32> &pixels)
{
    // The height follows from the pixel count, so `pixels` must hold whole rows of `width`, which
    // must not be zero.
    const int height = int(pixels.size()) / width;
    QByteArray bmp;
    auto u32 = [&bmp](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&bmp](quint16 v) {
        bmp.append(char(v & 0xFF));
        bmp.append(char(v >> 8));
    };
    const quint32 data = quint32(pixels.size() * 4);
    bmp += "BM";
    u32(14 + 108 + data);
    u32(0);
    u32(14 + 108);
    u32(108);
    u32(quint32(width));
    // A positive height means that the bottom row is stored first, which is why the pixel loop
    // runs backwards.
    u32(quint32(height));
    u16(1);
    u16(32);
    u32(3); // bit fields
    u32(data);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (quint32 mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        u32(mask);
    u32(0x73524742); // sRGB
    // Zeros for the colour end points and gamma, unused with sRGB. They bring the header to its
    // 108 bytes: 40 + 16 of masks + 4 + 48.
    bmp += QByteArray(36 + 12, 0);
    for (int row = height - 1; row >= 0; --row) {
        // Rows need no padding: at four bytes a pixel they already end on a four-byte boundary.
        for (int x = 0; x < width; ++x)
            u32(pixels[std::size_t(row * width + x)]);
    }
    return bmp;
}

TEST_F(Backlight, AHugePhotoLoadsOnlyThePartThePanelShows)
{
    // 45 megapixels: 180 MB decoded, past Qt's 128 MB limit for one image.
    const QString path = temp.filePath(QStringLiteral("photo.jpg"));
    test::writeFile(path, flatGreyJpeg(8192, 5504));
    ASSERT_EQ(QImageReader(path).size(), QSize(8192, 5504));
    // Static because Qt takes a plain function pointer as handler, so the lambda cannot capture.
    // It is cleared since it outlives one run of the test.
    static QStringList complaints;
    complaints.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { complaints << text; });
    chooseUserPicture(1, path);
    ApplyBacklight(1, panel, options);
    // Restored before the checks, so that later output goes the usual way.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_TRUE(complaints.isEmpty()) << complaints.join(u'\n').toStdString();
    EXPECT_EQ(panel.picture().size(), QSize(502, 292));
    const QImage shown = panel.picture();
    for (QPoint at : {QPoint(0, 0), QPoint(501, 291), QPoint(250, 150)})
        EXPECT_TRUE(near(shown.pixelColor(at), QColor(128, 128, 128), 2))
            << at.x() << "," << at.y() << " " << shown.pixelColor(at).name().toStdString();
}

TEST_F(Backlight, PicturesDrawOnePixelPerPixelWhateverTheirName)
{
    // Qt takes "@2x" in a name for a pixel ratio of 2 and would draw this in 100 x 50.
    const QString path =
        writePicture(QStringLiteral("panel@2x.bmp"), solid({200, 100}, Qt::red), "BMP");
    chooseUserPicture(0, path);
    ApplyBacklight(0, panel, options);
    EXPECT_EQ(panel.picture().devicePixelRatio(), 1.0);
    const QImage shot = panel.grab().toImage();
    // Column 150 would be grey if the picture were drawn at half size.
    EXPECT_EQ(shot.pixelColor(150, 80), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(199, 99), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(201, 99), kWindowGrey);
}

TEST_F(Backlight, AnAlphaBitmapIsDrawnOverBlackNotOverTheWindowGrey)
{
    // Left to right: clear, half-covered red, solid green, solid blue.
    const QString path = temp.filePath(QStringLiteral("masked.bmp"));
    std::vector<quint32> pixels;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const quint32 band[4] = {0x00FFFFFF, 0x80FF0000, 0xFF00FF00, 0xFF0000FF};
            pixels.push_back(band[x / 10]);
        }
    }
    test::writeFile(path, alphaBitmap(40, pixels));
    // Checks the fixture itself: were the alpha mask ignored by Qt, the colours below would prove
    // nothing.
    ASSERT_TRUE(QImage(path).hasAlphaChannel()) << "the fixture has no alpha channel";
    chooseUserPicture(2, path);
    ApplyBacklight(2, panel, options);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_FALSE(panel.picture().hasAlphaChannel());
    const QImage shot = panel.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 20), QColor(Qt::black));
    // Red at alpha 0x80 over black gives 80 00 00. Over the window's grey it would be about C0 40
    // 40.
    EXPECT_TRUE(near(shot.pixelColor(15, 20), QColor(0x80, 0, 0), 2));
    EXPECT_EQ(shot.pixelColor(25, 20), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(35, 20), QColor(Qt::blue));
    // Just right of the 40-pixel picture the grey is untouched: the black lies only under the
    // picture.
    EXPECT_EQ(shot.pixelColor(45, 20), kWindowGrey);
}

TEST(BacklightErrorText, EachCodeCarriesItsReason)
{
    const QString internal = QStringLiteral(
        "　内部的なエラーです。ロビナへ報告してください。エラー場所：frmCtl.Option4_Click()");
    const QString notFound =
        QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
    const QString device = QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
    // Several codes share one reason. 5 and 482 stand for codes without one, whose text ends right
    // after the number.
    const std::vector<std::pair<int, QString>> cases = {
        {7, internal},
        {28, internal},
        {51, internal},
        {53, notFound},
        {75, notFound},
        {76, notFound},
        {57, device},
        {68, device},
        {481, QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。")},
        {5, QString()},
        {482, QString()},
    };
    for (const auto &[code, reason] : cases)
        EXPECT_EQ(backlightErrorText(code), QStringLiteral("エラーです。\r\n\r\nエラーコード：") +
                                                QString::number(code) + reason)
            << code;
}

} // namespace
} // namespace faruna
