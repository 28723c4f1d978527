#include "ChimeiCtl_D.h"

#include "controls/ChimeiLayout.h"

#include <algorithm>

namespace faruna {

ChimeiCtl_D::ChimeiCtl_D(QWidget *parent) : ChimeiCtlBase(ChimeiScroll::Rule::D, parent) {}

void ChimeiCtl_D::SetChimei(const QString &strText)
{
    clearStrip(stripWidth());
    setTextShown(strText, strText);
    if (strText.isEmpty())
        return;

    // Cut by characters: a byte pair after a lone single-byte character would split the next
    // double-byte one.
    const ChimeiPieces pieces = chimeiPieces(strText);
    const ChimeiLayout layout = chimeiLayout(pieces.byteCount, false);
    clearStrip(layout.stripWidth);
    stopScroll(layout.startX);
    const int drawn = std::min<int>(layout.pieceCount, int(pieces.pieces.size()));
    for (int i = 0; i < drawn; ++i)
        DrawDot54(layout.firstX + layout.step * i, 0, pieces.pieces[i]);
    if (layout.scrolls)
        ScrollChimei();
}

} // namespace faruna
