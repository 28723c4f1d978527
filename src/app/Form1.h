#pragma once
// The fare display itself: a caption-less, round-cornered panel with the stop-name strip, eighteen
// three-digit fare windows under their ticket-number labels, and a clock this model keeps hidden.

#include "app/FormInfo.h"
#include "app/PanelLayout.h"
#include "common/DisplayWindow.h"
#include "display/DisplayModel.h"
#include "display/FrameSource.h"

#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QTime>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace faruna {

class M_Degit;
class PanelLabel;
class ChimeiCtl_DX;

class Form1 : public DisplayWindow, public FrameSource
{
    Q_OBJECT

public:
    explicit Form1(const QString &modelName, QWidget *parent = nullptr);
    ~Form1() override;

    const QString &modelName() const { return m_modelName; }

    // "ファルナ - 型番:" + model name, for the task-bar entry; the control panel's Load sets it.
    void setModelCaption();

    // The background picture: drawn at its natural size from the top-left, never scaled; where it
    // is smaller the window's grey shows.
    void setPicture(const QImage &picture);
    QImage picture() const { return m_picture; }

    // The window position in twips, for the settings file.
    FormInfo GetFormInfo() const;
    void SetFormInfo(const FormInfo &info);

    // The quit sequence calls this. The region belongs to the window and goes with it, so there
    // is nothing to release.
    void DeleteRgn();

    // Cuts the corners round: the client rectangle with a 3 x 3 corner ellipse.
    void applyRoundRegion();

    // What the display shows, for every view and client; the panel's own routines (the digit
    // settings, the ticket-number captions) write their part. Set, it takes what the panel
    // shows now. May be unset.
    void setDisplayModel(DisplayModel *model);
    DisplayModel *displayModel() const { return m_displayModel; }
    // How fare window `slot` (1..18) formats its value.
    DigitFormatting digitFormatting(int slot) const;
    // Every fare window's value as it holds it, shown as it formats it.
    void publishFares(DisplayModel::Transaction &update) const;
    // The ticket-number captions as the labels hold them, and whether they show.
    void publishTicketLabels(DisplayModel::Transaction &update) const;

    // The control panel, disabled while the digit settings dialog is open.
    void setControlPanel(QWidget *controlPanel) { m_controlPanel = controlPanel; }
    QWidget *controlPanel() const { return m_controlPanel; }

    // The panel shown larger (Form1Scale.cpp): every part at its design place and size times
    // scale, drawn at that size; the panel's top-left corner at origin in a window of
    // windowSize (the scaled panel itself, or a whole screen in full screen).
    void setDisplayGeometry(double scale, const QPoint &origin, const QSize &windowSize) override;
    double displayScale() const override { return m_displayScale; }
    // The panel's face in window pixels.
    QRect panelRect() const;
    // The panel's face at the current scale, its cut corners transparent.
    QImage panelImage() override;
    // Parts added after start-up (the stop-request lamp, an overlay): the panel becomes the
    // part's parent and shows it at design (pixels of the 502 x 292 panel) times the scale, now
    // and at every later scale and in full screen. A part that also implements PanelPart is drawn
    // sharp in pictures of the panel at another scale than the window's.
    void addPart(QWidget *part, const QRect &design);
    // Where a part of the panel stands at scale 1, built-in or added; empty for anything else.
    QRect designRect(const QWidget *part) const;
    // Pictures of the panel's face at any time of the stop-name scroll and at any scale
    // (Form1Render.cpp), drawn from the parts as they are without moving them or their scroll:
    // at the window's time and scale exactly what the window shows, cut corners transparent.
    QSize designSize() const override { return {PanelWidth, PanelHeight}; }
    double liveTimeMs() const override;
    QImage renderAt(double scrollClockMs, double scale) override;
    StripLayer stripLayer(double scale) const override;
    int stripXAt(double scrollClockMs, double scale) const override;
    StripMotion stripMotionAt(double scrollClockMs) const override;
    QMetaObject::Connection watchStrip(QObject *context, std::function<void()> changed) override;
    // While full screen the window's own place is kept here, and the settings save it.
    void setWindowedPos(std::optional<QPoint> pos) override { m_windowedPos = pos; }
    std::optional<QPoint> windowedPos() const override { return m_windowedPos; }

    // Handlers.
    void Degit_DblClick(int Index);
    void Timer1_Timer();

    // The clock's time source; tests set a fixed time.
    void setClock(std::function<QTime()> clock) { m_clock = std::move(clock); }

signals:
    // The panel is drawn at another scale now; its parts already stand at their new places.
    void scaleChanged(double scale);

public:
    // Controls, indexed as the panel's design numbers them.
    std::array<M_Degit *, 19> Degit{};    // 0 hidden; 1..18 fare slots, row by row
    std::array<M_Degit *, 2> TimeDegit{}; // hours, minutes; hidden
    std::array<QLabel *, 19> lblSeiriNum{};
    ChimeiCtl_DX *ChimeiCtl = nullptr;
    QTimer *Timer1 = nullptr;
    // Picture holders of the backlight states OFF, ON1, ON2; 0 holds the built-in picture.
    std::array<QImage, 3> imgRes;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The panel offers no way to close: a close request (Alt+F4, the task bar) is ignored.
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void createControls();
    void paintPanel(QPainter &painter);
    QRegion panelShape() const;
    void placePart(QWidget *part, const QRect &design);
    void paintFace(QPainter &painter, const QRect &face, const QImage &picture);

    QString m_modelName;
    QImage m_picture;
    QPointer<QWidget> m_controlPanel;
    QPointer<DisplayModel> m_displayModel;
    std::function<QTime()> m_clock;

    // Our own drag, where the window system cannot move the window for us.

    // Display scale (Form1Scale.cpp).
    double m_displayScale = 1.0;
    QPoint m_panelOrigin;
    // Every part with its place at scale 1: the built-in ones as created, then the added ones.
    std::vector<std::pair<QPointer<QWidget>, QRect>> m_designGeometry;
    // The picture enlarged smoothly, made again only for another picture or scale: one for the
    // window, one for pictures of the panel at another scale.
    struct ScaledPicture
    {
        QImage image;
        qint64 key = 0;
        double scale = 0.0;
        const QImage &of(const QImage &picture, double scale);
    };
    ScaledPicture m_scaledPicture;
    ScaledPicture m_framePicture;
    std::optional<QPoint> m_windowedPos;
};

} // namespace faruna
