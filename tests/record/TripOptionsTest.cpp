// faruna-record's command line: what it takes, and each thing it refuses with its reason.

#include "TripOptions.h"

#include <gtest/gtest.h>

using namespace faruna;

namespace {

// Splits at each space and drops empty pieces, so a test line can hold neither an empty argument
// nor one with a space in it; quotes are not understood.
QStringList words(const char *line)
{
    return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

TEST(TripOptions, TakesTheTripAsTheUserWritesIt)
{
    QString why;
    const auto options = parseTripOptions(
        words("--folder /d --route 12 --section 3 --every 8s --tape --scale 2 --out trip.mp4"),
        why);
    // Stops here on a refusal, since the checks below dereference the optional; the parser's
    // reason is printed with the failure.
    ASSERT_TRUE(options) << why.toStdString();
    EXPECT_EQ(options->folder, QStringLiteral("/d"));
    EXPECT_EQ(options->route, QStringLiteral("12"));
    EXPECT_EQ(options->section, QStringLiteral("3"));
    EXPECT_EQ(options->everyMs, 8000);
    EXPECT_TRUE(options->tape);
    EXPECT_DOUBLE_EQ(options->scale, 2.0);
    EXPECT_EQ(options->out, QStringLiteral("trip.mp4"));
    EXPECT_EQ(options->model, QStringLiteral("faruna"));

    // Other values and another order: 150% must read as the factor 1.5, and the section, interval
    // and tape left out must come back as their defaults.
    const auto defaults =
        parseTripOptions(words("--route 7 --folder . --out a.gif --scale 150%"), why);
    ASSERT_TRUE(defaults) << why.toStdString();
    EXPECT_EQ(defaults->section, QStringLiteral("1"));
    EXPECT_EQ(defaults->everyMs, 8000);
    EXPECT_FALSE(defaults->tape);
    EXPECT_DOUBLE_EQ(defaults->scale, 1.5);
}

TEST(TripOptions, DurationsInSecondsOrMilliseconds)
{
    struct Case
    {
        const char *text;
        std::optional<int> ms;
    };
    // A bare number counts as seconds. The limits are inclusive: 0.1s gives 100 ms and passes
    // while 0.05s would be 50 ms and is refused; 3600s passes and 3601s does not.
    const Case cases[] = {{"8s", 8000},
                          {"8", 8000},
                          {"1.5s", 1500},
                          {"800ms", 800},
                          {"0.1s", 100},
                          {"3600s", 3600000},
                          {"0.05s", std::nullopt},
                          {"3601s", std::nullopt},
                          {"-1s", std::nullopt},
                          {"8 s", std::nullopt},
                          {"soon", std::nullopt},
                          {"", std::nullopt}};
    // Compares optionals, so a refused text matches only nullopt and never a duration of 0.
    for (const Case &c : cases)
        EXPECT_EQ(parseDurationMs(QString::fromUtf8(c.text)), c.ms) << c.text;
}

TEST(TripOptions, RefusesWhatItCannotDoWithItsReason)
{
    struct Case
    {
        const char *line;
        // A piece of the reason, not its whole wording: the option's name or a word of the
        // message.
        const char *told;
    };
    // Each line breaks one rule and is otherwise complete, so the reason can only be about that
    // rule. The first three each leave out one required option.
    const Case cases[] = {
        {"--route 12 --out a.mp4", "--folder"},
        {"--folder d --out a.mp4", "--route"},
        {"--folder d --route 12", "--out"},
        {"--folder d --route 123456 --out a.mp4", "5 桁"},
        {"--folder d --route 1a --out a.mp4", "系統番号"},
        {"--folder d --route 12 --section 1000 --out a.mp4", "区間番号"},
        {"--folder d --route 12 --out a.avi", ".mp4"},
        {"--folder d --route 12 --out a.mp4 --scale 0.5", "--scale"},
        {"--folder d --route 12 --out a.mp4 --scale 17", "--scale"},
        {"--folder d --route 12 --out a.mp4 --fps 0", "--fps"},
        {"--folder d --route 12 --out a.mp4 --every", "値がありません"},
        {"--folder d --route 12 --out a.mp4 --model ../bus", "機種"},
        {"--folder d --route 12 --out a.mp4 --loud", "--loud"},
    };
    for (const Case &c : cases) {
        // Fresh for each case, so a reason left by the case before cannot satisfy the check.
        QString why;
        EXPECT_FALSE(parseTripOptions(words(c.line), why)) << c.line;
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.told))) << c.line << ": " << why.toStdString();
    }
    // Help is no error: nothing is told but the usage.
    QString why = QStringLiteral("x");
    EXPECT_FALSE(parseTripOptions(words("--help"), why));
    // The string went in as "x", so empty here means the parser cleared it and did not merely
    // leave it alone.
    EXPECT_TRUE(why.isEmpty());
}
