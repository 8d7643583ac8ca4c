#include "app/startup/last_module.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"

#include <QObject>

#include <exception>

namespace tavrio {

QString LastModule::moduleOf(const QString &location)
{
    const QString path = location.section(QLatin1Char('?'), 0, 0);
    auto under = [&path](QLatin1String root) { return path == root || path.startsWith(root + QLatin1Char('/')); };
    if (under(QLatin1String("/note")) && !path.startsWith(QLatin1String("/note/share")))
        return QStringLiteral("/note");
    if (under(QLatin1String("/doc")))
        return QStringLiteral("/doc");
    if (under(QLatin1String("/ai/employee")))
        return QStringLiteral("/ai/employee");
    return {};
}

QString LastModule::startRoute()
{
    const QString fallback = QStringLiteral("/note");
    auto &config = ConfigServiceImpl::instance();
    QString stored;
    try {
        if (!config.readConfig<bool>(kOpenLastPageKey, true).value_or(true))
            return fallback;
        stored = config.readConfig<QString>(kKey).value_or(QString());
    } catch (const std::exception &) {
        // A value of another type, written by hand or by an old build: start as new.
        return fallback;
    }
    // Only a module's own page is reopened: a stored detail path or a stray
    // value could name a note or page that is gone by now.
    const QString module = moduleOf(stored);
    return module == stored && !module.isEmpty() ? module : fallback;
}

void LastModule::track()
{
    auto &history = GlobalRouteHistoryService::instance();
    static const char *const kTracked = "tavrioLastModuleTracked";
    if (history.property(kTracked).toBool())
        return;
    history.setProperty(kTracked, true);
    QObject::connect(&history, &GlobalRouteHistoryService::changed, &history, [&history] {
        if (!history.current())
            return;
        const QString module = moduleOf(history.current()->key);
        if (!module.isEmpty())
            ConfigServiceImpl::instance().writeConfig(kKey, module);
    });
}

} // namespace tavrio
