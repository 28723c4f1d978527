#pragma once
// The resource library's text box: a modal window showing a text (the version box) with OK.

#include <QString>
#include <functional>

class QWidget;

namespace faruna {

// Shows text modally over owner. kind 1 is the version box. The result (1) is ignored by callers.
int Call_dlg110(QWidget *owner, int kind, const QString &text);

// Tests answer the box in its place; an empty responder restores the real box.
using Dlg110Responder = std::function<int(QWidget *owner, int kind, const QString &text)>;
void setDlg110Responder(Dlg110Responder responder);

} // namespace faruna
