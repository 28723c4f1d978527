/*
 * Collects display changes in a working copy and publishes them as one step. begin() counts open
 * transactions and end() counts them down; when the count reaches zero, the working copy is
 * compared with the committed state, and a difference replaces that state and is signalled.
 */
#include "DisplayModel.h"

#include "controls/DegitFormat.h"

#include <algorithm>

namespace faruna {

// Several members share one flag, so a reader learns which group changed, not which member. Fare
// slots compare the given value as well as the lit text: a new value that looks the same still
// counts as a change.
DisplayFields differingFields(const DisplayState &a, const DisplayState &b)
{
    DisplayFields fields;
    if (a.route != b.route || a.section != b.section || a.recordCount != b.recordCount ||
        a.routeStops != b.routeStops || a.ticketCount != b.ticketCount ||
        a.routeDataFile != b.routeDataFile)
        fields |= DisplayField::Route;
    if (a.record != b.record)
        fields |= DisplayField::Record;
    if (a.fares != b.fares || a.ticketFares != b.ticketFares ||
        a.ticketFaresDoubled != b.ticketFaresDoubled)
        fields |= DisplayField::Fares;
    if (a.ticketLabels != b.ticketLabels || a.ticketLabelsShown != b.ticketLabelsShown)
        fields |= DisplayField::TicketLabels;
    if (a.stopName != b.stopName || a.tsugiwa != b.tsugiwa)
        fields |= DisplayField::StopName;
    if (a.lampTest != b.lampTest)
        fields |= DisplayField::LampTest;
    if (a.erased != b.erased)
        fields |= DisplayField::Erase;
    if (a.backlight != b.backlight)
        fields |= DisplayField::Backlight;
    if (a.lateNight != b.lateNight)
        fields |= DisplayField::LateNight;
    if (a.tape != b.tape)
        fields |= DisplayField::Tape;
    if (a.stopRequested != b.stopRequested)
        fields |= DisplayField::StopRequest;
    return fields;
}

FareSlotState fareSlot(const QVariant &value, const DigitFormatting &formatting)
{
    return {value, degit::displayText(value, formatting.zeroMode, formatting.fillZero,
                                      formatting.shift, formatting.keta)};
}

DisplayModel::DisplayModel(QObject *parent) : QObject(parent) {}

DisplayModel::Transaction DisplayModel::begin()
{
    // Only the outermost begin copies the state. A joined transaction must not, or it would wipe
    // what the outer one has already written.
    if (m_depth++ == 0)
        m_working = m_state;
    return Transaction(*this);
}

void DisplayModel::end()
{
    if (--m_depth > 0)
        return;
    // The comparison covers the net effect: a field changed and put back within one transaction
    // raises no signal and uses no sequence number.
    const DisplayFields fields = differingFields(m_state, m_working);
    if (!fields)
        return;
    m_working.sequence = m_state.sequence + 1;
    m_state = m_working;
    // Emitted after the state is replaced and the depth is back at 0, so a directly connected slot
    // reads the new state and may begin an update of its own.
    emit changed(fields, m_state.sequence);
}

void DisplayModel::Transaction::setFare(int slot, const QVariant &value,
                                        const DigitFormatting &formatting)
{
    if (slot >= 1 && slot <= DisplayFareSlots)
        state().fares[size_t(slot) - 1] = fareSlot(value, formatting);
}

void DisplayModel::Transaction::resetFare(int slot, bool lit, const DigitFormatting &formatting)
{
    // Only the digit count is kept. With keta 3 a lit slot gets "888"; a negative keta counts as 0
    // and gives empty text.
    const DigitFormatting plain{0, 0, 0, formatting.keta};
    setFare(slot, lit ? QString(std::max(formatting.keta, 0), QLatin1Char('8')) : QString(), plain);
}

void DisplayModel::Transaction::commit()
{
    if (!m_model)
        return;
    DisplayModel *model = m_model;
    // Cleared before end(), so the destructor's commit after an explicit one cannot lower the
    // depth twice. state() must not be used from here on, as it goes through this pointer.
    m_model = nullptr;
    model->end();
}

} // namespace faruna
