#pragma once
// A panel to record: fares, ticket numbers and a long stop name scrolling on a manual clock,
// pictured as the recorder pictures it, and those pictures as a player shows them (over black).

#include "MediaReader.h"
#include "app/Form1.h"
#include "app/PanelLayout.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "controls/ScrollClock.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <QTemporaryDir>

namespace faruna::test {

class RecordedPanel
{
public:
    RecordedPanel()
    {
        panel.applyRoundRegion();
        panel.ChimeiCtl->setScrollClock(&clock);
        panel.ChimeiCtl->setSpeed(200);
        panel.ChimeiCtl->setScrollStartWait(300);
        panel.ChimeiCtl->setTsugiwaMode(1);
        for (int i = 1; i <= FareSlots; ++i)
            panel.Degit[i]->setValue(i == 5 ? QVariant() : QVariant(150 + 10 * i));
        panel.lblSeiriNum[3]->setText(QStringLiteral("１２"));
        clock.set(0);
        panel.ChimeiCtl->SetChimei(QStringLiteral("県立中央病院前バス停留所東口"));
    }

    QImage frameAt(double ms, double scale = 1.0) { return panel.renderAt(ms, scale); }

    // What a player shows of a frame: its face over black.
    static QImage overBlack(const QImage &frame)
    {
        QImage shown(frame.size(), QImage::Format_RGB32);
        shown.fill(Qt::black);
        QPainter painter(&shown);
        painter.drawImage(0, 0, frame);
        return shown;
    }

    MessageRecorder messages;
    ManualScrollClock clock;
    Form1 panel{QStringLiteral("bus")};
};

} // namespace faruna::test
