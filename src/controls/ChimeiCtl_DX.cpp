#include "ChimeiCtl_DX.h"

#include "controls/ChimeiLayout.h"

#include <algorithm>

namespace faruna {

namespace {

constexpr std::int16_t BagTsugiwaMode = 0;
constexpr OleColor BagTsugiwaColor = 0x0079B9FF;
constexpr std::int16_t BagTsugiwaFontMode = 0;
constexpr bool BagTsugiwaBold = false;

// "次は" is printed at 14 points; the small "は" at 12 points, four pixels lower.
constexpr double PrefixPoints = 14.0;
constexpr double SmallHaPoints = 12.0;
constexpr int SmallHaRow = 4;

} // namespace

ChimeiCtl_DX::ChimeiCtl_DX(QWidget *parent) : ChimeiCtlBase(ChimeiScroll::Rule::Dx, parent) {}

void ChimeiCtl_DX::setTsugiwaMode(std::int16_t mode)
{
    m_tsugiwaMode = (mode < 0 || mode > 2) ? std::int16_t(0) : mode;
    emitChanged("TsugiwaMode");
}

void ChimeiCtl_DX::setTsugiwaColor(OleColor color)
{
    m_tsugiwaColor = color;
    emitChanged("TsugiwaColor");
}

void ChimeiCtl_DX::setTsugiwaFontMode(std::int16_t mode)
{
    m_tsugiwaFontMode = mode;
    emitChanged("TsugiwaFontMode");
}

void ChimeiCtl_DX::setTsugiwaBold(bool bold)
{
    m_tsugiwaBold = bold;
    emitChanged("TsugiwaBold");
}

void ChimeiCtl_DX::SetChimei(const QString &strText)
{
    // Clearing comes first and alone for an empty text: a running scroll goes on moving the
    // blank strip until a real name arrives.
    clearStrip(stripWidth());
    const bool prefix = m_tsugiwaMode != 0;
    setTextShown(strText,
                 strText.isEmpty() || !prefix ? strText : QStringLiteral("次は") + strText);
    if (strText.isEmpty())
        return;

    // Cut by characters: a byte pair after a lone single-byte character would split the next
    // double-byte one.
    const ChimeiPieces pieces = chimeiPieces(strText);
    const ChimeiLayout layout = chimeiLayout(pieces.byteCount, prefix);
    clearStrip(layout.stripWidth);
    // Any scroll of an earlier name ends here: the newest name wins.
    stopScroll(layout.startX);
    if (prefix)
        DrawTsugiwa();
    const int drawn = std::min<int>(layout.pieceCount, int(pieces.pieces.size()));
    for (int i = 0; i < drawn; ++i)
        DrawDot54(layout.firstX + layout.step * i, 0, pieces.pieces[i]);
    if (layout.scrolls)
        ScrollChimei();
}

void ChimeiCtl_DX::DrawTsugiwa()
{
    const auto faces = tsugiwaFaces(m_tsugiwaFontMode);
    const QRgb color = toQColor(m_tsugiwaColor).rgb() | 0xFF000000u;
    ChimeiScratchCell &cell = scratch();

    // The cell's bold is only ever switched on here, so a bold name face carries over.
    cell.Cls();
    cell.setPointSize(PrefixPoints);
    cell.setPrintRow(0);
    if (m_tsugiwaBold)
        cell.setBold(true);
    if (faces)
        cell.setFaceName(faceName(faces->first));
    cell.Print(QStringLiteral("次"));
    cell.stampDots(strip(), 0, 0, color);

    cell.Cls();
    if (m_tsugiwaMode == 1) {
        cell.setPointSize(SmallHaPoints);
        cell.setPrintRow(SmallHaRow);
    } else {
        cell.setPointSize(PrefixPoints);
        cell.setPrintRow(0);
    }
    if (faces)
        cell.setFaceName(faceName(faces->second));
    if (m_tsugiwaBold)
        cell.setBold(true);
    cell.Print(QStringLiteral("は"));
    cell.stampDots(strip(), ChimeiCell, 0, color);

    cell.setPointSize(PrefixPoints);
    cell.setPrintRow(0);
    cell.setBold(false);
}

void ChimeiCtl_DX::readProperties(const QVariantMap &bag)
{
    ChimeiCtlBase::readProperties(bag);
    // Loaded as stored, without the setter's correction.
    m_tsugiwaMode = std::int16_t(bag.value(QStringLiteral("TsugiwaMode"), BagTsugiwaMode).toInt());
    m_tsugiwaColor = bag.value(QStringLiteral("TsugiwaColor"), BagTsugiwaColor).toUInt();
    m_tsugiwaFontMode =
        std::int16_t(bag.value(QStringLiteral("TsugiwaFontMode"), BagTsugiwaFontMode).toInt());
    m_tsugiwaBold = bag.value(QStringLiteral("TsugiwaBold"), BagTsugiwaBold).toBool();
}

void ChimeiCtl_DX::writeProperties(QVariantMap &bag) const
{
    ChimeiCtlBase::writeProperties(bag);
    if (m_tsugiwaMode != BagTsugiwaMode)
        bag.insert(QStringLiteral("TsugiwaMode"), int(m_tsugiwaMode));
    if (m_tsugiwaColor != BagTsugiwaColor)
        bag.insert(QStringLiteral("TsugiwaColor"), QVariant::fromValue<uint>(m_tsugiwaColor));
    if (m_tsugiwaFontMode != BagTsugiwaFontMode)
        bag.insert(QStringLiteral("TsugiwaFontMode"), int(m_tsugiwaFontMode));
    if (m_tsugiwaBold != BagTsugiwaBold)
        bag.insert(QStringLiteral("TsugiwaBold"), m_tsugiwaBold);
}

} // namespace faruna
