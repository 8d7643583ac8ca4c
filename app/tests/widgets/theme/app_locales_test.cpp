#include "app/widgets/app/app_locales.h"

#include <gtest/gtest.h>

using namespace tavrio;

TEST(AppLocales, TheListInItsOrder)
{
    const auto &locales = supportedLocales();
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
