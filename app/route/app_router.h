#pragma once

#include "app/route/route_table.h"
#include "app/service/nav/route_navigator.h"
#include "ui_kit/popup/keyboard_keeper.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QStackedWidget;
class QWidget;

namespace tavrio {

// The router over the route table: applies the redirects, records history
// parameters, builds the page and shows it in its view, replacing the last.
class AppRouter final : public QObject, public RouteNavigator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppRouter)

public:
    using SpaceProvider = std::function<std::optional<QString>()>;

    explicit AppRouter(QObject *parent = nullptr);
    ~AppRouter() override;

    // Where pages show; made on first use, owned by whoever adopts it.
    QStackedWidget *view();

    void go(const QString &location, const QVariantMap &extra) override;
    void goTo(const QString &location, const QVariant &extra = {});
    // Back in the page history when it can go back.
    void pop();

    // The location a navigation ends at after every redirect; none when it
    // matches no route.
    std::optional<QString> resolve(const QString &location) const;

    const RouteState &currentState() const { return _state; }
    const RouteEntry *currentEntry() const { return _entry; }
    QWidget *currentPage() const { return _page.data(); }

    // Tests pin the current space; the app reads the space service.
    void setSpaceProvider(SpaceProvider provider) { _spaces = std::move(provider); }

Q_SIGNALS:
    void locationChanged(const QString &path);

private:
    // What decides whether a visit keeps the page on show: the page view, the
    // route's page and view keys, and the space current when it was built (its
    // controllers keep that space's services, so a switch needs a new page).
    struct PageIdentity
    {
        QString pageName;
        QString pageKey;
        QString viewKey;
        std::optional<QString> spaceId;
        bool operator==(const PageIdentity &) const = default;
    };

    QWidget *buildPage(const RouteState &state, const RouteEntry &entry, const RouteInputs &inputs);
    void rememberKeyboard(const QString &leftPath, QWidget *left);
    void returnKeyboard(QWidget *page);
    static constexpr size_t kLeftPlaces = 16;
    void showPage(QWidget *page);
    // Hands the page on show the new visit when its identity matches and its
    // view can take a visit over; false when it must be built anew.
    bool reusePage(const PageIdentity &identity, const RouteState &state, const RouteEntry &entry,
                   const RouteInputs &inputs);

    // What had the keyboard in each page left for another, by its path, to
    // give back when the person comes back to it and it is built again.
    std::vector<std::pair<QString, ui_kit::KeyboardKeeper::PagePlace>> _leftPlaces;
    QPointer<QStackedWidget> _view;
    QPointer<QWidget> _page;
    std::optional<PageIdentity> _identity;
    RouteState _state;
    const RouteEntry *_entry = nullptr;
    SpaceProvider _spaces;
};

// The application's single router and what other parts reach through it.
class Routes final
{
public:
    static AppRouter &webRouter();
    // The page the last builder made; none before the first.
    static QWidget *context();
    static void setContext(QWidget *page);
    // The navigator's current page, else `context`.
    static QWidget *currentContext();
    static QString currentPath();
    static void resetForTesting();
};

} // namespace tavrio
