/*
 * Maps page names to the functions that build and update their pages, with one set of placeholder
 * functions for names and locations nobody covers. The stores are function-local statics, made on
 * first use, so registration doesn't depend on the order of static initialisation. AppRouter looks
 * for a builder first: with a builder but no updater the page is rebuilt, and without a builder
 * the placeholder functions decide.
 */
#include "app/route/page_registry.h"

#include <QDebug>
#include <QHash>
#include <QWidget>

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

PageRegistry::Placeholders &placeholderPages()
{
    static PageRegistry::Placeholders pages;
    return pages;
}

QWidget *barePlaceholder(const QString &what)
{
    qWarning().noquote() << "[PageRegistry] no placeholder page set for" << what;
    return new QWidget;
}
} // namespace

void PageRegistry::registerPage(const QString &pageName, Builder builder, Updater updater)
{
    // Registering a name again replaces its builder. An earlier updater is removed when none is
    // given, so it never receives a page the new builder made.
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
    // An unknown name yields an empty function, which callers test as false.
    return builders().value(pageName);
}

void PageRegistry::setPlaceholders(Placeholders placeholders)
{
    placeholderPages() = std::move(placeholders);
}

QWidget *PageRegistry::buildPlaceholder(const RouteState &state, const RouteInputs &inputs, const RouteEntry &entry)
{
    const auto &pages = placeholderPages();
    return pages.build ? pages.build(state, inputs, entry) : barePlaceholder(state.location);
}

bool PageRegistry::updatePlaceholder(QWidget *page, const RouteState &state, const RouteInputs &inputs)
{
    const auto &pages = placeholderPages();
    // False without an update function, which makes the router build a new page.
    return pages.update && pages.update(page, state, inputs);
}

QWidget *PageRegistry::buildNotFound(const QString &location)
{
    const auto &pages = placeholderPages();
    return pages.notFound ? pages.notFound(location) : barePlaceholder(location);
}

void PageRegistry::resetForTesting()
{
    builders().clear();
    updaters().clear();
    placeholderPages() = {};
}

} // namespace tavrio
