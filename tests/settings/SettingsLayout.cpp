/*
 * Builds the bytes of a settings file from a table of fields, without using SettingsFile, so that
 * tests can hold the real reader and writer against it. The constructor fills the table in file
 * order with the values of a first run, and each row also knows how to fetch its value from a
 * SettingsRecord. Tests may then change rows before asking for the bytes or for the offset at
 * which each field ends. Both walk the same table, so the order of the rows is the file format and
 * must not be rearranged.
 */
#include "SettingsLayout.h"

#include "common/Cp932.h"

#include <QtEndian>

namespace faruna::test {

namespace {

using R = SettingsRecord;
using Number = std::function<qint64(const R &)>;
using Text = std::function<QString(const R &)>;

// Keeps the table below to one short call per field. Every call appends a row, so the order of the
// calls is the order in the file.
class Builder
{
public:
    explicit Builder(std::vector<SettingsField> &fields) : m_fields(fields) {}

    // The row is filled by position: name, kind, number, text, then the two accessors and the two
    // overrides. A change in the order of SettingsField's members has to be followed here.
    void i16(const QString &name, qint64 value, Number of)
    {
        m_fields.push_back({name, SettingsField::I16, value, {}, std::move(of), {}, {}, {}});
    }
    void i32(const QString &name, qint64 value, Number of)
    {
        m_fields.push_back({name, SettingsField::I32, value, {}, std::move(of), {}, {}, {}});
    }
    // The accessor goes into the second accessor place and the number stays 0. Tests see which
    // kind of value a row has by which accessor is set.
    void text(const QString &name, const QString &value, Text of)
    {
        m_fields.push_back({name, SettingsField::Text, 0, value, {}, std::move(of), {}, {}});
    }

private:
    // A reference to the layout's own list, so rows land there directly. The Builder must not
    // outlive that list.
    std::vector<SettingsField> &m_fields;
};

// Gives names such as "Shift(3)", the same spelling by which tests look up a field.
QString indexed(const char *name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

} // namespace

// Each value is what a first run writes. The accessors take the record as an argument instead of
// keeping one, so the same layout can be compared with any number of records.
SettingsLayout::SettingsLayout(const QString &date)
{
    Builder b(fields);

    // Block 1, FolderInfo.
    b.text("Text2(0)", "", [](const R &r) { return r.folderInfo.Text2[0]; });
    b.text("Text2(1)", "", [](const R &r) { return r.folderInfo.Text2[1]; });

    // Block 2, PanelInfo.
    b.i16("Check1", 1, [](const R &r) { return r.panelInfo.Check1; });
    // Colours are cast to a signed 32-bit number because rows hold signed values. In the file the
    // lowest byte comes first: 0x00C0FFC0 is written c0 ff c0 00.
    b.i32("Command5(0)", 0x00FFFFFF, [](const R &r) { return qint32(r.panelInfo.Command5[0]); });
    b.i32("Command5(1)", 0x00C0FFC0, [](const R &r) { return qint32(r.panelInfo.Command5[1]); });
    b.i32("Command5(2)", 0x00C0FFC0, [](const R &r) { return qint32(r.panelInfo.Command5[2]); });
    b.i16("Combo2", 0, [](const R &r) { return r.panelInfo.Combo2; });
    b.i16("Check2", 0, [](const R &r) { return r.panelInfo.Check2; });
    b.i16("Option3(0)", -1, [](const R &r) { return r.panelInfo.Option3[0]; });
    b.i16("Option3(1)", 0, [](const R &r) { return r.panelInfo.Option3[1]; });
    // The file does not follow the index here: the order is 0, 1, 7, 6, 3, 2, 4, 5. Sorting these
    // rows would keep the size the same but put values into the wrong options.
    b.i16("Option3(7)", -1, [](const R &r) { return r.panelInfo.Option3[7]; });
    b.i16("Option3(6)", 0, [](const R &r) { return r.panelInfo.Option3[6]; });
    b.i16("Option3(3)", -1, [](const R &r) { return r.panelInfo.Option3[3]; });
    b.i16("Option3(2)", 0, [](const R &r) { return r.panelInfo.Option3[2]; });
    b.i16("Option3(4)", -1, [](const R &r) { return r.panelInfo.Option3[4]; });
    b.i16("Option3(5)", 0, [](const R &r) { return r.panelInfo.Option3[5]; });
    for (int i = 0; i < 3; ++i)
        b.text(indexed("txtSelectPanel", i), "",
               [i](const R &r) { return r.panelInfo.txtSelectPanel[i]; });

    // Block 3, DegitInfo.
    b.i32("Command8(0)", 0x00808080, [](const R &r) { return qint32(r.degitInfo.Command8[0]); });
    b.i32("Command8(1)", 0x00969696, [](const R &r) { return qint32(r.degitInfo.Command8[1]); });
    b.i32("Command8(2)", 0x0072D2F8, [](const R &r) { return qint32(r.degitInfo.Command8[2]); });
    // Boxes and lists are interleaved, and Combo4(4) comes before Combo4(3) at the end of the
    // block.
    b.i16("Check3(0)", 0, [](const R &r) { return r.degitInfo.Check3[0]; });
    b.i16("Combo4(0)", 0, [](const R &r) { return r.degitInfo.Combo4[0]; });
    b.i16("Check3(4)", 0, [](const R &r) { return r.degitInfo.Check3[4]; });
    b.i16("Check3(1)", 0, [](const R &r) { return r.degitInfo.Check3[1]; });
    b.i16("Combo4(1)", 0, [](const R &r) { return r.degitInfo.Combo4[1]; });
    b.i16("Check3(2)", 0, [](const R &r) { return r.degitInfo.Check3[2]; });
    b.i16("Combo4(2)", 0, [](const R &r) { return r.degitInfo.Combo4[2]; });
    b.i16("Check3(3)", 0, [](const R &r) { return r.degitInfo.Check3[3]; });
    b.i16("Combo4(4)", 0, [](const R &r) { return r.degitInfo.Combo4[4]; });
    b.i16("Combo4(3)", 0, [](const R &r) { return r.degitInfo.Combo4[3]; });

    // Block 4, ChimeiInfo.
    b.i32("Command9(0)", 0x00808080, [](const R &r) { return qint32(r.chimeiInfo.Command9[0]); });
    b.i32("Command9(1)", 0x0000FFFF, [](const R &r) { return qint32(r.chimeiInfo.Command9[1]); });
    b.i16("Combo3", -1, [](const R &r) { return r.chimeiInfo.Combo3; });
    // The window's name is part of the field name because block 7 has a Check4 of its own, and
    // tests find fields by name.
    b.i16("frmOption.Check4", 0, [](const R &r) { return r.chimeiInfo.Check4; });
    b.i16("Combo6", -1, [](const R &r) { return r.chimeiInfo.Combo6; });
    b.i32("Command9(2)", 0x0000FFFF, [](const R &r) { return qint32(r.chimeiInfo.Command9[2]); });
    b.i16("Combo5", -1, [](const R &r) { return r.chimeiInfo.Combo5; });
    b.i16("Check5", 0, [](const R &r) { return r.chimeiInfo.Check5; });

    // Block 5, SoundInfo.
    auto sound = [&b](int i) {
        // The accessor is stored in the table and called long after this lambda has returned, so
        // it keeps its own copy of the index.
        b.text(indexed("txtSelectSound", i), "",
               [i](const R &r) { return r.soundInfo.txtSelectSound[i]; });
    };
    // The sounds are written as 0, 1, 7, 8, 9, 10, 3, 4, 5, 6, with option fields between them.
    // There is no row for index 2.
    sound(0);
    sound(1);
    b.i16("Option2(0)", -1, [](const R &r) { return r.soundInfo.Option2[0]; });
    b.i16("Option2(1)", 0, [](const R &r) { return r.soundInfo.Option2[1]; });
    b.i16("Option6(0)", 0, [](const R &r) { return r.soundInfo.Option6[0]; });
    b.i16("Option6(1)", -1, [](const R &r) { return r.soundInfo.Option6[1]; });
    sound(7);
    b.i16("frmOption.Combo1", 0, [](const R &r) { return r.soundInfo.Combo1; });
    sound(8);
    sound(9);
    sound(10);
    b.i16("Option2(2)", -1, [](const R &r) { return r.soundInfo.Option2[2]; });
    b.i16("Option2(3)", 0, [](const R &r) { return r.soundInfo.Option2[3]; });
    b.i16("Option7(0)", -1, [](const R &r) { return r.soundInfo.Option7[0]; });
    b.i16("Option7(1)", 0, [](const R &r) { return r.soundInfo.Option7[1]; });
    sound(3);
    sound(4);
    sound(5);
    sound(6);

    // Block 6, SeirikenInfo.
    b.i16("chkUseSeiriPrev", 0, [](const R &r) { return r.seirikenInfo.chkUseSeiriPrev; });
    b.text("txtSeiriPlgDir", "", [](const R &r) { return r.seirikenInfo.txtSeiriPlgDir; });
    b.i16("Option4(0)", -1, [](const R &r) { return r.seirikenInfo.Option4[0]; });
    b.i16("Option4(1)", 0, [](const R &r) { return r.seirikenInfo.Option4[1]; });
    b.i16("Option4(2)", 0, [](const R &r) { return r.seirikenInfo.Option4[2]; });
    // The one default that the caller supplies. Its length is added to the 356 bytes that the file
    // has with every text empty.
    b.text("Label10", date, [](const R &r) { return r.seirikenInfo.Label10; });

    // Block 7, CtrlDataInfo. The window position defaults to wherever start-up put it.
    b.i16("entryPanel", 0, [](const R &r) { return r.ctrlDataInfo.entryPanelIndex; });
    b.i32("HScroll1(0)", 1, [](const R &r) { return r.ctrlDataInfo.scrollSpeed; });
    b.i32("HScroll1(1)", 0, [](const R &r) { return r.ctrlDataInfo.scrollInterval; });
    b.i16("frmCtl.Check2", 0, [](const R &r) { return r.ctrlDataInfo.lateNight; });
    b.i16("frmCtl.Check4", 0, [](const R &r) { return r.ctrlDataInfo.previewOpen; });
    b.i32("frmCtl.left", 0, [](const R &r) { return r.ctrlDataInfo.left; });
    b.i32("frmCtl.top", 0, [](const R &r) { return r.ctrlDataInfo.top; });

    // Block 8, FormInfo.
    b.i32("Form1.left", 0, [](const R &r) { return r.formInfo.left; });
    b.i32("Form1.top", 0, [](const R &r) { return r.formInfo.top; });

    // Block 9, CustColors.
    for (int i = 0; i < 17; ++i)
        b.i32(indexed("CustColors", i), 0, [i](const R &r) { return qint32(r.CustColors[i]); });

    // Block 10, the count of block 11.
    b.i16("count", 18, {});

    // Block 11, Degit(1) to Degit(18): Shift, ZeroMode, FillZero.
    for (int d = 1; d <= 18; ++d) {
        // Digits are numbered from 1 but stored from 0, so Degit(1) is degitSetInfo[0] and
        // Degit(18) is degitSetInfo[17]. Each takes 6 bytes, which makes the block 108 bytes long.
        b.i16(indexed("Shift", d), 0, [d](const R &r) { return r.degitSetInfo[d - 1].Shift; });
        b.i16(indexed("ZeroMode", d), 0,
              [d](const R &r) { return r.degitSetInfo[d - 1].ZeroMode; });
        b.i16(indexed("FillZero", d), 0,
              [d](const R &r) { return r.degitSetInfo[d - 1].FillZero; });
    }
}

// Writes the rows one after another with no padding or header, so a field's place depends on the
// length of every text before it.
QByteArray SettingsLayout::bytes() const
{
    QByteArray out;
    for (const SettingsField &f : fields) {
        char raw[4];
        switch (f.kind) {
        case SettingsField::I16:
            // The cast keeps the low 16 bits, so -1 becomes ff ff and -32768 becomes 00 80.
            qToLittleEndian<qint16>(qint16(f.number), raw);
            out.append(raw, 2);
            break;
        case SettingsField::I32:
            qToLittleEndian<qint32>(qint32(f.number), raw);
            out.append(raw, 4);
            break;
        case SettingsField::Text: {
            // Bytes set by a test take the place of the converted text, which lets a fixture state
            // its code page bytes itself.
            const QByteArray text = f.rawText ? *f.rawText : toCp932(f.text);
            // The count is unsigned and measured after conversion, in bytes. A forced count
            // replaces these two bytes alone; the text that follows keeps its real length, which
            // is how a test makes a count that lies.
            qToLittleEndian<quint16>(f.forcedCount ? *f.forcedCount : quint16(text.size()), raw);
            out.append(raw, 2);
            out.append(text);
            break;
        }
        }
    }
    return out;
}

// Gives, for each row, the offset just past its last byte. In a first-run layout Text2(0) ends at
// 2, Text2(1) at 4, Check1 at 6 and Command5(0) at 10. The last entry equals the size of bytes().
std::vector<qsizetype> SettingsLayout::fieldEnds() const
{
    std::vector<qsizetype> ends;
    qsizetype at = 0;
    for (const SettingsField &f : fields) {
        switch (f.kind) {
        case SettingsField::I16:
            at += 2;
            break;
        case SettingsField::I32:
            at += 4;
            break;
        case SettingsField::Text:
            // Must measure the same bytes that bytes() writes, so replaced bytes take precedence
            // here too. A forced count is left out because it does not change how much is written.
            at += 2 + (f.rawText ? f.rawText->size() : toCp932(f.text).size());
            break;
        }
        ends.push_back(at);
    }
    return ends;
}

} // namespace faruna::test
