// cp932gen OUTPUT: writes the code page 932 tables of the program (common/Cp932Table) as C++
// source. Run by the build: it asks Qt's ICU converter for "windows-31j" about every single byte,
// every lead byte with every second byte and every code point, so the program converts exactly
// as that converter does without opening it at run time (the converter's data costs about 1 MB
// of resident memory from the first settings read on). Every assumption the tables' layout
// makes about the converter's answers is checked here; one that does not hold stops the build.

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr const char *CodePage = "windows-31j";

// Values of the tables (see common/Cp932Table.h).
constexpr char16_t LeadByte = 0xFFFF;
constexpr char16_t NotATrail = 0xFFFF;
constexpr char16_t Unassigned = 0xFFFD;
constexpr std::uint16_t Substituted = 0xFFFF;
constexpr std::uint16_t Dropped = 0xFFFE;

[[noreturn]] void fail(const char *what, unsigned code)
{
    std::fprintf(stderr, "cp932gen: the converter does not fit the tables: %s (0x%X)\n", what,
                 code);
    std::exit(1);
}

struct Decoded
{
    QString text;
    bool error = false;
};

Decoded decode(const QByteArray &bytes)
{
    QStringDecoder decoder(CodePage, QStringDecoder::Flag::Stateless);
    Decoded result;
    result.text = decoder(bytes);
    result.error = decoder.hasError();
    return result;
}

struct Encoded
{
    QByteArray bytes;
    bool error = false;
};

// One character as text (QString::fromUcs4 would take U+FEFF for a byte order mark and drop it).
QString textOf(char32_t code)
{
    return QChar::fromUcs4(code).operator QStringView().toString();
}

Encoded encode(char32_t code)
{
    QStringEncoder encoder(CodePage, QStringEncoder::Flag::Stateless);
    Encoded result;
    result.bytes = encoder(textOf(code));
    result.error = encoder.hasError();
    return result;
}

QString hex4(unsigned value)
{
    return QString::asprintf("0x%04X", value);
}

void writeRows(QTextStream &out, const std::vector<unsigned> &values, int perLine)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i % perLine == 0 ? "    " : " ") << hex4(values[i]) << ',';
        if (i % perLine == std::size_t(perLine - 1) || i + 1 == values.size())
            out << '\n';
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: cp932gen OUTPUT.cpp\n", stderr);
        return 2;
    }
    if (!QStringDecoder(CodePage).isValid() || !QStringEncoder(CodePage).isValid()) {
        std::fputs("cp932gen: Qt has no converter for windows-31j (built without ICU?)\n", stderr);
        return 1;
    }

    // Single bytes: one character each, or nothing for a lead byte that waits for its second.
    std::vector<unsigned> single(256), singleError(256 / 32);
    std::vector<int> leadRow(256, -1);
    std::vector<int> leads;
    for (int b = 0; b < 256; ++b) {
        const Decoded d = decode(QByteArray(1, char(b)));
        if (d.text.isEmpty()) {
            if (!d.error)
                fail("a byte that gives nothing without an error", unsigned(b));
            single[b] = LeadByte;
            leadRow[b] = int(leads.size());
            leads.push_back(b);
            continue;
        }
        if (d.text.size() != 1 || d.text[0].unicode() == LeadByte)
            fail("a single byte that is not one character", unsigned(b));
        single[b] = d.text[0].unicode();
        if (d.error)
            singleError[b / 32] |= 1u << (b % 32);
    }
    const char16_t singleSub = 0x1A;

    // Lead byte and second byte: a character, the converter's mark for an unassigned pair, or
    // the single-byte substitute for the lead with the second byte read again on its own.
    std::vector<unsigned> pairs;
    pairs.reserve(leads.size() * 256);
    for (int lead : leads) {
        for (int trail = 0; trail < 256; ++trail) {
            QByteArray bytes;
            bytes.append(char(lead));
            bytes.append(char(trail));
            const Decoded d = decode(bytes);
            if (d.text.size() == 1 && !d.error) {
                const char16_t c = d.text[0].unicode();
                if (c == Unassigned || c == NotATrail)
                    fail("a pair that maps to a mark of the table", unsigned(lead << 8 | trail));
                pairs.push_back(c);
            } else if (d.text.size() == 1 && d.error && d.text[0].unicode() == Unassigned) {
                pairs.push_back(Unassigned);
            } else if (d.text.size() == 2 && d.error && d.text[0].unicode() == singleSub &&
                       leadRow[trail] < 0 && d.text[1].unicode() == single[trail]) {
                pairs.push_back(NotATrail);
            } else {
                fail("a pair of another kind", unsigned(lead << 8 | trail));
            }
        }
    }

    // Code points: the bytes, the substitute, or nothing (characters the converter leaves out,
    // such as variation selectors). The substitute is what an unassigned character gives.
    const Encoded sub = encode(0x10FFFF);
    if (!sub.error || sub.bytes.size() != 2)
        fail("an unassigned character without a two-byte substitute", 0x10FFFF);
    const unsigned subBytes = unsigned(quint8(sub.bytes[0])) << 8 | quint8(sub.bytes[1]);
    std::map<int, std::vector<unsigned>> pages; // page (code >> 8) -> 256 entries
    std::vector<unsigned> oneWay;               // bytes without error that read back otherwise
    std::vector<std::pair<unsigned, unsigned>> droppedAbove; // ranges beyond the BMP
    for (char32_t code = 0; code < 0x110000; ++code) {
        if (code >= 0xD800 && code < 0xE000)
            continue; // halves of pairs, handled by the converter's rule for them
        const Encoded e = encode(code);
        std::uint16_t value = Substituted;
        if (!e.error) {
            if (e.bytes.size() == 1)
                value = quint8(e.bytes[0]);
            else if (e.bytes.size() == 2 && quint8(e.bytes[0]) >= 0x80)
                value = std::uint16_t(quint8(e.bytes[0]) << 8 | quint8(e.bytes[1]));
            else
                fail("a character encoded in neither one nor two bytes", unsigned(code));
            if (value == Substituted || value == Dropped || (code > 0xFFFF))
                fail("an encoded character the table cannot hold", unsigned(code));
            if (decode(e.bytes).text != textOf(code))
                oneWay.push_back(unsigned(code));
        } else if (e.bytes.isEmpty()) {
            value = Dropped;
        } else if (e.bytes != sub.bytes) {
            fail("a character with another substitute", unsigned(code));
        }
        if (code > 0xFFFF) {
            if (value == Dropped) {
                if (!droppedAbove.empty() && droppedAbove.back().second + 1 == code)
                    droppedAbove.back().second = unsigned(code);
                else
                    droppedAbove.emplace_back(unsigned(code), unsigned(code));
            }
            continue;
        }
        if (value != Substituted) {
            auto &page = pages[int(code >> 8)];
            if (page.empty())
                page.assign(256, Substituted);
            page[code & 0xFF] = value;
        }
    }

    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cp932gen: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream out(&file);
    out << "// Made by the build (tools/cp932gen) from Qt's ICU converter for windows-31j.\n"
           "// Do not edit; see common/Cp932Table.h for what the values mean.\n\n"
           "#include \"common/Cp932Table.h\"\n\n"
           "namespace faruna::cp932::table {\n\n";
    out << "const char16_t SingleBytes[256] = {\n";
    writeRows(out, single, 8);
    out << "};\n\nconst std::uint32_t SingleByteErrors[8] = {\n";
    for (unsigned bits : singleError)
        out << "    0x" << QString::number(bits, 16) << "u,\n";
    out << "};\n\nconst std::int8_t LeadRows[256] = {\n";
    for (int b = 0; b < 256; ++b)
        out << (b % 16 == 0 ? "    " : " ") << leadRow[b] << (b % 16 == 15 ? ",\n" : ",");
    out << "};\n\nconst int LeadCount = " << leads.size() << ";\n\n";
    out << "const char16_t Pairs[][256] = {\n";
    for (std::size_t row = 0; row < leads.size(); ++row) {
        out << "    {// lead 0x" << QString::number(leads[row], 16).toUpper() << "\n";
        writeRows(out,
                  std::vector<unsigned>(pairs.begin() + long(row * 256),
                                        pairs.begin() + long(row * 256 + 256)),
                  8);
        out << "    },\n";
    }
    out << "};\n\nconst char16_t SingleSubstitute = " << hex4(singleSub) << ";\n";
    out << "const std::uint16_t Substitute = " << hex4(subBytes) << ";\n\n";

    out << "const std::uint8_t PageBlocks[256] = {\n";
    int block = 0;
    for (int page = 0; page < 256; ++page) {
        const int index = pages.count(page) ? ++block : 0;
        out << (page % 16 == 0 ? "    " : " ") << index << (page % 16 == 15 ? ",\n" : ",");
    }
    out << "};\n\nconst std::uint16_t Blocks[][256] = {\n";
    for (const auto &[page, entries] : pages) {
        out << "    {// U+" << QString::number(page, 16).toUpper() << "00\n";
        writeRows(out, entries, 8);
        out << "    },\n";
    }
    out << "};\n\nconst char32_t OneWay[] = {\n";
    for (unsigned code : oneWay)
        out << "    0x" << QString::number(code, 16).toUpper() << ",\n";
    out << "    0xFFFFFFFF, // end\n";
    out << "};\nconst int OneWayCount = " << oneWay.size() << ";\n\n";
    out << "const char32_t DroppedAbove[][2] = {\n";
    for (const auto &[from, to] : droppedAbove)
        out << "    {0x" << QString::number(from, 16).toUpper() << ", 0x"
            << QString::number(to, 16).toUpper() << "},\n";
    out << "    {0xFFFFFFFF, 0xFFFFFFFF}, // end\n";
    out << "};\nconst int DroppedAboveCount = " << droppedAbove.size() << ";\n\n";
    out << "} // namespace faruna::cp932::table\n";
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        std::fprintf(stderr, "cp932gen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
