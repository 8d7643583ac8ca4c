/*
 * Declares the state behind the spec list tab and the calls that change it. The view reads the
 * public fields directly and redraws on changed(), so code that sets a field from outside gets no
 * redraw by itself.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include "app/view/desktop/ai/employee/message_tab/detail_panel/agent_call.h"
#include "app/widgets/ai/work_popups/spec_item_data.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace agent {
struct AgentEvent;
}

namespace tavrio {

// The spec list tab: active specs, then completed ones. Edits go to the agent
// unawaited and show locally at once; the agent's specChanged event reloads.
class SpecListController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpecListController)

public:
    static inline const QString kLoadFailed = QStringLiteral("加载 Spec 列表数据失败");
    static inline const QString kRpcFailed = QStringLiteral("SpecList RPC 调用失败");

    SpecListController(QList<SpecItemData> specs, QPointer<agent::CachedAgentProxy> proxy,
                       std::optional<QString> employeeId, std::function<void(const SpecItemData &)> onSpecTap,
                       QObject *parent = nullptr);
    ~SpecListController() override;

    QList<SpecItemData> specs;
    // Replaced by each load that obtains a proxy; delete and status calls go through whichever one
    // is stored here, and it turns null when the proxy is destroyed.
    QPointer<agent::CachedAgentProxy> agentProxy;
    std::optional<QString> employeeId;
    std::function<void(const SpecItemData &)> onSpecTap;
    // Covers the fetching of specs, not the proxy lookup before it.
    bool isLoading = false;

    void onInit();
    void onDispose();
    bool isSubscribed() const { return bool(_subscription); }

    QCoro::Task<void> loadData();
    void deleteSpec(const SpecItemData &spec);
    void toggleSpecStatus(const SpecItemData &spec);
    QCoro::Task<QString> saveToNote(QWidget *context, const SpecItemData &spec);

Q_SIGNALS:
    // Emitted when a load starts fetching, when it ends, and after each local edit.
    void changed();

private:
    void _subscribeAgentEvents();
    void _onAgentEvent(const agent::AgentEvent &event);

    QMetaObject::Connection _subscription;
};

} // namespace tavrio
