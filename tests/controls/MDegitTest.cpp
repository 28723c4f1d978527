// The segment digit window's properties: setter rules, the value it keeps, the property bag,
// the settings dialog and its events.

#include "controls/M_Degit.h"
#include "reslib/Dlg100.h"

#include "controls/MDegitPixels.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

// Pairs a setter with its getter so that one loop can drive six properties. Both are pointers to
// member functions held in std::function and take the window as their first argument.
struct Int16Property
{
    const char *name;
    std::function<void(M_Degit &, std::int16_t)> set;
    std::function<std::int16_t(const M_Degit &)> get;
};

const Int16Property FillZero{"FillZero", &M_Degit::setFillZero, &M_Degit::FillZero};
const Int16Property ZeroMode{"ZeroMode", &M_Degit::setZeroMode, &M_Degit::ZeroMode};
const Int16Property Shift{"Shift", &M_Degit::setShift, &M_Degit::Shift};
const Int16Property Keta{"Keta", &M_Degit::setKeta, &M_Degit::Keta};
const Int16Property DegitSize{"DegitSize", &M_Degit::setDegitSize, &M_Degit::DegitSize};
const Int16Property DegitStyle{"DegitStyle", &M_Degit::setDegitStyle, &M_Degit::DegitStyle};

struct SetterCase
{
    const Int16Property &property;
    std::int16_t keta; // the window's digit count when the value is set
    std::int16_t input;
    std::int16_t stored;
};

// The property bag leaves out a property at its default and reads a missing key as that default,
// so changing a value here changes what a saved bag loads as.
TEST(MDegit, NewInstanceDefaults)
{
    M_Degit degit;
    EXPECT_EQ(degit.BaseForeColor(), 0x00969696u);
    EXPECT_EQ(degit.DegitForeColor(), 0x0072D2F8u);
    EXPECT_EQ(degit.BackColor(), 0x00808080u);
    EXPECT_EQ(degit.FillZero(), 0);
    EXPECT_EQ(degit.ZeroMode(), 0);
    EXPECT_EQ(degit.Shift(), 0);
    EXPECT_EQ(degit.Keta(), 4);
    EXPECT_EQ(degit.DegitSize(), 0);
    EXPECT_EQ(degit.DegitStyle(), 0);
    EXPECT_EQ(degit.Value().typeId(), QMetaType::Short);
    EXPECT_EQ(degit.Value().toInt(), 0);
    EXPECT_TRUE(degit.UserSet());
    EXPECT_EQ(degit.size(), QSize(52, 20)); // 780 x 300 twips
}

TEST(MDegit, SetterRules)
{
    // With Keta 3, FillZero is cut to Keta (9 becomes 3) and Shift is held between 0 and Keta - 1
    // (9 becomes 2, -2 becomes 0); with Keta 1 that upper bound is 0. ZeroMode 4 and 5 fall back
    // to 0, Keta outside 1 to 15 to 4, DegitSize 7 and -1 to 0. Negative FillZero and ZeroMode
    // pass through, and so does DegitStyle.
    const SetterCase cases[] = {
        {FillZero, 3, 2, 2},   {FillZero, 3, 3, 3},       {FillZero, 3, 9, 3},
        {FillZero, 3, -1, -1}, {FillZero, 3, -300, -300}, {ZeroMode, 3, 0, 0},
        {ZeroMode, 3, 3, 3},   {ZeroMode, 3, 4, 0},       {ZeroMode, 3, 5, 0},
        {ZeroMode, 3, -1, -1}, {Shift, 3, 1, 1},          {Shift, 3, 2, 2},
        {Shift, 3, 9, 2},      {Shift, 3, -2, 0},         {Shift, 1, 1, 0},
        {Keta, 3, 1, 1},       {Keta, 3, 15, 15},         {Keta, 3, 0, 4},
        {Keta, 3, 16, 4},      {Keta, 3, -3, 4},          {DegitSize, 3, 1, 1},
        {DegitSize, 3, 3, 3},  {DegitSize, 3, 7, 0},      {DegitSize, 3, -1, 0},
        {DegitStyle, 3, 2, 2}, {DegitStyle, 3, 9, 9},     {DegitStyle, 3, -4, -4},
    };
    for (const SetterCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.property.name << " = " << c.input << " with Keta " << c.keta);
        M_Degit degit;
        // Keta goes first because the bounds of FillZero and Shift depend on it. For the Keta
        // rows, starting from 3 shows that a stored 4 comes from the correction and not from the
        // default.
        degit.setKeta(c.keta);
        c.property.set(degit, c.input);
        EXPECT_EQ(c.property.get(degit), c.stored);
    }
}

TEST(MDegit, ColoursAndUserSetAreStoredUnchanged)
{
    M_Degit degit;
    degit.setBaseForeColor(0x00123456);
    degit.setDegitForeColor(0x00FFFFFF);
    degit.setBackColor(0x00000000);
    degit.setUserSet(false);
    EXPECT_EQ(degit.BaseForeColor(), 0x00123456u);
    EXPECT_EQ(degit.DegitForeColor(), 0x00FFFFFFu);
    EXPECT_EQ(degit.BackColor(), 0x00000000u);
    EXPECT_FALSE(degit.UserSet());
}

TEST(MDegit, KetaAndDegitSizeResizeToTheCellTable)
{
    // Width is Keta times the cell width; height depends on the size alone. Cells are 13 x 20, 17
    // x 26, 19 x 29 and 11 x 15 pixels for sizes 0 to 3, so three cells of size 2 give 57 x 29 and
    // three of size 7 give 3 * 13 = 39 by 20.
    const std::tuple<std::int16_t, std::int16_t, QSize> cases[] = {
        {3, 2, QSize(57, 29)}, // the fare windows
        {2, 0, QSize(26, 20)}, // the clock
        {4, 0, QSize(52, 20)},   {5, 1, QSize(85, 26)},
        {15, 3, QSize(165, 15)}, {3, 7, QSize(39, 20)}, // an unknown size is size 0
    };
    for (const auto &[keta, degitSize, expected] : cases) {
        M_Degit degit;
        degit.setKeta(keta);
        degit.setDegitSize(degitSize);
        EXPECT_EQ(degit.size(), expected) << keta << " cells of size " << degitSize;
    }
}

TEST(MDegit, ValueReadsBackExactlyWhatWasAssigned)
{
    // Plain numbers are mixed with values too long for three cells, beyond 32 bits, fractional,
    // empty or not numeric. With the fill, shift and zero mode set below, they show that Value()
    // returns the stored variant and not the text drawn from it.
    const QVariant cases[] = {
        QVariant(),
        QVariant(QString()),
        QVariant::fromValue<std::int16_t>(0),
        QVariant(1234),
        QVariant(qint64(1) << 40),
        QVariant(-1),
        QVariant(2.5),
        QVariant(0.0),
        QVariant(QStringLiteral("123")),
        QVariant(QStringLiteral(" ")),
        QVariant(QStringLiteral("00")),
        QVariant(QStringLiteral("運賃")),
    };
    for (const QVariant &value : cases) {
        SCOPED_TRACE(value.toString().toStdString());
        M_Degit degit;
        degit.setKeta(3);
        degit.setZeroMode(3);
        degit.setFillZero(3);
        degit.setShift(1);
        degit.setValue(value);
        const QVariant read = degit.Value();
        // Text alone is not enough: an invalid QVariant and an empty QString both give an empty
        // toString(), so validity and type are what tell them apart.
        EXPECT_EQ(read.isValid(), value.isValid());
        EXPECT_EQ(read.typeId(), value.typeId());
        EXPECT_EQ(read.toString(), value.toString());
    }
}

// ResetDegit replaces Value itself: with one "8" per cell for true, with an empty string for
// false. Fill, shift and zero mode are set first because they must survive and must not affect the
// picture: Shift 1 leaves no gap in "888".
TEST(MDegit, ResetDegitLightsEverythingAndKeepsTheSettings)
{
    M_Degit degit;
    degit.setKeta(3);
    degit.setFillZero(2);
    degit.setShift(1);
    degit.setZeroMode(1);
    degit.setValue(5);

    degit.ResetDegit(true);
    EXPECT_EQ(test::readDigits(degit), QStringLiteral("888"));
    EXPECT_EQ(degit.Value().typeId(), QMetaType::QString);
    EXPECT_EQ(degit.Value().toString(), QStringLiteral("888"));
    EXPECT_EQ(degit.FillZero(), 2);
    EXPECT_EQ(degit.Shift(), 1);
    EXPECT_EQ(degit.ZeroMode(), 1);

    degit.ResetDegit(false);
    // Three spaces mean that the unlit "8" is still drawn in each cell; bare background would read
    // as "###".
    EXPECT_EQ(test::readDigits(degit), QStringLiteral("   "));
    EXPECT_EQ(degit.Value().typeId(), QMetaType::QString);
    EXPECT_TRUE(degit.Value().toString().isEmpty());
    EXPECT_EQ(degit.ZeroMode(), 1); // a redraw now would show 0 again: the dark stays until then
}

TEST(MDegit, SettersNotifyUnderTheirKeys)
{
    M_Degit degit;
    // The spy listens from here on, so each setter below must emit exactly one signal, in call
    // order. That includes setKeta(0), whose correction to 4 must not raise a second one.
    QSignalSpy spy(&degit, &M_Degit::propertyChanged);
    std::vector<std::int16_t> ketaSeen;
    QObject::connect(&degit, &M_Degit::propertyChanged, [&](const QString &key) {
        if (key == QLatin1String("Keta"))
            ketaSeen.push_back(degit.Keta());
    });
    degit.setBaseForeColor(1);
    degit.setDegitForeColor(1);
    degit.setFillZero(1);
    degit.setZeroMode(1);
    degit.setShift(1);
    degit.setKeta(0);
    degit.setDegitSize(1);
    degit.setDegitStyle(1);
    degit.setValue(1);
    degit.setUserSet(false);
    degit.setBackColor(1);
    QStringList keys;
    for (const QList<QVariant> &signal : spy)
        keys << signal.at(0).toString();
    EXPECT_EQ(keys,
              QStringList({"BaseForeColor", "DegitForeColor", "FillZero", "ZeroMode", "Shift",
                           "Keta", "DegitSize", "DegitStyle", "Value", "UserSet", "BackColor"}));
    // The host hears of Keta before the correction.
    EXPECT_EQ(ketaSeen, std::vector<std::int16_t>{4});
}

// ---- property bag ----

TEST(MDegitBag, DefaultsAreOmitted)
{
    M_Degit degit;
    QVariantMap bag;
    degit.writeProperties(bag);
    EXPECT_TRUE(bag.isEmpty()) << bag.keys().join(',').toStdString();

    // Set back to a default after a change: omitted again.
    degit.setKeta(3);
    degit.setKeta(4);
    // An int zero counts as the default although a new window holds a 16-bit one. The bag can be
    // reused because the first write left it empty.
    degit.setValue(QVariant(0));
    degit.writeProperties(bag);
    EXPECT_TRUE(bag.isEmpty()) << bag.keys().join(',').toStdString();
}

TEST(MDegitBag, EveryChangedKeyIsWrittenAndReadBack)
{
    M_Degit source;
    source.setBaseForeColor(0x00112233);
    source.setDegitForeColor(0x00445566);
    source.setKeta(3);
    source.setFillZero(2);
    source.setZeroMode(3);
    source.setShift(1);
    source.setDegitSize(2);
    source.setDegitStyle(1);
    source.setValue(QStringLiteral("123"));
    source.setUserSet(false);
    source.setBackColor(0x00000000);

    QVariantMap bag;
    source.writeProperties(bag);
    EXPECT_EQ(bag.size(), 11);
    EXPECT_EQ(bag.value("Keta").toInt(), 3);
    EXPECT_EQ(bag.value("Value").typeId(), QMetaType::QString);
    EXPECT_EQ(bag.value("UserSet").toBool(), false);
    EXPECT_EQ(bag.value("BackColor").toLongLong(), 0);

    M_Degit loaded;
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.BaseForeColor(), 0x00112233u);
    EXPECT_EQ(loaded.DegitForeColor(), 0x00445566u);
    EXPECT_EQ(loaded.Keta(), 3);
    EXPECT_EQ(loaded.FillZero(), 2);
    EXPECT_EQ(loaded.ZeroMode(), 3);
    EXPECT_EQ(loaded.Shift(), 1);
    EXPECT_EQ(loaded.DegitSize(), 2);
    EXPECT_EQ(loaded.DegitStyle(), 1);
    EXPECT_EQ(loaded.Value().typeId(), QMetaType::QString);
    EXPECT_EQ(loaded.Value().toString(), QStringLiteral("123"));
    EXPECT_FALSE(loaded.UserSet());
    EXPECT_EQ(loaded.BackColor(), 0x00000000u);
}

TEST(MDegitBag, OnlyAnIntegerZeroIsTheDefaultValue)
{
    for (const QVariant &value :
         {QVariant(0.0), QVariant(QStringLiteral("0")), QVariant(), QVariant(QString())}) {
        M_Degit source;
        source.setValue(value);
        QVariantMap bag;
        source.writeProperties(bag);
        // contains() is asked, not value(), because a missing key and a stored invalid QVariant
        // both read as invalid. Without the key, loading would give the 16-bit zero and lose type
        // and validity.
        ASSERT_TRUE(bag.contains("Value")) << value.typeName();
        M_Degit loaded;
        loaded.readProperties(bag);
        EXPECT_EQ(loaded.Value().typeId(), value.typeId());
        EXPECT_EQ(loaded.Value().isValid(), value.isValid());
    }
}

// Loading is a full reset, not a merge: Keta, Value and UserSet are changed first to show that a
// bag without their keys overwrites them. writeProperties() depends on this, as it leaves defaults
// out.
TEST(MDegitBag, MissingKeysTakeTheirDefaults)
{
    M_Degit degit;
    degit.setKeta(3);
    degit.setValue(77);
    degit.setUserSet(false);
    degit.readProperties({{"DegitStyle", 2}});
    EXPECT_EQ(degit.DegitStyle(), 2);
    EXPECT_EQ(degit.Keta(), 4);
    EXPECT_EQ(degit.Value().toInt(), 0);
    EXPECT_EQ(degit.Value().typeId(), QMetaType::Short);
    EXPECT_TRUE(degit.UserSet());
    EXPECT_EQ(degit.BackColor(), 0x00808080u);
}

TEST(MDegitBag, LoadsWithoutTheSettersCorrectionsOrResizing)
{
    M_Degit degit;
    // This size fits neither the default settings nor the loaded ones, so a resize during loading
    // would show. The setters would have turned Keta 20 into 4 and DegitSize 7 into 0.
    degit.setGeometry(0, 0, 57, 29); // the size the host form stored
    degit.readProperties({{"Keta", 20},
                          {"DegitSize", 7},
                          {"FillZero", 40},
                          {"ZeroMode", 9},
                          {"Shift", -3},
                          {"DegitStyle", 5},
                          {"Keta2", 1},               // unknown keys are ignored
                          {"BaseForeColor", 70000}}); // a number beyond 16 bits is fine here
    EXPECT_EQ(degit.Keta(), 20);
    EXPECT_EQ(degit.DegitSize(), 7);
    EXPECT_EQ(degit.FillZero(), 40);
    EXPECT_EQ(degit.ZeroMode(), 9);
    EXPECT_EQ(degit.Shift(), -3);
    EXPECT_EQ(degit.DegitStyle(), 5);
    EXPECT_EQ(degit.BaseForeColor(), 70000u);
    EXPECT_EQ(degit.size(), QSize(57, 29));
}

TEST(MDegitBag, NumbersBeyondSixteenBitsArePinned)
{
    M_Degit degit;
    // A plain cast to 16 bits would wrap 100000 to -31072 and -100000 to 31072; the nearest limit
    // is wanted instead.
    degit.readProperties({{"Keta", 100000}, {"Shift", -100000}});
    EXPECT_EQ(degit.Keta(), 32767);
    EXPECT_EQ(degit.Shift(), -32768);
}

TEST(MDegitBag, LoadedExtremesStillDrawAndClampSafely)
{
    M_Degit degit;
    degit.readProperties({{"Keta", -32768}, {"FillZero", 32767}});
    // The bound is -32768 - 1 = -32769. Held in 16 bits it would wrap to 32767 and let 5 through,
    // so it needs a wider type.
    degit.setShift(5); // the bound Keta - 1 lies below 16 bits: the lower bound 0 wins
    EXPECT_EQ(degit.Shift(), 0);
    degit.setValue(5); // no cells to draw: the window stays background
    EXPECT_EQ(degit.grab().toImage().pixelColor(10, 10), toQColor(0x00808080));

    degit.readProperties({{"Keta", 32767}, {"Shift", 32767}, {"FillZero", 32767}});
    degit.resize(57, 29);
    degit.setValue(5); // far more cells than the window holds: the left ones are unlit "8"s
    // Segment 6 is the middle bar, sampled in the leftmost cell. readDigits() does not suit here:
    // it walks all 32767 cells, and those beyond the image read as background.
    EXPECT_EQ(test::segmentLamp(degit, degit.grab().toImage(), 0, 6), test::Lamp::Unlit);
}

// ---- settings dialog and events ----

class Dlg100Answer
{
public:
    using Answer = std::function<int(std::int16_t &, std::int16_t &, std::int16_t &)>;
    // Answers the settings dialog for as long as this object lives. The responder holds `this`, so
    // the object must stay in place until the destructor takes the responder out.
    explicit Dlg100Answer(Answer answer)
    {
        setDlg100Responder([this, answer](QWidget *owner, std::int16_t keta, std::int16_t &zero,
                                          std::int16_t &shift, std::int16_t &fill) {
            m_owner = owner;
            m_keta = keta;
            m_seen = {zero, shift, fill};
            return answer(zero, shift, fill);
        });
    }
    ~Dlg100Answer() { setDlg100Responder({}); }

    QWidget *m_owner = nullptr;
    std::int16_t m_keta = 0;
    std::array<std::int16_t, 3> m_seen{};
};

TEST(MDegitDialog, ShowSetDlgStoresTheChoiceUncorrectedAndRedraws)
{
    M_Degit degit;
    degit.setKeta(3);
    degit.setZeroMode(1);
    degit.setShift(2);
    degit.setFillZero(0);
    degit.setValue(5);
    ASSERT_EQ(test::readDigits(degit), QStringLiteral("5  "));

    QSignalSpy changes(&degit, &M_Degit::propertyChanged);
    Dlg100Answer answer([](std::int16_t &zero, std::int16_t &shift, std::int16_t &fill) {
        zero = 7;
        shift = 0;
        fill = 9;
        return 1;
    });
    EXPECT_EQ(degit.ShowSetDlg(), 1);
    EXPECT_EQ(answer.m_owner, &degit);
    EXPECT_EQ(answer.m_keta, 3);
    EXPECT_EQ(answer.m_seen, (std::array<std::int16_t, 3>{1, 2, 0}));
    EXPECT_EQ(degit.ZeroMode(), 7); // no setter correction
    EXPECT_EQ(degit.FillZero(), 9);
    EXPECT_EQ(degit.Shift(), 0);
    EXPECT_EQ(changes.count(), 0);
    // FillZero 9 is stored whole, but drawing stops at the three cells: two zeros and the 5. With
    // Shift back at 0 the digit stands at the right end.
    EXPECT_EQ(test::readDigits(degit), QStringLiteral("005"));
}

TEST(MDegitDialog, ShowSetDlgReturnsTheDialogsResultUnchanged)
{
    M_Degit degit;
    degit.setKeta(3);
    degit.setFillZero(2);
    Dlg100Answer answer([](std::int16_t &, std::int16_t &, std::int16_t &) { return 0; });
    EXPECT_EQ(degit.ShowSetDlg(), 0);
    EXPECT_EQ(degit.FillZero(), 2);
    // This responder takes over while `answer` is still alive; both destructors just clear the
    // responder, so their order does not matter. 42 shows that the result is not reduced to yes or
    // no.
    Dlg100Answer other([](std::int16_t &, std::int16_t &, std::int16_t &) { return 42; });
    EXPECT_EQ(degit.ShowSetDlg(), 42);
}

// Plays the panel behind the digits. Qt hands a mouse event that a child ignores on to its parent,
// so a press the digit did not accept would be counted here.
class PressRecorder : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

TEST(MDegitEvents, DoubleClickRaisesDblClickAndPressesStayWithTheDigit)
{
    PressRecorder host;
    host.resize(200, 100);
    auto *degit = new M_Degit(&host);
    degit->move(10, 10);
    host.show();
    QSignalSpy spy(degit, &M_Degit::DblClick);
    QTest::mouseDClick(degit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 1);
    QTest::mousePress(degit, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(degit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(host.presses, 0); // the panel behind is not dragged from a digit
    // A press beside the digit proves that the host does count; otherwise the 0 above could mean
    // that no press was delivered at all.
    QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(150, 80));
    EXPECT_EQ(host.presses, 1);
}

} // namespace
