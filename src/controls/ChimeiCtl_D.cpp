#include "ChimeiCtl_D.h"

#include "controls/ChimeiLayout.h"
#include "reslib/ByteString.h"

namespace faruna {

ChimeiCtl_D::ChimeiCtl_D(QWidget *parent) : ChimeiCtlBase(ChimeiScroll::Rule::D, parent) {}

void ChimeiCtl_D::SetChimei(const QString &strText)
{
    clearStrip(stripWidth());
    setTextShown(strText, strText);
    if (strText.isEmpty())
        return;

    const std::int32_t bytes = LenB_ASCII(strText);
    const ChimeiLayout layout = chimeiLayout(bytes, false);
    clearStrip(layout.stripWidth);
    stopScroll(layout.startX);
    for (int i = 1; i <= layout.pieceCount && 2 * i - 1 <= bytes; ++i)
        DrawDot54(layout.firstX + layout.step * (i - 1), 0, MidB_ASCII(strText, 2 * i - 1, 2));
    if (layout.scrolls)
        ScrollChimei();
}

} // namespace faruna
