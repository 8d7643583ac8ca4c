/*
 * Runs the spec actions of one employee against the agent proxy and holds the lists that result. A
 * status change or a delete sends its request and then starts a detached reload; clearing the
 * completed specs awaits the reload itself. loadData() fetches both lists, replaces them, drops
 * the cached Markdown viewers and calls updateView(). Coroutines that go on working after a
 * request keep a QPointer to the controller, because it can be destroyed while they are suspended,
 * and members are used again only after that pointer has been checked.
 */
#include "app/view/mobile/ai/spec_detail/spec_detail_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/record_list.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_note_saver.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"
#include "app/widgets/app/toast.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/console.h"
#include "base/error.h"

namespace tavrio::mobile {

namespace {
const QString kTag = QStringLiteral("[SpecDetail] ");
}

SpecDetailController::SpecDetailController(QList<SpecItemData> activeSpecs, agent::CachedAgentProxy *agentProxy,
                                           QList<SpecItemData> completedSpecs, QString employeeId, QString title,
                                           QObject *parent)
    : MvcContextController(parent), _agentProxy(agentProxy), _employeeId(std::move(employeeId)),
      _title(std::move(title)), _activeSpecs(std::move(activeSpecs)), _completedSpecs(std::move(completedSpecs))
{
}

SpecDetailController::~SpecDetailController()
{
    // Clearing an empty map does nothing, so it does not matter whether onDispose() has already
    // run.
    _disposeViewers();
}

QList<SpecItemData> SpecDetailController::_withStatus(const QString &status) const
{
    // Matches the status string exactly and keeps the list order. An active spec whose status is
    // none of the three the header asks for lands in no group.
    QList<SpecItemData> out;
    for (const SpecItemData &s : _activeSpecs)
        if (s.status == status)
            out << s;
    return out;
}

void SpecDetailController::_disposeViewers()
{
    // Released, not disposed: a card still on show keeps its own until it goes.
    _viewers.clear();
}

void SpecDetailController::onDispose()
{
    _disposeViewers();
    MvcContextController::onDispose();
}

QCoro::Task<void> SpecDetailController::loadData()
{
    // A call made during a running load returns at once and is not queued.
    if (!_agentProxy || isLoading())
        co_return;
    QPointer<SpecDetailController> self(this);
    QPointer<agent::CachedAgentProxy> proxy = _agentProxy;
    setLoading(true);
    updateView();
    try {
        // Both calls are made before the first co_await, so the proxy is not needed again after a
        // suspension.
        auto active = proxy->getActiveSpecs();
        auto completed = proxy->getCompletedSpecs();
        const QList<base::Json> activeMaps = co_await active;
        const QList<base::Json> completedMaps = co_await completed;
        // The controller may have gone during the two awaits, and even setLoading() would then
        // touch a dead object.
        if (!self)
            co_return;
        // Both answers are in before either list is replaced, so a request that throws leaves the
        // old lists on show.
        _activeSpecs = recordsFromMaps<SpecItemData>(activeMaps, QStringLiteral("Spec"));
        _completedSpecs = recordsFromMaps<SpecItemData>(completedMaps, QStringLiteral("Spec"));
        // The viewers were built from the old text under the same ids; without this, an edited
        // spec would go on showing its former content.
        _disposeViewers();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        base::printLine(kTag + QStringLiteral("刷新失败: ") + base::errorMessage(e));
    }
    // Reached after success and after a handled failure, so the loading flag does not stay set and
    // block later reloads.
    setLoading(false);
    updateView();
}

void SpecDetailController::_reloadLater()
{
    content::startDetached(loadData(), kTag + QStringLiteral("reload"));
}

void SpecDetailController::toggleCompleted()
{
    _completedExpanded = !_completedExpanded;
    updateView();
}

std::shared_ptr<MarkdownViewerController> SpecDetailController::getMarkdownController(const SpecItemData &spec)
{
    // operator[] puts an empty pointer in for an unknown id, and the reference lets the new viewer
    // be stored in that same slot. The content is read only on creation: later calls with the same
    // id get the existing viewer, whatever text they bring.
    auto &viewer = _viewers[spec.id];
    if (!viewer)
        viewer = std::make_shared<MarkdownViewerController>(spec.content, MobileKitStyle::current().onSurface,
                                                            MarkdownViewerController::kDefaultFontSize, false);
    return viewer;
}

// The parameters are taken by value so that they live in the coroutine frame; a reference could
// dangle once the card that started the call is rebuilt.
QCoro::Task<void> SpecDetailController::handleToggleStatus(SpecItemData spec, QString status)
{
    if (!_agentProxy)
        co_return;
    QPointer<SpecDetailController> self(this);
    try {
        co_await _agentProxy->updateSpecStatus(spec.id, status);
    } catch (const std::exception &) {
        if (self)
            Toast::show(context(), kStatusFailed);
    }
    // A failure reloads too, so the page goes back to what the agent holds.
    if (self)
        _reloadLater();
}

QCoro::Task<void> SpecDetailController::handleDelete(SpecItemData spec)
{
    if (!_agentProxy)
        co_return;
    QPointer<SpecDetailController> self(this);
    try {
        co_await _agentProxy->deleteSpec(spec.id);
    } catch (const std::exception &) {
        if (self)
            Toast::show(context(), kDeleteFailed);
    }
    if (self)
        _reloadLater();
}

void SpecDetailController::handleEditSpec(const SpecItemData &spec)
{
    // The proxy travels as a plain QObject pointer inside the variant, without ownership, and is
    // null when there is no agent.
    const QVariantMap extra{
        {QStringLiteral("employeeId"), _employeeId},
        {QStringLiteral("specId"), spec.id},
        {QStringLiteral("agentProxy"), QVariant::fromValue(static_cast<QObject *>(_agentProxy.data()))}};
    GlobalRouteHistoryService::instance().push(
        context(), NavigationHelper::createPageItem(QStringLiteral("/mobile/ai/spec-edit"), extra));
}

QCoro::Task<QString> SpecDetailController::saveToNote(SpecItemData spec)
{
    return SpecNoteSaver::save(context(), std::move(spec));
}

QCoro::Task<void> SpecDetailController::clearCompletedSpecs()
{
    if (!_agentProxy)
        co_return;
    QPointer<SpecDetailController> self(this);
    // Starts as the success text and is overwritten on failure. The handler may not co_await, so
    // the toast and the reload follow after it for both outcomes.
    QString outcome = kCleared;
    try {
        co_await _agentProxy->clearCompletedSpecs();
    } catch (const std::exception &e) {
        outcome = kClearFailed;
        base::printLine(kTag + QStringLiteral("清除失败: ") + base::errorMessage(e));
    }
    if (!self)
        co_return;
    Toast::show(context(), outcome);
    co_await loadData();
}

} // namespace tavrio::mobile
