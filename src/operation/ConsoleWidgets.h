#pragma once
// The faces, colours and small builders the control panel's groups share.

#include "common/Color.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace faruna::consoleui {

inline const QString GothicFace = QStringLiteral("ＭＳ ゴシック");
inline const QString PGothicFace = QStringLiteral("ＭＳ Ｐゴシック");

// Colours of the console, 0x00BBGGRR.
constexpr OleColor Black = 0x00000000;
constexpr OleColor White = 0x00FFFFFF;
constexpr OleColor Yellow = 0x0000FFFF;
constexpr OleColor KeyGrey = 0x00E0E0E0;
constexpr OleColor Readout = 0x000080FF;     // keypad readouts, orange
constexpr OleColor ScrollValue = 0x0080C0FF; // scroll-bar values
constexpr OleColor NightBack = 0x00800000;
constexpr OleColor NightText = 0x00C0FFFF;
constexpr OleColor TapeBack = 0x00969696;
constexpr OleColor TapeKey = 0x0000C000;

QFont face(const QString &family, double points, bool bold = false);
void setColors(QWidget *widget, OleColor fore, OleColor back, bool fill);
QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry, OleColor fore,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
QPushButton *makeButton(QWidget *parent, const QString &text, const QRect &geometry);
// A check box in push-button style: it stays down while ticked.
QPushButton *makePushCheck(QWidget *parent, const QString &text, const QRect &geometry);

} // namespace faruna::consoleui
