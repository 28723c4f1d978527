// The LCD window as a second view of the display model: driven by the console and the
// controller, its route data read at each route setting, paging on its clock, and pictures of it.

#include "lcd/LcdWindow.h"
#include "common/Wait.h"
#include "display/DisplayRig.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace faruna;
using faruna::test::DisplayRig;

namespace {

QStringList cashFares(const lcd::Content &content)
{
    QStringList list;
    for (const lcd::TicketFrame &frame : content.frames)
        list << frame.cash;
    return list;
}

class LcdOnConsole : public ::testing::Test
{
protected:
    LcdOnConsole()
    {
        window.setClock(&clock);
        window.setWallClock([] { return QTime(17, 5, 30); });
        window.setController(rig.controller.get());
    }

    void setRoute()
    {
        rig.controller->setRoute(QStringLiteral("123"), QStringLiteral("1"));
        QCoreApplication::processEvents();
    }
    void writeExtras(const QByteArray &bytes)
    {
        test::writeFile(rig.dir.filePath(QStringLiteral("123.extras.json")), bytes);
    }

    DisplayRig rig;
    ManualScrollClock clock;
    LcdWindow window{rig.model};
};

} // namespace

TEST_F(LcdOnConsole, ShowsWhatTheConsolePutsUp)
{
    std::vector<lcd::Content> duringLampTest;
    setWaitHook([&](int ms) {
        if (ms == 3000)
            duringLampTest.push_back(window.content());
    });
    setRoute();
    setWaitHook({});
    ASSERT_EQ(duringLampTest.size(), 1u);
    EXPECT_EQ(duringLampTest[0].screen, lcd::Screen::LampTest);

    // What the console put into the model for views beyond the panel.
    const DisplayState &state = rig.model.state();
    EXPECT_EQ(state.routeStops, (QStringList{QStringLiteral("みなと台"), QStringLiteral("本町"),
                                             QStringLiteral("市役所"), QStringLiteral("北山")}));
    EXPECT_EQ(state.ticketCount, 4);
    EXPECT_EQ(QFileInfo(state.routeDataFile).fileName(), QStringLiteral("123.hy3"));
    EXPECT_EQ(state.ticketFares, (std::vector<std::int32_t>{150, 0, 0, 0}));

    lcd::Content content = window.content();
    EXPECT_EQ(content.screen, lcd::Screen::Normal);
    EXPECT_EQ(content.name, QStringLiteral("みなと台"));
    EXPECT_TRUE(content.prefix.isEmpty()); // the first stop, never "次は"
    // Four stops issue tickets 1 to 4: four frames, fares of the first stop.
    EXPECT_EQ(cashFares(content), (QStringList{"150", "", "", ""}));
    EXPECT_EQ(content.route, QStringLiteral("系統 123"));
    EXPECT_EQ(content.time, QStringLiteral("17:05"));
    EXPECT_EQ(content.coming.size(), 3u);

    rig.controller->step(StepDirection::Forward);
    QCoreApplication::processEvents();
    content = window.content();
    EXPECT_EQ(content.name, QStringLiteral("本町"));
    EXPECT_EQ(content.prefix, QStringLiteral("次は"));
    EXPECT_EQ(cashFares(content), (QStringList{"210", "150", "－", ""}));

    // Late-night fare doubles from the next display on, as on the panel.
    rig.controller->setLateNight(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(cashFares(window.content()), (QStringList{"210", "150", "－", ""}));
    rig.controller->step(StepDirection::Forward);
    QCoreApplication::processEvents();
    EXPECT_EQ(cashFares(window.content()), (QStringList{"480", "380", "300", ""}));

    rig.controller->setBacklight(2);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(window.content().brightness, 1.0);
    rig.controller->setErase(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.content().screen, lcd::Screen::Erased);
    rig.controller->setErase(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.content().name, QStringLiteral("市役所"));
}

TEST_F(LcdOnConsole, ArrowKeysOnTheWindowStepThroughTheController)
{
    setRoute();
    const struct
    {
        Qt::Key key;
        int record;
    } keys[] = {{Qt::Key_Right, 2}, {Qt::Key_PageDown, 3}, {Qt::Key_Left, 2}, {Qt::Key_PageUp, 1}};
    for (const auto &k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.model.state().record, k.record);
    }
}

TEST_F(LcdOnConsole, ReadsTheRouteDataAtEachRouteSettingAndCyclesOnItsClock)
{
    writeExtras(R"({"format": "faruna-route-extras", "version": 1, "noTicket": 1, "stops": [
        {}, {"reading": "ほんまち", "en": "Honmachi", "ic": [206, 147]}]})");
    setRoute();
    EXPECT_TRUE(window.extrasProblem().isEmpty());
    rig.controller->step(StepDirection::Forward);
    QCoreApplication::processEvents();

    lcd::Content content = window.content();
    EXPECT_EQ(content.reading, QStringLiteral("ほんまち"));
    EXPECT_TRUE(content.grid.icRow);
    EXPECT_EQ(content.frames[0].label, QStringLiteral("無券"));
    EXPECT_EQ(content.frames[0].ic, QStringLiteral("206"));
    const double languageMs = window.options().languageMs;
    clock.advance(languageMs);
    window.refresh();
    EXPECT_EQ(window.content().name, QStringLiteral("Honmachi"));
    EXPECT_EQ(window.accessibleName(), QStringLiteral("NextHonmachi"));
    clock.advance(languageMs);
    EXPECT_EQ(window.content().language, StopLanguage::Japanese);

    // A new stop starts in Japanese, whatever the clock says.
    clock.advance(languageMs);
    rig.controller->step(StepDirection::Back);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.content().language, StopLanguage::Japanese);

    // An edited file shows at the next setting of the same route; a damaged one is refused with
    // the file's name, and the display goes on in Japanese with one fare row.
    writeExtras("{\"format\": \"faruna-route-extras\", \"version\": 1, \"stops\": 7}");
    setRoute();
    EXPECT_TRUE(window.extrasProblem().contains(QStringLiteral("123.extras.json")));
    EXPECT_TRUE(window.extrasProblem().contains(QStringLiteral("「stops」")));
    EXPECT_EQ(window.toolTip(), window.extrasProblem());
    content = window.content();
    EXPECT_EQ(content.notice, QStringLiteral("追加データを読めません"));
    EXPECT_FALSE(content.grid.icRow);
    EXPECT_EQ(content.frames[0].label, QStringLiteral("1"));
    EXPECT_TRUE(rig.messages.messages().empty()); // no box over the display
}

TEST_F(LcdOnConsole, PicturesAtAnyTimeLeaveTheWindowAsItIs)
{
    writeExtras(R"({"format": "faruna-route-extras", "version": 1, "stops": [
        {"en": "Minatodai"}]})");
    setRoute();
    const double now = window.liveTimeMs();
    const QImage japanese = window.renderAt(now, 1.0);
    const QImage english = window.renderAt(now + window.options().languageMs, 1.0);
    ASSERT_EQ(japanese.size(), QSize(1280, 376));
    EXPECT_NE(japanese, english);
    EXPECT_EQ(window.renderAt(now + 2 * window.options().languageMs, 1.0), japanese);
    EXPECT_EQ(window.renderAt(now, 2.0).size(), QSize(2560, 752));
    EXPECT_TRUE(window.renderAt(now, 0.5).isNull());
    EXPECT_TRUE(window.renderAt(now, 17).isNull());
    EXPECT_EQ(window.content().language, StopLanguage::Japanese);
    // The window's own picture is the live one; the bezel's corners are transparent.
    EXPECT_EQ(window.panelImage(), japanese);
    EXPECT_EQ(qAlpha(japanese.pixel(0, 0)), 0);
}

TEST_F(LcdOnConsole, WindowTakesTheBezelsShapeUnlessFullScreen)
{
    struct Case
    {
        double scale;
        QPoint origin;
        QSize window;
        bool shaped;
    };
    const Case cases[] = {
        {1.0, {}, lcd::DesignSize, true},
        {2.0, {}, QSize(2560, 752), true},
        {1.5, QPoint(0, 258), QSize(1920, 1080), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        window.setDisplayGeometry(c.scale, c.origin, c.window);
        const QRegion mask = window.mask();
        if (!c.shaped) {
            EXPECT_TRUE(mask.isEmpty());
            continue;
        }
        // The corners cut as far as the bezel's rounding, the edges between them kept.
        const int w = c.window.width();
        const int h = c.window.height();
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            EXPECT_FALSE(mask.contains(corner));
        EXPECT_TRUE(mask.contains(QPoint(w / 2, 0)));
        EXPECT_TRUE(mask.contains(QPoint(0, h / 2)));
        EXPECT_TRUE(mask.contains(QPoint(int(4 * c.scale), int(4 * c.scale))));
        EXPECT_FALSE(mask.contains(QPoint(int(c.scale), int(c.scale))));
    }
}
