#include "app/widgets/app/app_locales.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tavrio {

namespace {

QString countryCode(const QLocale &locale)
{
    // "zh_CN" → "CN"; the C locale has no country part.
    const QStringList parts = locale.name().split(QLatin1Char('_'));
    return parts.size() > 1 ? parts.at(1) : QString();
}

QString languageCode(const QLocale &locale)
{
    return locale.name().section(QLatin1Char('_'), 0, 0);
}

} // namespace

const QList<SupportedLocale> &supportedLocales()
{
    static const QList<SupportedLocale> locales = [] {
        QList<SupportedLocale> list{{QStringLiteral("en"), QStringLiteral("US")},
                                    {QStringLiteral("zh"), QStringLiteral("CN")},
                                    {QStringLiteral("zh"), QStringLiteral("TW")},
                                    {QStringLiteral("zh"), QStringLiteral("SG")}};
        const char *const languages[] = {"fr", "de", "it", "ja", "cs", "pl", "ko", "hu", "pt", "ru", "sk", "id", "da",
                                         "eo", "tr", "kz", "es", "nl", "nb", "et", "eu", "bg", "be", "vn", "uk", "fa",
                                         "ca", "el", "sv", "sq", "sr", "th", "sl", "ro", "lt", "lv", "ar", "he", "hr"};
        for (const char *language : languages)
            list.append({QString::fromLatin1(language), QString()});
        return list;
    }();
    return locales;
}

SupportedLocale resolveLocale(const QLocale &platform)
{
    const QString language = languageCode(platform);
    const QString country = countryCode(platform);
    const auto &locales = supportedLocales();
    for (const auto &locale : locales) {
        if (locale.language == language && locale.country == country)
            return locale;
    }
    for (const auto &locale : locales) {
        if (locale.language == language)
            return locale;
    }
    return locales.front();
}

int installTranslations(QCoreApplication &app, const QLocale &platform)
{
    const QLocale locale(resolveLocale(platform).name());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    int loaded = 0;
    auto *translator = new QTranslator(&app);
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        app.installTranslator(translator);
        ++loaded;
    } else {
        delete translator;
    }
    return loaded;
}

} // namespace tavrio
