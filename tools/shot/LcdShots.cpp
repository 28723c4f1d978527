// Pictures of the LCD display: a made-up route of 18 or 40 stops with names in four languages
// and IC fares, written into a scratch folder and set from the console like any route.

#include "LcdShots.h"

#include "app/App.h"
#include "app/DisplayKind.h"
#include "common/Wait.h"
#include "display/DisplayController.h"
#include "lcd/LcdWindow.h"
#include "operation/FareData.h"
#include "operation/RouteExtras.h"
#include "operation/frmCtl.h"
#include "settings/frmOption.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <array>

namespace faruna {

namespace {

struct SampleStop
{
    const char *name;
    const char *reading;
    const char *english;
    const char *chinese;
    const char *korean;
};

// Stops of an imagined city line, from the station out to the hills.
constexpr SampleStop Stops[] = {
    {"みなと台駅前", "みなとだいえきまえ", "Minatodai Station", "港台站前", "미나토다이역 앞"},
    {"本町一丁目", "ほんまちいっちょうめ", "Honmachi 1-chome", "本町一丁目", "혼마치 1초메"},
    {"市役所前", "しやくしょまえ", "City Hall", "市政府前", "시청 앞"},
    {"中央図書館", "ちゅうおうとしょかん", "Central Library", "中央图书馆", "중앙도서관"},
    {"桜橋", "さくらばし", "Sakurabashi", "樱桥", "사쿠라바시"},
    {"県立美術館", "けんりつびじゅつかん", "Prefectural Museum of Art", "县立美术馆", "현립미술관"},
    {"市立総合医療センター前", "しりつそうごういりょうせんたーまえ", "City General Hospital",
     "市立综合医疗中心前", "시립종합의료센터 앞"},
    {"緑町", "みどりちょう", "Midoricho", "绿町", "미도리초"},
    {"高田橋", "たかだばし", "Takadabashi", "高田桥", "다카다바시"},
    {"北山小学校", "きたやましょうがっこう", "Kitayama Elementary School", "北山小学",
     "기타야마 초등학교"},
    {"清水公園", "しみずこうえん", "Shimizu Park", "清水公园", "시미즈 공원"},
    {"東雲", "しののめ", "Shinonome", "东云", "시노노메"},
    {"大学病院", "だいがくびょういん", "University Hospital", "大学医院", "대학병원"},
    {"運動公園入口", "うんどうこうえんいりぐち", "Sports Park Entrance", "运动公园入口",
     "운동공원 입구"},
    {"若葉台", "わかばだい", "Wakabadai", "若叶台", "와카바다이"},
    {"北山温泉", "きたやまおんせん", "Kitayama Onsen", "北山温泉", "기타야마 온천"},
    {"森の里", "もりのさと", "Morinosato", "森之里", "모리노사토"},
    {"北山団地", "きたやまだんち", "Kitayama Danchi", "北山住宅区", "기타야마 단지"},
    {"峠口", "とうげぐち", "Togeguchi", "岭口", "도게구치"},
    {"山王", "さんのう", "Sanno", "山王", "산노"},
};
constexpr int StopNames = int(std::size(Stops));

QString nameOf(int r, const char *SampleStop::*field)
{
    const SampleStop &stop = Stops[(r - 1) % StopNames];
    const QString base = QString::fromUtf8(stop.*field);
    const int lap = (r - 1) / StopNames;
    if (lap == 0)
        return base;
    // The line goes on past the first twenty names: their northern halves.
    if (field == &SampleStop::english)
        return base + QStringLiteral(" North");
    if (field == &SampleStop::chinese)
        return base + QStringLiteral("北");
    if (field == &SampleStop::korean)
        return base + QStringLiteral(" 북쪽");
    if (field == &SampleStop::reading)
        return QStringLiteral("きた") + base;
    return QStringLiteral("北") + base;
}

// Cash fare of ticket k at stop r: 180 yen, then 30 more per stop ridden; IC a little less.
std::int16_t cashFare(int k, int r)
{
    return k < r ? std::int16_t(180 + 30 * (r - k - 1)) : std::int16_t(0);
}

void writeRoute(const QString &folder, int route, int stops)
{
    std::vector<FareRecord> records(static_cast<size_t>(stops));
    RouteExtras extras;
    extras.noTicket = 1;
    extras.stops.resize(size_t(stops));
    for (int r = 1; r <= stops; ++r) {
        FareRecord &record = records[size_t(r) - 1];
        record.StopName = nameOf(r, &SampleStop::name);
        record.TicketNo = std::int16_t(r);
        StopExtras &stop = extras.stops[size_t(r) - 1];
        stop.reading = nameOf(r, &SampleStop::reading);
        stop.english = nameOf(r, &SampleStop::english);
        stop.chinese = nameOf(r, &SampleStop::chinese);
        stop.korean = nameOf(r, &SampleStop::korean);
        for (int k = 1; k <= stops; ++k) {
            const std::int16_t cash = cashFare(k, r);
            record.setFares(k, cash);
            stop.icFares.push_back(cash > 0 ? std::int16_t(cash - cash / 45 - 1) : 0);
        }
        while (!stop.icFares.empty() && stop.icFares.back() == 0)
            stop.icFares.pop_back();
    }
    const QDir dir(folder);
    QFile hy3(dir.filePath(QStringLiteral("%1.hy3").arg(route)));
    if (hy3.open(QIODevice::WriteOnly))
        hy3.write(encodeHy3(records));
    saveRouteExtras(dir.filePath(QStringLiteral("%1.extras.json").arg(route)), extras);
}

// The route set from the console and stepped on to stop `at`, the LCD in the panel's place.
LcdWindow &lcdOnRoute(App &app, int route, int stops, int at, lcd::Theme theme)
{
    static QTemporaryDir folder;
    writeRoute(folder.path(), route, stops);
    app.options().Text2[0]->setText(folder.path());
    app.options().Combo6->setCurrentIndex(1);
    DisplayKind &kind = app.displayKind();
    kind.setKind(DisplayKindChoice::Lcd);
    lcd::Options options = kind.lcdOptions();
    options.theme = theme;
    kind.setLcdOptions(options);
    // The screens at full brightness, as the backlight switch's ON2 gives them.
    app.controlPanel().Option4[2]->click();
    setWaitHook([](int) {});
    app.controlPanel().SetRouteAsKeyed(QString::number(route), QStringLiteral("1"));
    setWaitHook({});
    for (int stop = 1; stop < at; ++stop)
        app.controlPanel().Command2_Click(1);
    QCoreApplication::processEvents();
    LcdWindow &window = kind.lcd();
    window.setWallClock([] { return QTime(17, 5, 30); });
    return window;
}

} // namespace

QImage lcdShot(App &app, int stops, int at, double afterMs, lcd::Theme theme)
{
    LcdWindow &window = lcdOnRoute(app, 90 + stops, stops, at, theme);
    // A full-screen picture on a 1920-pixel-wide monitor is drawn at 1.5.
    return window.renderAt(window.liveTimeMs() + afterMs, 1.5);
}

} // namespace faruna
