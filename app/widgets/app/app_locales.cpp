/*
 * Turns the platform's locale into toolkit translations in three steps. resolveLocale matches it
 * against a fixed list, toolkitCatalogueLocales turns the match into catalogue names in order of
 * preference, and installTranslations tries those names in one folder until a load succeeds. Only
 * the last step changes application state, and it needs a live QCoreApplication to own the
 * translator.
 */
#include "app/widgets/app/app_locales.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/service/log/log_util.h"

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
    // Built on the first call and never changed afterwards, so references to its entries stay
    // valid.
    static const QList<SupportedLocale> locales = [] {
        // The order carries meaning: en_US is the overall fallback through front(), and zh_CN
        // precedes the other Chinese entries, so a platform locale of zh_HK resolves to zh_CN.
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
    // The exact pass must finish before the looser one starts, or zh_TW would stop at zh_CN. A
    // platform locale of de_DE finds nothing here, because the "de" entry has an empty country.
    for (const auto &locale : locales) {
        if (locale.language == language && locale.country == country)
            return locale;
    }
    for (const auto &locale : locales) {
        if (locale.language == language)
            return locale;
    }
    // The list is never empty, so front() is valid.
    return locales.front();
}

QStringList toolkitCatalogueLocales(const QLocale &platform)
{
    const SupportedLocale resolved = resolveLocale(platform);
    // The app's own texts are Chinese: where the toolkit would speak its source
    // language (English), its dialogs and menus take the app's language instead.
    if (resolved.language == QLatin1String("en"))
        return {QStringLiteral("zh_CN")};
    // zh_SG has its own entry in the list but asks for the zh_CN catalogue; only zh_TW gets a
    // first choice of its own.
    if (resolved.language == QLatin1String("zh"))
        return resolved.country == QLatin1String("TW") ? QStringList{QStringLiteral("zh_TW"), QStringLiteral("zh_CN")}
                                                       : QStringList{QStringLiteral("zh_CN")};
    // A language Debian ships no catalogue for still gets Chinese rather than English.
    return {resolved.name(), QStringLiteral("zh_CN")};
}

int installTranslations(QCoreApplication &app, const QLocale &platform, const QString &folderOverride)
{
    const QString folder = folderOverride.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                                    : folderOverride;
    const QStringList candidates = toolkitCatalogueLocales(platform);
    for (const QString &name : candidates) {
        // installTranslator does not take ownership, so the application is the parent and keeps
        // the translator alive while it is in use.
        auto *translator = new QTranslator(&app);
        // The exact file name only: QTranslator's own fallback would take "qtbase_zh" for zh_SG and the like.
        const QString file = QStringLiteral("qtbase_") + name;
        if (translator->load(file, folder)) {
            // The first success ends the search, so at most one catalogue is installed and the
            // result is 0 or 1.
            app.installTranslator(translator);
            if (name != candidates.front())
                LogUtil::warn(
                    QStringLiteral("[Locale] no qtbase_%1 in %2, using %3").arg(candidates.front(), folder, name));
            return 1;
        }
        // Deleted at once; otherwise each failed attempt would stay a child of the application
        // until exit.
        delete translator;
    }
    LogUtil::warn(QStringLiteral("[Locale] no toolkit translation for %1 in %2 (tried %3): its dialogs and menus stay "
                                 "in English")
                      .arg(platform.name(), folder, candidates.join(QStringLiteral(", "))));
    return 0;
}

} // namespace tavrio
