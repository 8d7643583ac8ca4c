/*
 * Turns a location into a page on show. goTo follows redirects, matches the route table, lets the
 * route's reader pick its inputs, and then either hands the visit to the page already shown or
 * builds a new one through PageRegistry and swaps it into a stacked widget. The state and identity
 * of the last visit stay in the router, because the next visit is compared with them. Routes keeps
 * one router for the process, made on first use after the page builders are registered, and a
 * guarded pointer to the page last shown.
 */
#include "app/route/app_router.h"

#include "app/route/page_registry.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/view/desktop/import_export/import_export_pages.h"
#include "app/view/desktop/shell_pages.h"
#include "app/view/desktop/user/account_pages.h"
#include "app/view/mobile/ai/chat/full_content/full_content_pages.h"
#include "app/view/mobile/ai/chat/mobile_ai_chat_pages.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_mcp_skill_pages.h"
#include "app/view/mobile/ai/employee/mobile_employee_pages.h"
#include "app/view/mobile/ai/message_tab/mobile_message_tab_pages.h"
#include "app/view/mobile/ai/model_config/mobile_model_config_pages.h"
#include "app/view/mobile/ai/skill/mobile_skill_pages.h"
#include "app/view/mobile/ai/todo_detail/mobile_work_pages.h"
#include "app/view/mobile/devices/mobile_device_pages.h"
#include "app/view/mobile/doc/mobile_doc_pages.h"
#include "app/view/mobile/import/mobile_import_pages.h"
#include "app/view/mobile/main/mobile_back_key.h"
#include "app/view/mobile/main/mobile_shell_pages.h"
#include "app/view/mobile/note/mobile_note_extra_pages.h"
#include "app/view/mobile/note/mobile_note_pages.h"
#include "app/view/mobile/project/mobile_project_pages.h"
#include "app/view/mobile/search/mobile_search_pages.h"
#include "app/view/mobile/space/create/mobile_space_create_pages.h"
#include "app/view/mobile/space/mobile_space_pages.h"
#include "app/view/mobile/task/mobile_task_pages.h"
#include "app/view/mobile/theme/mobile_theme_pages.h"
#include "app/view/mobile/user/mobile_user_pages.h"
#include "app/view/mobile/user/welcome/mobile_welcome_pages.h"

#include "base/app_context.h"
#include "base/reset_registry.h"
#include "ui_kit/popup/page_return.h"
#include "ui_kit/utils/platform.h"

#include <QStackedWidget>

#include <algorithm>

namespace tavrio {

namespace {
// A chain of redirects longer than this is a loop in the table.
constexpr int kMaxRedirects = 5;

// A slot rather than a plain static object, so that resetForTesting can destroy the router and
// webRouter can make another.
std::unique_ptr<AppRouter> &routerSlot()
{
    static std::unique_ptr<AppRouter> router;
    return router;
}

// QPointer turns null when the page is deleted, so a late caller gets none instead of a dangling
// pointer.
QPointer<QWidget> &contextSlot()
{
    static QPointer<QWidget> page;
    return page;
}
} // namespace

AppRouter::AppRouter(QObject *parent) : QObject(parent)
{
    // Asked again on each navigation, never cached, so a space switch takes effect with the next
    // goTo.
    _spaces = [] { return SpaceConfigService::instance().getCurrentSpaceId(); };
}

AppRouter::~AppRouter()
{
    // A view adopted by a parent is the parent's to delete. Only one that nobody adopted is
    // deleted here; a view already gone reads as null.
    if (_view && !_view->parent())
        delete _view.data();
}

QStackedWidget *AppRouter::view()
{
    if (!_view) {
        _view = new QStackedWidget;
        _view->setObjectName(QStringLiteral("routerView"));
        if (ui_kit::platformIsMobile())
            MobileBackKey::install(_view);
    }
    return _view;
}

// Each round asks the global redirect first and then the table, so the target of a table redirect
// is checked against the current space too. With a space set, "/mobile/task" becomes "/mobile" in
// the first round and is returned in the second. A redirect replaces the whole location, so the
// old query is dropped.
std::optional<QString> AppRouter::resolve(const QString &location) const
{
    QString current = location;
    // Six rounds: up to five redirects and one more to accept where they end.
    for (int i = 0; i <= kMaxRedirects; ++i) {
        const RouteState state = RouteState::fromLocation(current);
        if (auto target = RouteTable::globalRedirect(state.path, _spaces ? _spaces() : std::nullopt)) {
            current = *target;
            continue;
        }
        const auto match = RouteTable::match(state.path);
        if (!match)
            return std::nullopt;
        if (match->entry->redirect) {
            current = *match->entry->redirect;
            continue;
        }
        return current;
    }
    qWarning().noquote() << "[Routes] redirect loop at" << location;
    return std::nullopt;
}

void AppRouter::go(const QString &location, const QVariantMap &extra)
{
    // An empty map is passed on as no extra at all, because some readers test the type of the
    // extra value and would treat an empty map as given.
    goTo(location, extra.isEmpty() ? QVariant() : QVariant(extra));
}

// Both an unmatched location and a redirect loop end at the not-found page. The extra value
// survives redirects, since it is attached to the location they end at.
void AppRouter::goTo(const QString &location, const QVariant &extra)
{
    // Taken before _state and _page change: the keyboard's place is filed under the path being
    // left.
    const QString leftPath = _state.path;
    QPointer<QWidget> left = _page;
    const std::optional<QString> target = resolve(location);
    RouteState state = RouteState::fromLocation(target.value_or(location), extra);
    const auto match = target ? RouteTable::match(state.path) : std::nullopt;
    if (!match) {
        _state = state;
        _entry = nullptr;
        // Without an identity the next visit can't reuse the not-found page and has to build its
        // own.
        _identity.reset();
        showPage(PageRegistry::buildNotFound(location));
        return;
    }
    state.pathParameters = match->pathParameters;
    // Set before the page is shown, because showPage, the signal and returnKeyboard read the path
    // from here.
    _state = state;
    _entry = match->entry;
    const RouteEntry &entry = *match->entry;
    const RouteInputs inputs = entry.read ? entry.read(state) : RouteInputs{};
    // Done for a reused page as well, so the history follows a visit that builds nothing.
    if (inputs.history)
        NavigationHelper::updateCurrentParams(*inputs.history);
    // Going from "/task/detail/7" to "/task/detail/8" changes pageKey and so the identity.
    // "/note/share/a?p=1" to "?p=2" leaves it equal, and the page may stay.
    const PageIdentity identity{entry.pageName, inputs.pageKey, inputs.viewKey, _spaces ? _spaces() : std::nullopt};
    // This path skips showPage, so it sets the context and emits the signal itself.
    if (reusePage(identity, state, entry, inputs)) {
        Routes::setContext(_page);
        Q_EMIT locationChanged(_state.path);
        return;
    }
    _identity = identity;
    // Has to come before showPage, which takes the old page off the stack.
    if (left)
        rememberKeyboard(leftPath, left);
    showPage(buildPage(state, entry, inputs));
    returnKeyboard(_page);
}

void AppRouter::rememberKeyboard(const QString &leftPath, QWidget *left)
{
    // One record for each path. The old one goes even when the page has no keyboard place now, so
    // a stale place is never given back.
    std::erase_if(_leftPlaces, [&](const auto &entry) { return entry.first == leftPath; });
    if (const auto place = ui_kit::KeyboardKeeper::instance()->placeIn(left)) {
        _leftPlaces.emplace_back(leftPath, *place);
        // A few pages back is as far as a person goes by the back button.
        if (_leftPlaces.size() > kLeftPlaces)
            _leftPlaces.erase(_leftPlaces.begin());
    }
}

void AppRouter::returnKeyboard(QWidget *page)
{
    // The record is dropped whether or not it is used: opening the page anew also forgets its old
    // place.
    const auto it = std::find_if(_leftPlaces.begin(), _leftPlaces.end(),
                                 [&](const auto &entry) { return entry.first == _state.path; });
    if (it == _leftPlaces.end())
        return;
    // Only on the way back: a page opened anew starts where it starts.
    if (GlobalRouteHistoryService::instance().isRestoring())
        ui_kit::PageReturn::start(page, it->second);
    _leftPlaces.erase(it);
}

// The new page is current before the old one is removed, so the stack doesn't pick some other page
// in between. The old page is deleted later because the navigation may have started in one of its
// own event handlers. The context is set before the signal, so listeners already see the new page.
void AppRouter::showPage(QWidget *page)
{
    QStackedWidget *host = view();
    QWidget *old = _page.data();
    host->addWidget(page);
    host->setCurrentWidget(page);
    _page = page;
    if (old) {
        host->removeWidget(old);
        old->deleteLater();
    }
    Routes::setContext(page);
    Q_EMIT locationChanged(_state.path);
}

bool AppRouter::reusePage(const PageIdentity &identity, const RouteState &state, const RouteEntry &entry,
                          const RouteInputs &inputs)
{
    // _page is null when the page was destroyed elsewhere, and then nothing is left to reuse.
    if (!_page || !_identity || !(*_identity == identity))
        return false;
    // A registered page is kept only if it has an updater. An unregistered name is left to the
    // placeholder functions, which say whether the shown page took the visit.
    if (PageRegistry::find(entry.pageName)) {
        const auto updater = PageRegistry::findUpdater(entry.pageName);
        if (!updater)
            return false;
        updater(_page, state, inputs, entry);
        return true;
    }
    return PageRegistry::updatePlaceholder(_page, state, inputs);
}

QWidget *AppRouter::buildPage(const RouteState &state, const RouteEntry &entry, const RouteInputs &inputs)
{
    if (auto builder = PageRegistry::find(entry.pageName))
        return builder(state, inputs, entry);
    return PageRegistry::buildPlaceholder(state, inputs, entry);
}

void AppRouter::pop()
{
    // The router keeps no stack of its own: the history service leads the way back, and nothing
    // happens when it can't.
    auto &history = GlobalRouteHistoryService::instance();
    if (history.canBack())
        history.goBack(_page.data());
}

AppRouter &Routes::webRouter()
{
    auto &slot = routerSlot();
    // Runs again after resetForTesting. The slot is filled last, once the builders are in place.
    if (!slot) {
        registerShellPages();
        registerImportExportPages();
        registerAccountPages();
        registerMobileShellPages();
        registerMobileNotePages();
        registerMobileTaskPages();
        registerMobileNoteExtraPages();
        registerMobileDocPages();
        registerMobileThemePages();
        registerMobileSearchPages();
        registerMobileWelcomePages();
        registerMobileSpaceCreatePages();
        registerMobileSpacePages();
        registerMobileDevicePages();
        registerMobileUserPages();
        registerMobileImportPages();
        mobile::registerFullContentPages();
        registerMobileMessageTabPages();
        registerMobileModelConfigPages();
        registerMobileSkillPages();
        registerMobileWorkPages();
        registerMobileProjectPages();
        registerMobileEmployeePages();
        registerMobileAiChatPages();
        registerMobileMcpSkillPages();
        slot = std::make_unique<AppRouter>();
        // A static initialiser runs once, so the reset hook isn't registered again with a second
        // router.
        [[maybe_unused]] static const bool registered = base::registerViewReset(&Routes::resetForTesting);
    }
    return *slot;
}

QWidget *Routes::context()
{
    return contextSlot().data();
}

void Routes::setContext(QWidget *page)
{
    contextSlot() = page;
}

QWidget *Routes::currentContext()
{
    // Looks in the slot instead of calling webRouter, so asking for the page never creates the
    // router. currentPath does the same and answers with empty text.
    if (routerSlot() && routerSlot()->currentPage())
        return routerSlot()->currentPage();
    return context();
}

QString Routes::currentPath()
{
    return routerSlot() ? routerSlot()->currentState().path : QString();
}

void Routes::resetForTesting()
{
    // Destroying the router deletes an unadopted view with its pages. In an adopted view the page
    // can live on, so the context is cleared separately.
    routerSlot().reset();
    contextSlot() = nullptr;
}

} // namespace tavrio
