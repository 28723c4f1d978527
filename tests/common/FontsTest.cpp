// The Japanese faces behind the Windows names, and the one message when the machine lacks them.

#include "common/Fonts.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace faruna;

namespace {

FamilyCheck installed(QStringList families)
{
    return [families](const QString &family) { return families.contains(family); };
}

TEST(Fonts, MissingFacesNameTheirPackagesOnce)
{
    struct Case
    {
        QStringList installed;
        QStringList packages;
    };
    const Case cases[] = {
        {{"IPAGothic", "IPAMincho", "IPAPGothic"}, {}},
        {{}, {"fonts-ipafont-gothic", "fonts-ipafont-mincho"}},
        {{"IPAGothic", "IPAMincho"}, {"fonts-ipafont-gothic"}},
        {{"IPAGothic", "IPAPGothic", "DejaVu Sans"}, {"fonts-ipafont-mincho"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(missingFontPackages(installed(c.installed)), c.packages)
            << c.installed.join(u',').toStdString();
}

TEST(Fonts, TheMachineHasTheFacesTheSubstitutesName)
{
    // The setup script installs them; a misspelt family name would show here.
    EXPECT_TRUE(missingFontPackages([](const QString &family) {
                    return QFontDatabase::hasFamily(family);
                }).isEmpty());
    installFontSubstitutes();
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ＭＳ ゴシック"))).family(),
              QStringLiteral("IPAGothic"));
}

TEST(Fonts, TheWarningShowsOncePerRunAndOnlyWhenAFaceIsMissing)
{
    test::MessageRecorder messages;
    EXPECT_FALSE(
        warnAboutMissingFonts(nullptr, installed({"IPAGothic", "IPAMincho", "IPAPGothic"})));
    EXPECT_TRUE(messages.messages().empty());

    EXPECT_TRUE(warnAboutMissingFonts(nullptr, installed({"IPAGothic", "IPAPGothic"})));
    ASSERT_EQ(messages.messages().size(), 1u);
    const MessageRequest &box = messages.messages().front();
    EXPECT_EQ(box.title, QStringLiteral("フォント"));
    EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.text,
              QStringLiteral("日本語のフォントが見つかりません。文字が正しく表示されません。\r\n"
                             "次のパッケージを入れてください: fonts-ipafont-mincho\r\n"
                             "(例: sudo apt-get install fonts-ipafont-mincho)\r\n\r\n"
                             "Japanese fonts are missing, so texts will not show correctly.\r\n"
                             "Please install: fonts-ipafont-mincho"));

    // Once per run: later starts of the windows in the same process stay quiet.
    EXPECT_FALSE(warnAboutMissingFonts(nullptr, installed({})));
    EXPECT_EQ(messages.messages().size(), 1u);
}

} // namespace

TEST(Fonts, AFaceStandsInForTheApplicationsOnlyWhileAWindowIsMade)
{
    const QFont own = QApplication::font();
    QWidget before; // made before, without a font of its own
    std::unique_ptr<QWidget> during;
    std::unique_ptr<QWidget> withItsOwn;
    QFont layoutFont;
    int runs = 0;
    withApplicationFace(QFont(QStringLiteral("IPAPGothic"), 9), [&] {
        ++runs;
        layoutFont = QFont(); // what a text layout without a font of its own takes
        during = std::make_unique<QWidget>();
        withItsOwn = std::make_unique<QWidget>();
        withItsOwn->setFont(QFont(QStringLiteral("IPAMincho"), 12));
    });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(layoutFont.family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(QApplication::font(), own);
    EXPECT_EQ(QFont(), own);
    EXPECT_EQ(before.font(), own);
    QCoreApplication::processEvents(); // windows hear of the application's font from the loop
    EXPECT_EQ(during->font(), own);
    EXPECT_EQ(withItsOwn->font().family(), QStringLiteral("IPAMincho"));
}
