#include "DotFace.h"

#include "common/Cp932.h"
#include "common/FileSystem.h"

#include <QFile>
#include <array>
#include <cstdlib>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include <zlib.h>

namespace faruna {

namespace {

// Where Debian's xfonts-shinonome puts its fonts.
constexpr const char *SystemFontFolder = "/usr/share/fonts/X11/misc";

// A glyph larger than this is no glyph of a 16-dot font.
constexpr int MaxGlyphPixels = 64;

struct FaceFiles
{
    DotStyle style;
    int dots;
    const char *fullWidth; // JIS X 0208
    const char *halfWidth; // JIS X 0201: ASCII and half-width kana
};

constexpr std::array<FaceFiles, 4> Files = {{
    {DotStyle::Gothic, 16, "shnmk16.pcf.gz", "shnm8x16r.pcf.gz"},
    {DotStyle::Mincho, 16, "shnmk16min.pcf.gz", "shnm8x16r.pcf.gz"},
    {DotStyle::Gothic, 12, "shnmk12.pcf.gz", "shnm6x12r.pcf.gz"},
    {DotStyle::Mincho, 12, "shnmk12min.pcf.gz", "shnm6x12r.pcf.gz"},
}};

// The faces read so far, one entry per line of Files; a face tried and missing stays missing
// until the folder changes, so a missing file is not looked for at every character.
struct Registry
{
    QString folder = QString::fromLatin1(SystemFontFolder);
    std::array<bool, Files.size()> tried{};
    std::array<std::unique_ptr<DotFace>, Files.size()> faces;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

// The whole file, when it is a regular file within the limit.
std::optional<QByteArray> readBounded(const QString &path)
{
    QFile file(path);
    if (!openRegularFile(file))
        return std::nullopt;
    const qint64 size = file.size();
    if (size <= 0 || size > DotFont::MaxFileBytes)
        return std::nullopt;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

// A gzip stream unpacked whole, or nothing when it is damaged or unpacks past the limit.
std::optional<QByteArray> gunzip(const QByteArray &packed)
{
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    QByteArray out;
    constexpr qsizetype Chunk = 256 * 1024;
    int status = Z_OK;
    while (status == Z_OK) {
        if (out.size() >= DotFont::MaxFontBytes) {
            status = Z_MEM_ERROR;
            break;
        }
        const qsizetype done = out.size();
        out.resize(done + Chunk);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + done);
        stream.avail_out = uInt(Chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(done + Chunk - qsizetype(stream.avail_out));
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the stream ends before its trailer
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || out.size() > DotFont::MaxFontBytes)
        return std::nullopt;
    return out;
}

bool isGzip(const QByteArray &bytes)
{
    return bytes.size() >= 2 && quint8(bytes[0]) == 0x1F && quint8(bytes[1]) == 0x8B;
}

// The glyph of one character in its code page 932 form: the half-width font for a single
// byte, the full-width one for a double-byte code of JIS X 0208.
std::optional<DotGlyph> glyphOf(const DotFont *fullWidth, const DotFont *halfWidth,
                                const QString &character)
{
    const QByteArray bytes = toCp932(character);
    // A character the code page cannot hold comes back as another one.
    if (bytes.isEmpty() || fromCp932(bytes) != character)
        return std::nullopt;
    if (bytes.size() == 1)
        return halfWidth ? halfWidth->glyph(quint8(bytes[0])) : std::nullopt;
    if (bytes.size() != 2 || !fullWidth)
        return std::nullopt;
    const unsigned jis = jisOfCp932((unsigned(quint8(bytes[0])) << 8) | quint8(bytes[1]));
    return jis ? fullWidth->glyph(jis) : std::nullopt;
}

bool fits(const DotFont &font, const char *charset, int dots)
{
    return font.height() == dots && font.charset().startsWith(QLatin1String(charset));
}

} // namespace

struct DotFont::Handles
{
    QByteArray data; // FreeType reads the font from here as long as the face lives
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~Handles()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

DotFont::DotFont(std::unique_ptr<Handles> handles) : m_handles(std::move(handles))
{
    FT_Face face = m_handles->face;
    m_height = face->available_sizes[0].height;
    m_ascent = int(face->size->metrics.ascender >> 6);
    const char *encoding = nullptr;
    const char *registry = nullptr;
    if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0 && encoding && registry)
        m_charset = QString::fromLatin1(registry) + u'-' + QString::fromLatin1(encoding);
}

DotFont::~DotFont() = default;

std::unique_ptr<DotFont> DotFont::open(const QString &path)
{
    const std::optional<QByteArray> bytes = readBounded(path);
    return bytes ? fromBytes(*bytes) : nullptr;
}

std::unique_ptr<DotFont> DotFont::fromBytes(const QByteArray &fileBytes)
{
    if (fileBytes.size() > MaxFileBytes)
        return nullptr;
    std::optional<QByteArray> bytes = isGzip(fileBytes) ? gunzip(fileBytes) : fileBytes;
    if (!bytes || bytes->isEmpty() || bytes->size() > MaxFontBytes)
        return nullptr;

    auto handles = std::make_unique<Handles>();
    handles->data = std::move(*bytes);
    if (FT_Init_FreeType(&handles->library) != 0) {
        handles->library = nullptr;
        return nullptr;
    }
    if (FT_New_Memory_Face(handles->library,
                           reinterpret_cast<const FT_Byte *>(handles->data.constData()),
                           FT_Long(handles->data.size()), 0, &handles->face) != 0) {
        handles->face = nullptr;
        return nullptr;
    }
    FT_Face face = handles->face;
    // One strike of dots, nothing to scale.
    if (FT_IS_SCALABLE(face) || face->num_fixed_sizes != 1 || face->num_charmaps < 1)
        return nullptr;
    const int height = face->available_sizes[0].height;
    if (height <= 0 || height > MaxGlyphPixels || FT_Select_Size(face, 0) != 0)
        return nullptr;
    // The kanji fonts carry their JIS codes in a charmap of no named encoding: take the first.
    if (!face->charmap && FT_Set_Charmap(face, face->charmaps[0]) != 0)
        return nullptr;
    const long ascent = face->size->metrics.ascender >> 6;
    if (ascent < 0 || ascent > height)
        return nullptr;
    return std::unique_ptr<DotFont>(new DotFont(std::move(handles)));
}

std::optional<DotGlyph> DotFont::glyph(unsigned code) const
{
    FT_Face face = m_handles->face;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        return std::nullopt;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap &bitmap = slot->bitmap;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return std::nullopt;
    if (bitmap.width > unsigned(MaxGlyphPixels) || bitmap.rows > unsigned(MaxGlyphPixels))
        return std::nullopt;
    // Where a glyph of a dot font can stand: within a few lines of its pen position.
    const long advance = slot->advance.x >> 6;
    if (std::abs(slot->bitmap_left) > MaxGlyphPixels ||
        std::abs(slot->bitmap_top) > MaxGlyphPixels || advance < 0 || advance > MaxGlyphPixels)
        return std::nullopt;
    DotGlyph glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = m_ascent - slot->bitmap_top;
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    glyph.advance = int(advance);
    glyph.dots.resize(std::size_t(glyph.width) * std::size_t(glyph.height));
    for (int y = 0; y < glyph.height; ++y) {
        const unsigned char *row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x)
            glyph.dots[std::size_t(y) * glyph.width + x] = (row[x / 8] >> (7 - x % 8)) & 1;
    }
    return glyph;
}

DotFace::DotFace(std::unique_ptr<DotFont> fullWidth, std::unique_ptr<DotFont> halfWidth)
    : m_fullWidth(std::move(fullWidth)), m_halfWidth(std::move(halfWidth))
{
}

DotFace::~DotFace() = default;

int DotFace::size() const
{
    return m_fullWidth ? m_fullWidth->height() : m_halfWidth ? m_halfWidth->height() : 0;
}

bool DotFace::print(QImage &image, int left, int top, const QString &text, QRgb ink) const
{
    std::vector<DotGlyph> glyphs;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        std::optional<DotGlyph> glyph =
            glyphOf(m_fullWidth.get(), m_halfWidth.get(), text.mid(i, length));
        if (!glyph)
            return false;
        glyphs.push_back(std::move(*glyph));
        i += length;
    }
    int pen = left;
    for (const DotGlyph &glyph : glyphs) {
        for (int y = 0; y < glyph.height; ++y) {
            const int py = top + glyph.top + y;
            if (py < 0 || py >= image.height())
                continue;
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
            for (int x = 0; x < glyph.width; ++x) {
                const int px = pen + glyph.left + x;
                if (px >= 0 && px < image.width() && glyph.dot(x, y))
                    line[px] = ink;
            }
        }
        pen += glyph.advance;
    }
    return true;
}

QString dotFaceName(DotStyle style)
{
    return style == DotStyle::Mincho ? QStringLiteral("ドット明朝")
                                     : QStringLiteral("ドットゴシック");
}

std::optional<DotStyle> dotStyleOfFace(const QString &face)
{
    for (DotStyle style : {DotStyle::Gothic, DotStyle::Mincho})
        if (face == dotFaceName(style))
            return style;
    return std::nullopt;
}

QString outlineFaceOf(DotStyle style)
{
    return style == DotStyle::Mincho ? QStringLiteral("ＭＳ 明朝")
                                     : QStringLiteral("ＭＳ ゴシック");
}

const DotFace *dotFace(DotStyle style, int dots)
{
    Registry &r = registry();
    for (std::size_t i = 0; i < Files.size(); ++i) {
        if (Files[i].style != style || Files[i].dots != dots)
            continue;
        if (!r.tried[i]) {
            r.tried[i] = true;
            const QString folder = withSeparator(r.folder);
            std::unique_ptr<DotFont> full =
                DotFont::open(folder + QString::fromLatin1(Files[i].fullWidth));
            // Only a kanji font of the strike makes a face; the half-width partner may be
            // missing, and single-byte characters then go to the outline face. A font of
            // another character set would give other characters for the same codes.
            if (full && fits(*full, "JISX0208", dots)) {
                std::unique_ptr<DotFont> half =
                    DotFont::open(folder + QString::fromLatin1(Files[i].halfWidth));
                if (half && !fits(*half, "JISX0201", dots))
                    half.reset();
                r.faces[i] = std::make_unique<DotFace>(std::move(full), std::move(half));
            }
        }
        return r.faces[i].get();
    }
    return nullptr;
}

QString dotFontFolder()
{
    return registry().folder;
}

void setDotFontFolder(const QString &folder)
{
    Registry &r = registry();
    r.folder = folder.isEmpty() ? QString::fromLatin1(SystemFontFolder) : folder;
    r.tried = {};
    for (auto &face : r.faces)
        face.reset();
}

unsigned jisOfCp932(unsigned code)
{
    const unsigned lead = code >> 8;
    const unsigned trail = code & 0xFF;
    if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF)))
        return 0;
    if (trail < 0x40 || trail > 0xFC || trail == 0x7F)
        return 0;
    // Each lead byte holds two JIS rows: trail bytes 0x40..0x9E the odd one, 0x9F..0xFC the even.
    unsigned row = (lead - (lead <= 0x9F ? 0x70 : 0xB0)) << 1;
    unsigned cell;
    if (trail < 0x9F) {
        row -= 1;
        cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
    } else {
        cell = trail - 0x7E;
    }
    return (row << 8) | cell;
}

} // namespace faruna
