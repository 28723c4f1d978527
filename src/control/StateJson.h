#pragma once
// What the control interface says about the display, as JSON: the whole state for
// GET /api/v1/state and the first message of the event stream, and one event per committed
// update with the fields it changed.

#include "display/DisplayState.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace faruna {

struct StateContext
{
    QString model;
    double scale = 1.0;
};

QJsonObject stateJson(const DisplayState &state, const StateContext &context);
// The names of the changed fields, as the state's keys call them.
QStringList fieldNames(DisplayFields fields);
// {"event": "changed", "sequence", "fields": [...], "changes": {the state's changed keys}}
QByteArray changedEventJson(const DisplayState &state, const StateContext &context,
                            DisplayFields fields, quint64 sequence);
// {"event": "hello", "sequence", "state": {...}}
QByteArray helloEventJson(const DisplayState &state, const StateContext &context);

} // namespace faruna
