#include "Dlg100.h"

namespace faruna {

namespace {

Dlg100Responder &responder()
{
    static Dlg100Responder instance;
    return instance;
}

} // namespace

int Call_dlg100(QWidget *owner, std::int16_t Keta, std::int16_t &ZeroMode, std::int16_t &Shift,
                std::int16_t &FillZero)
{
    if (responder())
        return responder()(owner, Keta, ZeroMode, Shift, FillZero);
    return 0;
}

void setDlg100Responder(Dlg100Responder newResponder)
{
    responder() = std::move(newResponder);
}

} // namespace faruna
