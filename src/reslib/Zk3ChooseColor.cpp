/*
 * Runs Qt's colour dialog on an OleColor and a table of custom colours, or hands the call to a
 * responder if one is set.
 */
#include "Zk3ChooseColor.h"

#include <QColorDialog>

namespace faruna {

namespace {

Zk3ColorResponder &colorResponder()
{
    static Zk3ColorResponder responder;
    return responder;
}

constexpr int kColorWells = 16;

} // namespace

std::int32_t Zk3ChooseColor(QWidget *owner, OleColor &color, CustomColorTable &custColors)
{
    if (colorResponder())
        return colorResponder()(owner, color, custColors);

    // Qt keeps custom colours for the whole application, so the wells are loaded from this table
    // before the dialog opens.
    for (int i = 0; i < kColorWells; ++i)
        QColorDialog::setCustomColor(i, toQColor(custColors[i]));

    QColorDialog dialog(toQColor(color), owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool confirmed = dialog.exec() == QDialog::Accepted;

    for (int i = 0; i < kColorWells; ++i)
        custColors[i] = toOleColor(QColorDialog::customColor(i));
    // A cancelled dialog leaves color as it was.
    if (!confirmed)
        return 0;
    color = toOleColor(dialog.selectedColor());
    return 1;
}

void setZk3ColorResponder(Zk3ColorResponder responder)
{
    colorResponder() = std::move(responder);
}

} // namespace faruna
