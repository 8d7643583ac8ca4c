/*
 * Loads one spec from the agent by its id, keeps it for the read and edit pages, and deletes it or
 * opens the edit page on demand. The load starts with the page, searches the active and completed
 * lists, stores the match and calls _onSpecLoaded() before the view is updated. It holds guarded
 * pointers to page, controller and agent, since each can go away during a wait.
 */
#include "app/view/mobile/ai/spec_read/spec_page_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/mobile/ai/todo_detail/work_page_parts.h"
#include "app/widgets/app/toast.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/console.h"
#include "base/error.h"

namespace tavrio {

namespace {
const QString kTag = QStringLiteral("[SpecPage] ");
}

SpecPageController::SpecPageController(agent::CachedAgentProxy *agentProxy, QString employeeId, QString specId,
                                       QObject *parent)
    : MvcContextController(parent), _agentProxy(agentProxy), _employeeId(std::move(employeeId)),
      _specId(std::move(specId))
{
    // Loading from the start, so a first build shows the spinner and not the not-found state,
    // which also has no spec.
    setLoading(true);
}

SpecPageController::~SpecPageController() = default;

void SpecPageController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    content::startDetached(_loadSpec(context), kTag + QStringLiteral("load"));
}

void SpecPageController::_toast(const QString &text) const
{
    Toast::show(context(), text);
}

QCoro::Task<void> SpecPageController::_loadSpec(QWidget *page)
{
    QPointer<SpecPageController> self(this);
    QPointer<QWidget> shown(page);
    QPointer<agent::CachedAgentProxy> proxy = _agentProxy;
    if (!proxy) {
        setLoading(false);
        updateView();
        _toast(kNoAgent);
        co_return;
    }
    setLoading(true);
    updateView();
    try {
        // Both calls are made before the first wait, so the second is not held back until the
        // first has ended.
        auto active = proxy->getActiveSpecs();
        auto completed = proxy->getCompletedSpecs();
        QList<base::Json> maps = co_await active;
        maps << co_await completed;
        if (!self)
            co_return;
        const std::optional<base::Json> found = work_pages::findById(maps, _specId);
        if (!found) {
            _toast(kNotFound);
        } else {
            _spec = SpecItemData::fromMap(*found);
            // Runs before setLoading(false) and updateView(), so the rebuilt page finds the viewer
            // ready.
            if (shown)
                _onSpecLoaded(shown);
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        base::printLine(kTag + QStringLiteral("加载失败: ") + base::errorMessage(e));
        _toast(kLoadFailed);
    }
    setLoading(false);
    updateView();
}

QCoro::Task<void> SpecPageController::deleteSpec()
{
    QPointer<agent::CachedAgentProxy> proxy = _agentProxy;
    const QString id = _specId;
    // The callback has its own copies of the id and the guarded proxy and does not touch the
    // controller; a proxy gone by then becomes a kNoAgent error.
    co_await work_pages::deleteAndLeave(context(), [proxy, id]() -> QCoro::Task<void> {
        if (!proxy)
            throw base::Error(kNoAgent);
        co_await proxy->deleteSpec(id);
    });
}

void SpecPageController::openEditPage()
{
    // The proxy travels as a plain QObject pointer, null if the agent is gone, so the receiver has
    // to cast it back.
    const QVariantMap extra{
        {QStringLiteral("employeeId"), _employeeId},
        {QStringLiteral("specId"), _specId},
        {QStringLiteral("agentProxy"), QVariant::fromValue(static_cast<QObject *>(_agentProxy.data()))}};
    GlobalRouteHistoryService::instance().push(
        context(), NavigationHelper::createPageItem(QStringLiteral("/mobile/ai/spec-edit"), extra));
}

} // namespace tavrio
