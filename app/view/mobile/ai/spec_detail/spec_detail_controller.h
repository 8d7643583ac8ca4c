/*
 * Declares the controller behind the spec detail page, which reads the lists and flags through the
 * const getters and sends taps to the handlers. The constructor takes the lists the page starts
 * with, and loadData() replaces them later. Everything that needs the agent goes through a weak
 * pointer, so the controller still shows its lists when the proxy is null or has been destroyed.
 */
#pragma once

#include "app/widgets/ai/work_popups/spec_item_data.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>

#include <map>
#include <memory>

namespace tavrio {

class MarkdownViewerController;

namespace mobile {

// The spec list of one employee's agent: the lists the route brought, then
// those the agent answers after every change; the Markdown viewers of the
// cards are kept per spec until the next reload.
class SpecDetailController final : public ui_kit::MvcContextController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpecDetailController)

public:
    static inline const QString kStatusFailed = QStringLiteral("状态更新失败");
    static inline const QString kDeleteFailed = QStringLiteral("删除失败");
    static inline const QString kClearFailed = QStringLiteral("清除失败");
    static inline const QString kCleared = QStringLiteral("已清除全部历史");

    SpecDetailController(QList<SpecItemData> activeSpecs, agent::CachedAgentProxy *agentProxy,
                         QList<SpecItemData> completedSpecs, QString employeeId, QString title,
                         QObject *parent = nullptr);
    ~SpecDetailController() override;

    const QString &employeeId() const { return _employeeId; }
    const QString &title() const { return _title; }
    agent::CachedAgentProxy *agentProxy() const { return _agentProxy.data(); }
    // Holds every active spec, including those whose status fits none of the three groups below.
    const QList<SpecItemData> &activeSpecs() const { return _activeSpecs; }
    const QList<SpecItemData> &completedSpecs() const { return _completedSpecs; }
    bool isCompletedExpanded() const { return _completedExpanded; }

    // Each of these three filters the active list anew and returns a fresh list, so callers that
    // need it twice should keep the result.
    QList<SpecItemData> inProgressSpecs() const { return _withStatus(QStringLiteral("in_progress")); }
    QList<SpecItemData> pausedSpecs() const { return _withStatus(QStringLiteral("paused")); }
    QList<SpecItemData> notStartedSpecs() const { return _withStatus(QStringLiteral("not_started")); }

    // Does nothing without a proxy or while another load is running; isLoading() is true until the
    // answers or an error arrive.
    QCoro::Task<void> loadData();
    void toggleCompleted();
    // Ownership is shared: dropping the cache on a reload leaves a viewer alive for as long as a
    // card still holds it.
    std::shared_ptr<MarkdownViewerController> getMarkdownController(const SpecItemData &spec);
    int markdownControllerCount() const { return int(_viewers.size()); }

    QCoro::Task<void> handleToggleStatus(SpecItemData spec, QString status);
    QCoro::Task<void> handleDelete(SpecItemData spec);
    void handleEditSpec(const SpecItemData &spec);
    QCoro::Task<QString> saveToNote(SpecItemData spec);
    // Only an agent's proxy can clear; the page offers it only then.
    bool canClearCompleted() const { return !_agentProxy.isNull(); }
    // Shows a toast for success as well as for failure, whereas the status and delete handlers
    // report failures only.
    QCoro::Task<void> clearCompletedSpecs();

    void onDispose() override;

private:
    QList<SpecItemData> _withStatus(const QString &status) const;
    void _reloadLater();
    void _disposeViewers();

    // Not owned. It turns null by itself when the proxy is destroyed, which the handlers test
    // before they use it.
    QPointer<agent::CachedAgentProxy> _agentProxy;
    QString _employeeId;
    QString _title;
    QList<SpecItemData> _activeSpecs;
    QList<SpecItemData> _completedSpecs;
    // Not touched by loadData(), so the completed group stays open or closed across a reload.
    bool _completedExpanded = false;
    // Keyed by spec id and filled on demand by getMarkdownController().
    std::map<QString, std::shared_ptr<MarkdownViewerController>> _viewers;
};

} // namespace mobile
} // namespace tavrio
