/*
 * Keeps the list of model configurations with one of them selected, and has the chat run with it.
 * The start, config changes, link events, picks and closed settings all lead to loadConfigs, which
 * gathers the entries of the space, the agent and the other devices, lets chooseSelected decide
 * and emits updateView. The coroutines can resume after the controller is gone or a newer load has
 * begun, so they check a QPointer, or the number in _loads, before they touch members again. Link
 * events have no effect until initialize has run.
 */
#include "app/widgets/ai/selectors/model_selector_controller.h"

#include "agent/src/agent/client/llm_provider.h"
#include "app/service/ai/ai_logger.h"
#include "app/widgets/ai/selectors/model_config_rules.h"
#include "app/widgets/ai/selectors/model_selector_peers.h"
#include "base/error.h"

#include <QPointer>
#include <QUuid>

#include <utility>

namespace tavrio {

namespace {

base::Json errorExtra(const std::exception &e)
{
    return base::Json{{"error", base::errorMessage(e).toStdString()}};
}

// The last failure of reading the online devices that went into the log.
QString &remoteFailureLogged()
{
    // One text for the whole process: the selectors share it, so a failure one of them has logged
    // is not logged again by the next.
    static QString text;
    return text;
}

} // namespace

ModelSelectorController::ModelSelectorController(std::unique_ptr<ModelSelectorPeers> peers, QString employeeId,
                                                 bool autoCreateSession, bool simplifiedStyle)
    : simplified(simplifiedStyle), _peers(std::move(peers)), _employeeId(std::move(employeeId)),
      _autoCreateSession(autoCreateSession)
{
    // The config listener is registered without a context object, so it may be called after the
    // controller is gone; the QPointer turns such a call into nothing.
    QPointer<ModelSelectorController> self(this);
    _peers->addConfigListener([self] {
        if (self && !self->_isLoading)
            self->loadConfigs();
    });
    _peers->addLinkListener(this, [self] {
        if (self)
            self->reloadForLink();
    });
}

void ModelSelectorController::reloadForLink()
{
    // Before its start the selector reads everything anyway.
    if (!_ready)
        return;
    if (_isLoading) {
        // A flag, not a count: three events during one load lead to one reload after it.
        // _isLoading starts out true, so an event during the first agent lookup waits here too.
        _linkReloadPending = true;
        return;
    }
    // An agent that could not be reached at the start is looked up again.
    if (!_employeeId.isEmpty() && _peers->hasDeviceClient() && !_peers->hasAgent())
        loadAgentProxy();
    else
        loadConfigs();
}

// Defined here because the header only forward-declares ModelSelectorPeers, and deleting it
// through the unique_ptr needs the full type.
ModelSelectorController::~ModelSelectorController() = default;

std::optional<AIConfigInfo> ModelSelectorController::selectedConfig() const
{
    if (_configs.isEmpty())
        return std::nullopt;
    // An unset or outdated uuid matches nothing and the first entry stands in, so the result is
    // empty only for an empty list. The view's painting relies on that.
    for (const auto &entry : _configs)
        if (_selectedUuid && entry.uuid == *_selectedUuid)
            return entry;
    return _configs.first();
}

QCoro::Task<void> ModelSelectorController::initialize()
{
    if (_ready)
        co_return;
    // Set before the first wait, so a second view that calls this meanwhile returns at once
    // instead of starting everything twice.
    _ready = true;
    if (!_employeeId.isEmpty() && _peers->hasDeviceClient())
        co_await loadAgentProxy();
    else
        co_await loadConfigs();
}

QCoro::Task<void> ModelSelectorController::loadAgentProxy()
{
    QPointer<ModelSelectorController> self(this);
    // A copy in the coroutine's own frame: the catch below may run when the controller, and
    // _employeeId with it, is gone.
    const QString employeeId = _employeeId;
    try {
        co_await _peers->loadAgent(employeeId, _autoCreateSession);
    } catch (const std::exception &e) {
        AILogger::warning(
            QStringLiteral("ModelSelector: 获取 AgentProxy 失败"),
            base::Json{{"employeeId", employeeId.toStdString()}, {"error", base::errorMessage(e).toStdString()}});
    }
    if (self)
        co_await loadConfigs();
}

QCoro::Task<void> ModelSelectorController::loadConfigs()
{
    QPointer<ModelSelectorController> self(this);
    // What a load builds is shown only once whole, and only by the newest
    // load: until then the view keeps what it showed, not an empty list that
    // reads 未配置 while the agent and the other devices are still asked.
    const quint64 load = ++_loads;
    // self is tested first, as _loads can be read only while the controller lives. With loads 1
    // and 2 under way, load 1 finds _loads at 2 after its next wait and leaves; ending the loading
    // state is then up to load 2.
    const auto newest = [&] { return self && load == _loads; };
    _isLoading = true;
    Q_EMIT updateView();
    try {
        QList<AIConfigInfo> list = co_await _peers->getAllConfigs();
        if (!newest())
            co_return;
        if (list.isEmpty()) {
            _isLoading = false;
            Q_EMIT updateView();
        }
        std::optional<AIConfigInfo> agentEntry;
        bool agentHasNone = false;
        if (_peers->hasAgent()) {
            const AgentModel model = co_await agentModelConfig();
            agentEntry = model.entry;
            agentHasNone = model.none;
        }
        if (!newest())
            co_return;
        std::optional<AIProviderConfig> current;
        // The agent's own entry outranks the space's current one, so the latter is asked for only
        // when the agent gave none.
        if (!agentEntry) {
            current = co_await _peers->getCurrentConfig();
            if (!newest())
                co_return;
        }
        list = co_await mergeRemoteDeviceConfigs(std::move(list));
        if (!newest())
            co_return;
        // Comes before the move, since chooseSelected may append the agent's entry to the list.
        _selectedUuid = model_config_rules::chooseSelected(list, agentEntry, current, _picked);
        _configs = std::move(list);
        _isLoading = false;
        Q_EMIT updateView();
        // What the chip shows is what the turn uses. An agent with no model
        // of its own (its chat opened before the space had one) takes the
        // entry shown; so does the AI 助手 while nothing of the space is
        // current (a configuration made but never chosen, another device's).
        // A pick made here was handed over by itself.
        const std::optional<AIConfigInfo> shown = selectedConfig();
        // _handed stops repeats: once entry A was handed over, the next load that still shows A
        // hands over nothing, while one that shows B does.
        if (shown && !_picked && _handed != shown->uuid) {
            if (agentHasNone) {
                // Noted before the wait, so a load started while the agent is being set does not
                // hand over the same entry again.
                _handed = shown->uuid;
                co_await handEntryToAgent(*shown);
            } else if (_employeeId.isEmpty() && !current && _onConfigChanged) {
                _handed = shown->uuid;
                _onConfigChanged(shown->toProviderConfig());
            }
        }
    } catch (const std::exception &e) {
        if (!newest())
            co_return;
        AILogger::warning(QStringLiteral("ModelSelector: 加载配置失败"), errorExtra(e));
        _isLoading = false;
        Q_EMIT updateView();
    }
    // A load overtaken before it showed its list has left by now. If another one is running at
    // this point, reloadForLink finds it and raises the flag again.
    if (self && std::exchange(_linkReloadPending, false))
        reloadForLink();
}

QCoro::Task<void> ModelSelectorController::handEntryToAgent(AIConfigInfo entry)
{
    QPointer<ModelSelectorController> self(this);
    try {
        co_await _peers->setAgentProvider(agent::ProviderConfig::fromMap(model_config_rules::agentProviderMap(entry)));
    } catch (const std::exception &e) {
        if (self)
            AILogger::warning(QStringLiteral("ModelSelector: 设置 Agent 模型配置失败"), errorExtra(e));
    }
}

// Three outcomes: an entry; `none`, when no configuration is found, which lets loadConfigs hand
// the agent the shown entry; and neither, when the model could not be read or lacks a key, where
// the agent is left as it is.
QCoro::Task<ModelSelectorController::AgentModel> ModelSelectorController::agentModelConfig()
{
    QPointer<ModelSelectorController> self(this);
    try {
        std::optional<agent::ProviderConfig> config;
        std::optional<QString> asyncError;
        try {
            config = co_await _peers->agentProviderConfigAsync();
        } catch (const std::exception &e) {
            asyncError = base::errorMessage(e);
        }
        // The selector may be gone with its page; its caller checks again.
        if (!self)
            co_return AgentModel{};
        if (asyncError) {
            AILogger::warning(QStringLiteral("ModelSelector: 异步读取 Proxy 配置失败，回退到同步读取"),
                              base::Json{{"error", asyncError->toStdString()}});
            if (asyncError->contains(QStringLiteral("Agent not found")))
                co_return AgentModel{};
            config = _peers->agentProviderConfigCached();
        }
        if (!config)
            co_return AgentModel{std::nullopt, true};
        // A local model server needs no key: its agent runs with it all the same.
        const bool keyless = config->provider == agent::LLMProvider::ollama && config->baseUrl
                             && !config->baseUrl->isEmpty();
        if ((!config->apiKey || config->apiKey->isEmpty()) && !keyless)
            co_return AgentModel{};
        AIConfigInfo entry;
        // New on each read, so the uuid cannot tell whether this model is already listed;
        // provider, key and model have to be compared for that.
        entry.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString providerName = agent::llmProviderName(config->provider);
        entry.name = providerName;
        entry.type = aiProviderTypeFromAgentName(providerName);
        entry.apiKey = config->apiKey;
        entry.baseUrl = config->baseUrl;
        entry.model = config->model;
        co_return AgentModel{entry, false};
    } catch (const std::exception &e) {
        AILogger::warning(QStringLiteral("ModelSelector: 从 Agent 查询配置失败"), errorExtra(e));
        co_return AgentModel{};
    }
}

QCoro::Task<QList<AIConfigInfo>> ModelSelectorController::mergeRemoteDeviceConfigs(QList<AIConfigInfo> configs)
{
    if (!_peers->hasDeviceClient())
        co_return configs;
    QPointer<ModelSelectorController> self(this);
    QList<agent::LanDeviceInfo> devices;
    try {
        devices = co_await _peers->getOnlineDevices();
        // Cleared on success, so the same failure after a recovery is logged once more.
        remoteFailureLogged().clear();
    } catch (const std::exception &e) {
        // Every selector reloads on each change; one entry per distinct failure is enough.
        if (std::exchange(remoteFailureLogged(), base::errorMessage(e)) != base::errorMessage(e))
            AILogger::warning(QStringLiteral("ModelSelector: 拉取远端设备配置失败"), errorExtra(e));
        co_return configs;
    }
    if (!self || devices.isEmpty())
        co_return configs;
    const QString own = _peers->ownDeviceId();
    std::vector<model_config_rules::DeviceConfigs> read;
    // Devices are asked one after another, each in its own try, so one failure keeps the entries
    // of the others.
    for (const auto &device : devices) {
        if (device.id == own)
            continue;
        try {
            auto published = co_await _peers->getModelConfigsFromDevice(device.id);
            if (!self)
                co_return configs;
            if (!published.empty())
                read.push_back({device.id, std::move(published)});
        } catch (const std::exception &) {
            // A device that cannot answer adds nothing.
        }
    }
    if (read.empty())
        co_return configs;
    configs = model_config_rules::mergeRemote(configs, read, own);
    AILogger::debug(QStringLiteral("ModelSelector: 合并远端设备配置"));
    co_return configs;
}

// The pick shows at once, before a peer has answered, and then goes to the space, the agent and
// the callback in that order; a failure at the space or the agent is logged and does not stop the
// rest. The entry comes by value because the coroutine may outlive the caller's copy.
QCoro::Task<void> ModelSelectorController::onConfigSelected(AIConfigInfo config)
{
    QPointer<ModelSelectorController> self(this);
    _selectedUuid = config.uuid;
    // Lets chooseSelected keep an entry the space does not hold, and from now on stops loadConfigs
    // from handing over entries by itself.
    _picked = config.uuid;
    Q_EMIT updateView();
    try {
        co_await _peers->selectConfig(config.uuid);
    } catch (const std::exception &e) {
        AILogger::warning(QStringLiteral("ModelSelector: 选择空间配置失败"), errorExtra(e));
    }
    if (!self)
        co_return;
    if (_peers->hasAgent()) {
        try {
            co_await _peers->setAgentProvider(
                agent::ProviderConfig::fromMap(model_config_rules::agentProviderMap(config)));
        } catch (const std::exception &e) {
            AILogger::warning(QStringLiteral("ModelSelector: 设置 Agent 模型配置失败"), errorExtra(e));
        }
        if (!self)
            co_return;
    }
    if (_onConfigChanged)
        _onConfigChanged(config.toProviderConfig());
    loadConfigs();
}

QCoro::Task<void> ModelSelectorController::openSettings(QWidget *context)
{
    QPointer<ModelSelectorController> self(this);
    co_await _peers->openSettings(context);
    if (self)
        loadConfigs();
}

QCoro::Task<void> ModelSelectorController::refresh()
{
    co_await loadConfigs();
}

// Looks the agent up again and, through loadAgentProxy, reloads the list; without an employee
// nothing happens.
QCoro::Task<void> ModelSelectorController::refreshAgentProxy()
{
    if (_employeeId.isEmpty())
        co_return;
    co_await loadAgentProxy();
}

} // namespace tavrio
