#pragma once

#include "app/service/nav/page_item.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

namespace tavrio {

class RouteNavigator;

// The desktop layout's back/forward history, kept in memory for the run.
// `changed` follows every change of the current entry or of the lists.
class GlobalRouteHistoryService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalRouteHistoryService)

public:
    static constexpr int kMaxBack = 50;

    static GlobalRouteHistoryService &instance();
    static void resetForTesting();

    // The router the entries are handed to; none leaves navigation out.
    void setNavigator(RouteNavigator *navigator) { _navigator = navigator; }

    // The context is the caller's page; it is not needed to navigate.
    void push(QObject *context, const PageItem &item);
    void goBack(QObject *context);
    void goForward(QObject *context);
    bool canBack() const { return !_back.isEmpty(); }
    bool canForward() const { return !_forward.isEmpty(); }
    void remove(const PageItem &item);
    std::optional<PageItem> getPageItem(const QString &key) const;
    void updateCurrentParams(const QVariantMap &params);
    void initializeWithRoute(const QString &location = QStringLiteral("/note"));

    // True while a back or forward move shows its entry: pages kept from the
    // earlier visit of that entry are restored rather than built anew.
    bool isRestoring() const { return _restoring; }

    const std::optional<PageItem> &current() const { return _current; }
    const QList<PageItem> &backList() const { return _back; }
    const QList<PageItem> &forwardList() const { return _forward; }

    static QString initialName(const QString &location);

Q_SIGNALS:
    void changed();

private:
    GlobalRouteHistoryService() = default;
    void navigate(const PageItem &item);

    std::optional<PageItem> _current;
    QList<PageItem> _back;
    QList<PageItem> _forward;
    RouteNavigator *_navigator = nullptr;
    bool _restoring = false;
};

} // namespace tavrio
