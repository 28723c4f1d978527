// The stop-name strip's properties: new-instance values, the host's design data with its
// defaults, setter corrections and the change notices.

#include "controls/ChimeiCtl_D.h"
#include "controls/ChimeiCtl_DX.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace faruna {
namespace {

// Checks how the strip stores its settings, with a new widget in each test. Values go in through
// the setters or through a property map given to readProperties, and come out through the getters,
// writeProperties, the propertyChanged signal and the strip's image. The constructor and an empty
// map give different colours, so a strip that was never loaded differs from one loaded with no
// data. Loading and changing the appearance also repaint the strip, so some tests look at pixels
// as well.
TEST(ChimeiProperties, NewInstanceValues)
{
    ChimeiCtl_DX strip;
    EXPECT_EQ(strip.BackColor(), 0x00404040u);
    // The low byte of a colour is red, so 0x0080C0FF is red 255, green 192, blue 128.
    EXPECT_EQ(strip.ForeColor(), 0x0080C0FFu);
    EXPECT_EQ(strip.Speed(), 5);
    EXPECT_EQ(strip.ScrollStartWait(), 1500);
    EXPECT_EQ(strip.Mode(), 0);
    EXPECT_EQ(strip.Appearance(), 1);
    EXPECT_EQ(strip.FontMode(), 0);
    EXPECT_FALSE(strip.FontBold());
    EXPECT_EQ(strip.TsugiwaMode(), 0);
    EXPECT_EQ(strip.TsugiwaColor(), 0x0079B9FFu);
    EXPECT_EQ(strip.TsugiwaFontMode(), 0);
    EXPECT_FALSE(strip.TsugiwaBold());
    EXPECT_EQ(strip.size(), QSize(432, 56));
    // Nothing is drawn before the first name: the strip is its background.
    QImage blank(432, 56, QImage::Format_RGB32);
    blank.fill(toQColor(0x00404040).rgb());
    EXPECT_EQ(strip.stripImage(), blank);
}

// A key missing from the map resets its property to the key's default, which need not be the
// constructor's value: the background goes from 0x00404040 to 0x00808080 and the dots from
// 0x0080C0FF to 0x0000BEFF.
TEST(ChimeiProperties, EmptyDesignDataGivesTheKeyDefaults)
{
    ChimeiCtl_DX strip;
    strip.readProperties({});
    EXPECT_EQ(strip.BackColor(), 0x00808080u);
    EXPECT_EQ(strip.ForeColor(), 0x0000BEFFu);
    EXPECT_EQ(strip.Speed(), 5);
    EXPECT_EQ(strip.ScrollStartWait(), 1500);
    EXPECT_EQ(strip.Appearance(), 1);
    EXPECT_EQ(strip.TsugiwaColor(), 0x0079B9FFu);
    // Loading must also repaint the strip in the background it has just read.
    EXPECT_EQ(strip.stripImage().pixel(10, 10), toQColor(0x00808080).rgb());
    QVariantMap written;
    strip.writeProperties(written);
    // A value equal to its key's default is left out, so a strip holding only defaults writes
    // nothing.
    EXPECT_TRUE(written.isEmpty());
}

TEST(ChimeiProperties, ThePanelsInstanceKeepsOnlyItsColours)
{
    // These equal the constructor's colours but not the key defaults, so they have to be written
    // or the next load would lose them.
    const QVariantMap panel{{QStringLiteral("BackColor"), 0x00404040u},
                            {QStringLiteral("ForeColor"), 0x0080C0FFu}};
    ChimeiCtl_DX strip;
    strip.readProperties(panel);
    EXPECT_EQ(strip.BackColor(), 0x00404040u);
    EXPECT_EQ(strip.ForeColor(), 0x0080C0FFu);
    QVariantMap written;
    strip.writeProperties(written);
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written.value(QStringLiteral("BackColor")).toUInt(), 0x00404040u);
    EXPECT_EQ(written.value(QStringLiteral("ForeColor")).toUInt(), 0x0080C0FFu);
}

TEST(ChimeiProperties, EveryKeyRoundTrips)
{
    // Every value set here differs from its key's default; otherwise its key would be left out and
    // the bag would hold fewer than twelve.
    ChimeiCtl_DX a;
    a.setBackColor(0x00010203);
    a.setForeColor(0x00040506);
    a.setSpeed(777);
    // A negative pause is stored as given, like the prefix font mode 9 below.
    a.setScrollStartWait(-20);
    a.setMode(3);
    a.setAppearance(0);
    a.setFontMode(4);
    a.setFontBold(true);
    a.setTsugiwaMode(2);
    a.setTsugiwaColor(0x00070809);
    a.setTsugiwaFontMode(9);
    a.setTsugiwaBold(true);
    QVariantMap bag;
    a.writeProperties(bag);
    EXPECT_EQ(bag.size(), 12);
    ChimeiCtl_DX b;
    b.readProperties(bag);
    EXPECT_EQ(b.BackColor(), 0x00010203u);
    EXPECT_EQ(b.ForeColor(), 0x00040506u);
    EXPECT_EQ(b.Speed(), 777);
    EXPECT_EQ(b.ScrollStartWait(), -20);
    EXPECT_EQ(b.Mode(), 3);
    EXPECT_EQ(b.Appearance(), 0);
    EXPECT_EQ(b.FontMode(), 4);
    EXPECT_TRUE(b.FontBold());
    EXPECT_EQ(b.TsugiwaMode(), 2);
    EXPECT_EQ(b.TsugiwaColor(), 0x00070809u);
    EXPECT_EQ(b.TsugiwaFontMode(), 9);
    EXPECT_TRUE(b.TsugiwaBold());
}

TEST(ChimeiProperties, TsugiwaModeIsCorrectedBySetterButLoadedAsStored)
{
    ChimeiCtl_DX strip;
    for (int mode : {0, 1, 2}) {
        strip.setTsugiwaMode(std::int16_t(mode));
        EXPECT_EQ(strip.TsugiwaMode(), mode);
    }
    // The mode is 2 after the loop, so reading 0 shows that a bad value resets the mode instead of
    // being ignored.
    strip.setTsugiwaMode(3);
    EXPECT_EQ(strip.TsugiwaMode(), 0);
    strip.setTsugiwaMode(-1);
    EXPECT_EQ(strip.TsugiwaMode(), 0);
    strip.readProperties({{QStringLiteral("TsugiwaMode"), 5}});
    EXPECT_EQ(strip.TsugiwaMode(), 5);
}

TEST(ChimeiProperties, EverySetterReportsItsKey)
{
    ChimeiCtl_DX strip;
    const std::pair<const char *, std::function<void()>> setters[] = {
        {"BackColor", [&] { strip.setBackColor(1); }},
        {"ForeColor", [&] { strip.setForeColor(1); }},
        {"Speed", [&] { strip.setSpeed(1); }},
        {"ScrollStartWait", [&] { strip.setScrollStartWait(1); }},
        {"Mode", [&] { strip.setMode(1); }},
        {"Appearance", [&] { strip.setAppearance(0); }},
        {"FontMode", [&] { strip.setFontMode(1); }},
        {"FontBold", [&] { strip.setFontBold(true); }},
        {"TsugiwaMode", [&] { strip.setTsugiwaMode(9); }},
        {"TsugiwaColor", [&] { strip.setTsugiwaColor(1); }},
        {"TsugiwaFontMode", [&] { strip.setTsugiwaFontMode(1); }},
        {"TsugiwaBold", [&] { strip.setTsugiwaBold(true); }},
    };
    // A new spy for each setter counts that call's notices alone. The mode 9 is corrected to 0,
    // which the strip already holds, and still has to be reported.
    for (const auto &[key, set] : setters) {
        QSignalSpy changed(&strip, &ChimeiCtlBase::propertyChanged);
        set();
        ASSERT_EQ(changed.count(), 1) << key;
        EXPECT_EQ(changed.at(0).at(0).toString(), QString::fromLatin1(key));
    }
}

TEST(ChimeiProperties, AppearanceWipesTheDotsButKeepsTheSize)
{
    ChimeiCtl_DX strip;
    strip.SetChimei(QStringLiteral("駅"));
    // Held by value, so the later wipe cannot change the picture it is compared with.
    const QImage drawn = strip.stripImage();
    strip.setAppearance(0);
    EXPECT_NE(strip.stripImage(), drawn);
    EXPECT_EQ(strip.stripImage().pixel(200, 20), toQColor(strip.BackColor()).rgb());
    EXPECT_EQ(strip.size(), QSize(432, 56));
}

TEST(ChimeiProperties, VariantWithoutPrefixHasNoPrefixKeys)
{
    ChimeiCtl_D strip;
    strip.readProperties({{QStringLiteral("TsugiwaMode"), 1}, {QStringLiteral("Speed"), 9}});
    EXPECT_EQ(strip.Speed(), 9);
    QVariantMap bag;
    strip.writeProperties(bag);
    // The prefix key is neither kept nor written back; Speed is written because 9 is not its
    // default of 5.
    EXPECT_EQ(bag.keys(), QStringList{QStringLiteral("Speed")});
    EXPECT_EQ(strip.BackColor(), 0x00808080u);
}

TEST(ChimeiProperties, AccessibleNameCarriesWhatTheStripShows)
{
    ChimeiCtl_DX strip;
    strip.SetChimei(QStringLiteral("港"));
    EXPECT_EQ(strip.accessibleName(), QStringLiteral("港"));
    strip.setTsugiwaMode(1);
    strip.SetChimei(QStringLiteral("港"));
    EXPECT_EQ(strip.accessibleName(), QStringLiteral("次は港"));
    // An empty name clears the text entirely, with no prefix left standing alone although the mode
    // is still 1.
    strip.SetChimei(QString());
    EXPECT_EQ(strip.accessibleName(), QString());
}

} // namespace
} // namespace faruna
