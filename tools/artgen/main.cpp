// artgen OUTPUT.cpp NAME=PICTURE.png...: writes the built-in pictures (assets/panel.png,
// assets/faruna.png) as C++ data for app/BuiltinArt: each picture's colours and its pixels as runs
// of one colour, left to right and top to bottom. Run by the build, so the program makes its
// pictures from a few kilobytes of runs without a PNG decoder, and the committed PNG files stay
// the pictures' one source (tools/panelart draws them). A PICTURE starting with ":/" is one of
// Qt's own resources (the Fusion style's group-box frame), decoded here by the same Qt.

#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QString>
#include <QTextStream>
#include <QWidget>
#include <cstdio>
#include <vector>

namespace {

struct Runs
{
    std::vector<QRgb> palette;
    std::vector<unsigned> indices;
    std::vector<unsigned> lengths;
};

constexpr unsigned LongestRun = 0xFFFF;

// Pixels as runs; the colours are the image's own 32-bit values, alpha included.
bool toRuns(const QImage &image, Runs &runs)
{
    QHash<QRgb, unsigned> index;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb colour = line[x];
            auto found = index.constFind(colour);
            if (found == index.cend()) {
                if (runs.palette.size() == 256)
                    return false;
                found = index.insert(colour, unsigned(runs.palette.size()));
                runs.palette.push_back(colour);
            }
            if (!runs.indices.empty() && runs.indices.back() == *found &&
                runs.lengths.back() < LongestRun) {
                ++runs.lengths.back();
            } else {
                runs.indices.push_back(*found);
                runs.lengths.push_back(1);
            }
        }
    }
    return true;
}

void writeList(QTextStream &out, const std::vector<unsigned> &values, const char *format,
               int perLine)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i % perLine == 0 ? "    " : " ") << QString::asprintf(format, values[i]) << ',';
        if (i % perLine == std::size_t(perLine - 1) || i + 1 == values.size())
            out << '\n';
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: artgen OUTPUT.cpp NAME=PICTURE.png...\n", stderr);
        return 2;
    }
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "artgen: cannot write %s\n", argv[1]);
        return 1;
    }
    // Qt's style pictures are resources of the Widgets library, registered once it is loaded:
    // a use of it keeps the library among the program's own.
    static const QMetaObject *volatile widgets = &QWidget::staticMetaObject;
    if (!widgets)
        return 1;
    QTextStream out(&file);
    out << "// Made by the build (tools/artgen) from the pictures in assets/; do not edit.\n\n"
           "#include \"app/BuiltinArtData.h\"\n\n"
           "namespace faruna::art {\n";
    for (int i = 2; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const qsizetype equals = argument.indexOf(u'=');
        if (equals <= 0) {
            std::fprintf(stderr, "artgen: %s is not NAME=PICTURE.png\n", argv[i]);
            return 2;
        }
        const QString name = argument.left(equals);
        QImageReader reader(argument.mid(equals + 1), "png");
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        Runs runs;
        if (image.isNull() || !toRuns(image, runs)) {
            std::fprintf(stderr, "artgen: cannot read %s as a picture of up to 256 colours\n",
                         qPrintable(argument.mid(equals + 1)));
            return 1;
        }
        out << "\nnamespace {\n\nconst QRgb " << name << "Colours[] = {\n";
        writeList(out, std::vector<unsigned>(runs.palette.begin(), runs.palette.end()), "0x%08X",
                  6);
        out << "};\n\nconst std::uint8_t " << name << "Indices[] = {\n";
        writeList(out, runs.indices, "%u", 20);
        out << "};\n\nconst std::uint16_t " << name << "Lengths[] = {\n";
        writeList(out, runs.lengths, "%u", 16);
        out << "};\n\n} // namespace\n\n";
        out << "const RunPicture " << name << "{" << image.width() << ", " << image.height() << ", "
            << name << "Colours, " << name << "Indices, " << name << "Lengths, "
            << runs.indices.size() << "};\n";
    }
    out << "\n} // namespace faruna::art\n";
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        std::fprintf(stderr, "artgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
