#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace tavrio {

// A locale the app offers: a language code and, for a few, a country code.
struct SupportedLocale
{
    QString language;
    QString country;

    QString name() const { return country.isEmpty() ? language : language + QLatin1Char('_') + country; }
    bool operator==(const SupportedLocale &) const = default;
};

// The locales the app is offered in, in order; the first stands in when the
// platform's matches none.
const QList<SupportedLocale> &supportedLocales();

// The platform's locale against the list: language and country first, then
// the first entry of the same language, then the first entry.
SupportedLocale resolveLocale(const QLocale &platform);

// The toolkit catalogues to try for the platform's locale, best first.
QStringList toolkitCatalogueLocales(const QLocale &platform);

// Loads the toolkit's own translations (its standard dialogs, menus and field
// texts) for the resolved locale from the toolkit's translations folder (or
// folderOverride); logs when none is found. Returns how many catalogues were loaded.
int installTranslations(QCoreApplication &app, const QLocale &platform = QLocale::system(),
                        const QString &folderOverride = {});

} // namespace tavrio
