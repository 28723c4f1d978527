/*
 * Turns a DisplayState and its context into JSON: the whole state, a hello event that carries all
 * of it, and a changed event with the parts an update touched. FieldKeys ties the update flags to
 * their public names and to keys of stateJson. The changed event builds the whole state and copies
 * the keys the table names, so a value has the same form in both events.
 */
#include "StateJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace faruna {

namespace {

// Each field of an update and the keys of the state that show it.
const struct
{
    DisplayField field;
    const char *name;
    // Spelled exactly as in stateJson. A key missing there yields an undefined value, which
    // QJsonObject::insert does not store, so the entry would be absent from the event without an
    // error.
    std::initializer_list<const char *> keys;
} FieldKeys[] = {
    {DisplayField::Route, "route", {"route", "section", "record"}},
    {DisplayField::Record, "record", {"record"}},
    {DisplayField::Fares, "fares", {"fares"}},
    {DisplayField::TicketLabels, "ticketLabels", {"ticketLabels"}},
    {DisplayField::StopName, "stopName", {"stopName", "tsugiwa", "stopNameShown"}},
    {DisplayField::LampTest, "lampTest", {"lampTest"}},
    {DisplayField::Erase, "erase", {"erase"}},
    {DisplayField::Backlight, "backlight", {"backlight"}},
    {DisplayField::LateNight, "lateNight", {"lateNight"}},
    {DisplayField::Tape, "tape", {"tape"}},
    {DisplayField::StopRequest, "stopRequest", {"stopRequested"}},
};

QString backlightName(int state)
{
    // 0 and any value other than 1 or 2 read as off.
    return state == 1   ? QStringLiteral("on1")
           : state == 2 ? QStringLiteral("on2")
                        : QStringLiteral("off");
}

} // namespace

QJsonObject stateJson(const DisplayState &state, const StateContext &context)
{
    QJsonArray fares;
    for (int i = 0; i < DisplayFareSlots; ++i) {
        const FareSlotState &slot = state.fares[size_t(i)];
        // Slots are numbered from 1 for the reader, so index 0 goes out as slot 1. An invalid
        // variant becomes a JSON null.
        fares.append(QJsonObject{{QStringLiteral("slot"), i + 1},
                                 {QStringLiteral("value"), QJsonValue::fromVariant(slot.value)},
                                 {QStringLiteral("shown"), slot.shown}});
    }
    QJsonArray labels;
    for (const QString &label : state.ticketLabels)
        labels.append(label);
    return QJsonObject{
        {QStringLiteral("model"), context.model},
        {QStringLiteral("route"), state.route},
        {QStringLiteral("section"), state.section},
        {QStringLiteral("record"), QJsonObject{{QStringLiteral("position"), state.record},
                                               {QStringLiteral("count"), state.recordCount}}},
        {QStringLiteral("stopName"), state.stopName},
        {QStringLiteral("tsugiwa"), state.tsugiwa},
        {QStringLiteral("stopNameShown"), state.stopNameShown()},
        {QStringLiteral("fares"), fares},
        {QStringLiteral("ticketLabels"),
         QJsonObject{{QStringLiteral("labels"), labels},
                     {QStringLiteral("shown"), state.ticketLabelsShown}}},
        {QStringLiteral("lampTest"), state.lampTest},
        {QStringLiteral("erase"), state.erased},
        {QStringLiteral("backlight"), backlightName(state.backlight)},
        {QStringLiteral("lateNight"), state.lateNight},
        {QStringLiteral("stopRequested"), state.stopRequested},
        {QStringLiteral("tape"), QJsonObject{{QStringLiteral("available"), state.tape.available},
                                             {QStringLiteral("position"), state.tape.position},
                                             {QStringLiteral("count"), state.tape.count}}},
        {QStringLiteral("scale"), context.scale},
        {QStringLiteral("sequence"), double(state.sequence)},
    };
}

// The names come in the table's order, and a flag without a table entry adds nothing.
QStringList fieldNames(DisplayFields fields)
{
    QStringList names;
    for (const auto &entry : FieldKeys) {
        if (fields.testFlag(entry.field))
            names << QString::fromLatin1(entry.name);
    }
    return names;
}

// For Route and Fares together, fields is ["route","fares"] and changes holds route, section,
// record and fares. The caller gives the sequence, which need not be the one in state. It goes out
// as a double, exact up to 2^53.
QByteArray changedEventJson(const DisplayState &state, const StateContext &context,
                            DisplayFields fields, quint64 sequence)
{
    // The values are those of the state passed in, so a change shows the new value and not the old
    // one.
    const QJsonObject whole = stateJson(state, context);
    QJsonObject changes;
    for (const auto &entry : FieldKeys) {
        if (!fields.testFlag(entry.field))
            continue;
        // Route and Record both name the record key; with both set, the second insert replaces the
        // first with the same value.
        for (const char *key : entry.keys)
            changes.insert(QLatin1String(key), whole.value(QLatin1String(key)));
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("event"), QStringLiteral("changed")},
                                     {QStringLiteral("sequence"), double(sequence)},
                                     {QStringLiteral("fields"),
                                      QJsonArray::fromStringList(fieldNames(fields))},
                                     {QStringLiteral("changes"), changes}})
        .toJson(QJsonDocument::Compact);
}

// Gives a reader the full state on which later changes can be laid. The sequence appears twice,
// beside the state and within it, both times from state.sequence.
QByteArray helloEventJson(const DisplayState &state, const StateContext &context)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("event"), QStringLiteral("hello")},
                                     {QStringLiteral("sequence"), double(state.sequence)},
                                     {QStringLiteral("state"), stateJson(state, context)}})
        .toJson(QJsonDocument::Compact);
}

} // namespace faruna
