#pragma once

#include "agent/src/agent/client/cached_agent_proxy.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace tavrio {

// Stands in for the detail panel beside the chat until the panel with its todo
// and spec tabs replaces it: the open flag and the employee it is bound to.
class DetailPanelController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DetailPanelController)

public:
    explicit DetailPanelController(QObject *parent = nullptr);

    bool isVisible = false;
    QPointer<agent::CachedAgentProxy> agentProxy;
    std::optional<QString> employeeId;

    void setAgentProxy(agent::CachedAgentProxy *proxy) { agentProxy = proxy; }
    void setEmployeeId(std::optional<QString> id) { employeeId = std::move(id); }
    // Drops what the panel shows; the placeholder shows nothing.
    void clearAllControllers();
    // Counted, so callers can tell a rebind happened.
    void subscribeAgentEvents() { ++subscribeCount; }
    int subscribeCount = 0;
    int clearCount = 0;

Q_SIGNALS:
    void changed();
};

} // namespace tavrio
