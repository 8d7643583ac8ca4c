#include "app/route/page_registry.h"

#include <QHash>

namespace tavrio {

namespace {
QHash<QString, PageRegistry::Builder> &builders()
{
    static QHash<QString, PageRegistry::Builder> map;
    return map;
}

QHash<QString, PageRegistry::Updater> &updaters()
{
    static QHash<QString, PageRegistry::Updater> map;
    return map;
}
} // namespace

void PageRegistry::registerPage(const QString &pageName, Builder builder, Updater updater)
{
    builders().insert(pageName, std::move(builder));
    if (updater)
        updaters().insert(pageName, std::move(updater));
    else
        updaters().remove(pageName);
}

PageRegistry::Updater PageRegistry::findUpdater(const QString &pageName)
{
    return updaters().value(pageName);
}

PageRegistry::Builder PageRegistry::find(const QString &pageName)
{
    return builders().value(pageName);
}

void PageRegistry::resetForTesting()
{
    builders().clear();
    updaters().clear();
}

} // namespace tavrio
