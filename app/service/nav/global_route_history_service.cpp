/*
 * Keeps the page history as a current entry between a back list, newest last, and a forward list,
 * nearest first, and hands the shown entry to the installed navigator. A push appends the old
 * current entry to the back list and empties the forward list; going back or forward moves one
 * entry across. The lists are changed and `changed` is emitted before the navigator is called, so
 * listeners already see the new state. Pushed and updated parameters go through `weakened` before
 * they are stored or compared.
 */
#include "app/service/nav/global_route_history_service.h"
#include "base/app_context.h"

#include "app/service/nav/route_navigator.h"

#include "base/reset_registry.h"

#include <QPointer>
#include <QScopedValueRollback>

#include <memory>

namespace tavrio {

namespace {
std::unique_ptr<GlobalRouteHistoryService> &slot()
{
    static std::unique_ptr<GlobalRouteHistoryService> service;
    return service;
}

// An entry outlives the page that made it: an object handed on in its
// parameters (an employee's agent proxy) is kept weakly, so going back to the
// entry after the object went hands on none rather than freed memory. Readers
// take it as a QObject * as before.
QVariantMap weakened(QVariantMap params)
{
    // Registering the type also installs Qt's converter from QPointer to QObject *, which reading
    // such a value as a plain pointer relies on.
    static const int registered = qRegisterMetaType<QPointer<QObject>>();
    Q_UNUSED(registered);
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it->metaType().flags() & QMetaType::PointerToQObject)
            *it = QVariant::fromValue(QPointer<QObject>(it->value<QObject *>()));
    }
    return params;
}

PageItem weakened(const PageItem &item)
{
    return item.params ? item.copyWith(weakened(*item.params)) : item;
}
} // namespace

GlobalRouteHistoryService &GlobalRouteHistoryService::instance()
{
    base::AppContext::checkLookup("GlobalRouteHistoryService");
    auto &s = slot();
    if (!s) {
        s.reset(new GlobalRouteHistoryService);
        [[maybe_unused]] static const bool registered = base::registerReset(
            &GlobalRouteHistoryService::resetForTesting);
    }
    return *s;
}

void GlobalRouteHistoryService::resetForTesting()
{
    // References taken from instance() dangle after this, and the next instance has empty lists
    // and no navigator until setNavigator is called again.
    slot().reset();
}

void GlobalRouteHistoryService::navigate(const PageItem &item)
{
    if (!_navigator)
        return;
    _navigator->go(item.key, item.params ? *item.params : QVariantMap());
}

void GlobalRouteHistoryService::push(QObject *, const PageItem &pushed)
{
    const PageItem item = weakened(pushed);
    // The page already shown is only navigated to again: the lists, forward entries and stored
    // state map stay, and `changed` is not emitted.
    if (_current && _current->showsSamePage(item)) {
        navigate(item);
        return;
    }
    // An older visit of the same page leaves the list first: with back [A, B] and current C,
    // pushing A gives back [B, C] and current A.
    _back.removeIf([&](const PageItem &entry) { return entry.showsSamePage(item); });
    if (_current) {
        _back.append(*_current);
        if (_back.size() > kMaxBack)
            _back.removeFirst();
    }
    _current = item;
    _forward.clear();
    Q_EMIT changed();
    navigate(item);
}

void GlobalRouteHistoryService::goBack(QObject *)
{
    if (_back.isEmpty())
        return;
    if (_current)
        _forward.prepend(*_current);
    _current = _back.takeLast();
    Q_EMIT changed();
    // Set after `changed`, so listeners of the signal still read isRestoring() as false; the old
    // value returns as soon as the navigator call ends.
    const QScopedValueRollback restoring(_restoring, true);
    navigate(*_current);
}

// Needs no trim to kMaxBack: forward entries came out of _back, so the two lists together never
// hold more than that.
void GlobalRouteHistoryService::goForward(QObject *)
{
    if (_forward.isEmpty())
        return;
    // After the current entry was removed there is nothing to keep behind.
    if (_current)
        _back.append(*_current);
    _current = _forward.takeFirst();
    Q_EMIT changed();
    const QScopedValueRollback restoring(_restoring, true);
    navigate(*_current);
}

// Drops every visit of the key whatever its parameters, and does not navigate. The lists are
// filtered first, so the entry taken from _back as the new current one cannot carry the removed
// key.
void GlobalRouteHistoryService::remove(const PageItem &item)
{
    auto sameKey = [&](const PageItem &entry) { return entry.key == item.key; };
    _back.removeIf(sameKey);
    _forward.removeIf(sameKey);
    if (_current && _current->key == item.key) {
        if (!_back.isEmpty())
            _current = _back.takeLast();
        else
            _current.reset();
    }
    Q_EMIT changed();
}

// With several visits of one key the current entry wins, then the oldest in _back, then the
// nearest in _forward.
std::optional<PageItem> GlobalRouteHistoryService::getPageItem(const QString &key) const
{
    if (_current && _current->key == key)
        return _current;
    for (const auto *list : {&_back, &_forward}) {
        for (const PageItem &entry : *list) {
            if (entry.key == key)
                return entry;
        }
    }
    return std::nullopt;
}

void GlobalRouteHistoryService::updateCurrentParams(const QVariantMap &params)
{
    if (!_current)
        return;
    // New values win and other keys stay: {a: 1, b: 2} updated with {b: 3} becomes {a: 1, b: 3}.
    QVariantMap merged = _current->params.value_or(QVariantMap());
    const QVariantMap weak = weakened(params);
    for (auto it = weak.cbegin(); it != weak.cend(); ++it)
        merged.insert(it.key(), it.value());
    _current = _current->copyWith(merged);
    Q_EMIT changed();
}

QString GlobalRouteHistoryService::initialName(const QString &location)
{
    // Mobile and desktop locations are tested first, so "/desktop/note" gives 首页 and not 笔记.
    const QStringList segments = location.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty() || location.contains(QLatin1String("/mobile"))
        || location.contains(QLatin1String("/desktop")))
        return QStringLiteral("首页");
    if (location.contains(QLatin1String("/note")))
        return QStringLiteral("笔记");
    if (location.contains(QLatin1String("/doc")))
        return QStringLiteral("文档");
    if (location.contains(QLatin1String("/task")))
        return QStringLiteral("任务");
    if (location.contains(QLatin1String("/search")))
        return QStringLiteral("搜索");
    return segments.last();
}

void GlobalRouteHistoryService::initializeWithRoute(const QString &location)
{
    if (_current)
        return;
    // Records the page without calling the navigator.
    _current = PageItem{location, initialName(location), std::nullopt, std::nullopt};
    Q_EMIT changed();
}

} // namespace tavrio
