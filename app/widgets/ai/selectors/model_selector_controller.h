#pragma once

#include "app/service/ai/ai_config_info.h"
#include "app/service/employee_chat/chat_selectors.h"

#include <qcoro/qcorotask.h>

#include <QObject>

#include <memory>
#include <optional>

class QWidget;

namespace tavrio {

class ModelSelectorPeers;

// Which model configuration a chat runs with: the space's entries, those
// other devices publish and the agent's own, one of them selected.
class ModelSelectorController final : public QObject, public ChatModelSelector
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModelSelectorController)

public:
    ModelSelectorController(std::unique_ptr<ModelSelectorPeers> peers, QString employeeId = {},
                            bool autoCreateSession = true, bool simplified = false);
    ~ModelSelectorController() override;

    bool simplified = false;
    const QString &employeeId() const { return _employeeId; }
    bool autoCreateSession() const { return _autoCreateSession; }
    const QList<AIConfigInfo> &configs() const { return _configs; }
    const std::optional<QString> &selectedUuid() const { return _selectedUuid; }
    bool isLoading() const { return _isLoading; }
    std::optional<AIConfigInfo> selectedConfig() const;

    // The one-time start: the agent first when there is an employee.
    QCoro::Task<void> initialize();
    QCoro::Task<void> loadConfigs();
    QCoro::Task<void> onConfigSelected(AIConfigInfo config);
    // Over the view that asked; reloads once the window closes.
    QCoro::Task<void> openSettings(QWidget *context);

    // ChatModelSelector
    QCoro::Task<void> refresh() override;
    QCoro::Task<void> refreshAgentProxy() override;
    void setOnChanged(Changed callback) override { _onConfigChanged = std::move(callback); }

Q_SIGNALS:
    void updateView();

private:
    // A load that the link or a device coming online asked for; one asked for
    // while another runs follows it, since the running one may have read too early.
    void reloadForLink();
    QCoro::Task<void> loadAgentProxy();
    // The agent's model as an entry; `none` tells an agent that has no model
    // at all (its turn would answer "AI未配置") from one not read.
    struct AgentModel
    {
        std::optional<AIConfigInfo> entry;
        bool none = false;
    };
    QCoro::Task<AgentModel> agentModelConfig();
    // An agent without a model of its own runs with what the chip shows.
    QCoro::Task<void> handEntryToAgent(AIConfigInfo entry);
    // `configs` with what the other devices publish merged in.
    QCoro::Task<QList<AIConfigInfo>> mergeRemoteDeviceConfigs(QList<AIConfigInfo> configs);

    std::unique_ptr<ModelSelectorPeers> _peers;
    QString _employeeId;
    bool _autoCreateSession = true;
    bool _ready = false;
    QList<AIConfigInfo> _configs;
    std::optional<QString> _selectedUuid;
    // The entry the person picked here; another device's keeps its place.
    std::optional<QString> _picked;
    // The entry last handed to what the turn runs with.
    std::optional<QString> _handed;
    bool _isLoading = true;
    bool _linkReloadPending = false;
    // Counts the loads started; only the newest shows what it built.
    quint64 _loads = 0;
    Changed _onConfigChanged;
};

} // namespace tavrio
