/*
 * Checks how a platform locale is matched against the offered list, which toolkit catalogues
 * follow from the match, and what installing them does to a stock text field menu. The lookups are
 * table-driven. The installing tests work on the one application object, where catalogues stay
 * behind as QTranslator children, so they must be deleted before another test reads texts or
 * counts them.
 */
#include "app/widgets/app/app_locales.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

using namespace tavrio;

TEST(AppLocales, TheListInItsOrder)
{
    const auto &locales = supportedLocales();
    // A wrong count ends the test here, before at(19) could index past a shorter list.
    ASSERT_EQ(locales.size(), 43);
    EXPECT_EQ(locales.at(0).name(), QStringLiteral("en_US"));
    EXPECT_EQ(locales.at(1).name(), QStringLiteral("zh_CN"));
    EXPECT_EQ(locales.at(2).name(), QStringLiteral("zh_TW"));
    EXPECT_EQ(locales.at(3).name(), QStringLiteral("zh_SG"));
    EXPECT_EQ(locales.at(4).name(), QStringLiteral("fr"));
    EXPECT_EQ(locales.at(19).name(), QStringLiteral("kz"));
    EXPECT_EQ(locales.back().name(), QStringLiteral("hr"));
}

TEST(AppLocales, PlatformLocaleResolvesAgainstTheList)
{
    struct Row
    {
        const char *platform;
        const char *resolved;
    };
    const Row rows[] = {
        {"zh_CN", "zh_CN"}, {"zh_TW", "zh_TW"}, {"zh_HK", "zh_CN"}, // same language: its first entry
        {"en_US", "en_US"}, {"en_GB", "en_US"}, {"fr_CA", "fr"},    {"de_DE", "de"},
        {"pt_BR", "pt"},    {"nb_NO", "nb"},    {"sw_KE", "en_US"}, // not offered: the first entry
        {"C", "en_US"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(resolveLocale(QLocale(QString::fromLatin1(row.platform))).name(), QString::fromLatin1(row.resolved))
            << row.platform;
}

namespace {

// Takes the toolkit catalogues a test installed out again, so later tests of
// the binary see the toolkit's untranslated texts.
struct InstalledCatalogues
{
    // Deleting a QTranslator also removes it from the application. As a destructor this runs even
    // when a failed ASSERT leaves the test early.
    ~InstalledCatalogues() { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>()); }
};

// Builds the menu anew on each call, so its texts come from the translators installed at that
// moment.
QStringList standardMenuTexts()
{
    QLineEdit field(QStringLiteral("文本"));
    field.selectAll();
    // The caller owns the menu that createStandardContextMenu returns.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions()) {
        // An action's text may carry its shortcut after a tab; cutting there lets a caller compare
        // the label alone.
        if (!action->isSeparator())
            texts.append(action->text().section(QLatin1Char('\t'), 0, 0));
    }
    return texts;
}

} // namespace

TEST(AppLocales, CatalogueFollowsTheResolvedLocaleAndEnglishTakesTheAppsChinese)
{
    struct Row
    {
        const char *platform;
        QStringList catalogues;
    };
    // The lists are compared in order. zh_SG is offered as a locale yet takes the zh_CN catalogue
    // alone, while zh_TW has its own and then zh_CN.
    const Row rows[] = {
        {"zh_CN", {QStringLiteral("zh_CN")}}, {"zh_TW", {QStringLiteral("zh_TW"), QStringLiteral("zh_CN")}},
        {"zh_SG", {QStringLiteral("zh_CN")}}, {"en_US", {QStringLiteral("zh_CN")}},
        {"C", {QStringLiteral("zh_CN")}},     {"de_DE", {QStringLiteral("de"), QStringLiteral("zh_CN")}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(toolkitCatalogueLocales(QLocale(QString::fromLatin1(row.platform))), row.catalogues) << row.platform;
}

TEST(AppLocales, TextFieldMenuSpeaksChinese)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Without this file the count of 1 expected below could not be met, whatever the code does.
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "qt6-translations-l10n is not installed in " << folder.toStdString();
    InstalledCatalogues cleanup;
    for (const char *platform : {"zh_CN", "C"}) {
        ASSERT_EQ(installTranslations(*QCoreApplication::instance(), QLocale(QString::fromLatin1(platform))), 1);
        const QStringList texts = standardMenuTexts();
        EXPECT_TRUE(texts.contains(QStringLiteral("撤消(&U)"))) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("粘贴(&P)"))) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("全选"))) << texts.join(QLatin1Char('|')).toStdString();
        for (const QString &text : texts)
            EXPECT_FALSE(text.contains(QLatin1String("Paste")) || text.contains(QLatin1String("Undo")))
                << text.toStdString();
        // Without this the second pass could find Chinese texts left over from the first and pass
        // for the wrong reason.
        qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>());
    }
}

TEST(AppLocales, MissingCatalogueIsLoggedAndLoadsNothing)
{
    QTemporaryDir empty;
    InstalledCatalogues cleanup;
    // The message may go to either stream, so both are captured and searched as one string.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(installTranslations(*QCoreApplication::instance(), QLocale(QStringLiteral("zh_CN")), empty.path()), 0);
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("no toolkit translation for zh_CN"), std::string::npos) << out;
    // A catalogue that fails to load must not leave a translator object on the application either.
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QTranslator *>().isEmpty());
}
