#include "agent/src/agent/client/agent_proxy.h"

#include "agent/src/agent/client/agent_event_source.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/impl/message_read_state.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/persistence/stores/session_summary_store.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace agent {

AgentEventSource::~AgentEventSource() = default;

namespace {

using base::Json;

// The result map of a reply; a reply without one fails the operation.
Json resultOf(const Json &reply)
{
    const auto it = reply.find("result");
    if (it == reply.end() || !it->is_object())
        throw StateError(QStringLiteral("远程应答缺少 result"));
    return *it;
}

QList<Json> listOf(const Json &result, const char *key)
{
    QList<Json> list;
    const auto it = result.find(key);
    if (it == result.end() || it->is_null())
        return list;
    if (!it->is_array())
        throw TypeError(QStringLiteral("result entry is not a list: ") + QLatin1String(key));
    for (const Json &item : *it)
        list << item;
    return list;
}

QStringList textListOf(const Json &result, const char *key)
{
    QStringList list;
    for (const Json &item : listOf(result, key)) {
        if (!item.is_string())
            throw TypeError(QStringLiteral("result entry is not a list of texts: ") + QLatin1String(key));
        list << base::fromStd(item.get<std::string>());
    }
    return list;
}

qint64 intOf(const Json &result, const char *key)
{
    const auto it = result.find(key);
    if (it == result.end() || it->is_null())
        return 0;
    if (!it->is_number_integer())
        throw TypeError(QStringLiteral("result entry is not an integer: ") + QLatin1String(key));
    return it->get<qint64>();
}

std::optional<Json> mapOf(const Json &result, const char *key)
{
    const auto it = result.find(key);
    if (it == result.end() || it->is_null())
        return std::nullopt;
    if (!it->is_object())
        throw TypeError(QStringLiteral("result entry is not a map: ") + QLatin1String(key));
    return *it;
}

QList<AgentMessage> messagesOf(const Json &result)
{
    QList<AgentMessage> messages;
    for (const Json &item : listOf(result, "messages"))
        messages << AgentMessage::fromMap(item);
    return messages;
}

bool isFinished(AgentMessageStatus status)
{
    return status == AgentMessageStatus::completed || status == AgentMessageStatus::failed
           || status == AgentMessageStatus::interrupted || status == AgentMessageStatus::revoked;
}

bool isBusy(AgentStatus status)
{
    return status == AgentStatus::processing || status == AgentStatus::streaming || status == AgentStatus::retrying;
}

QString orNullText(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}

} // namespace

AgentProxy::AgentProxy(QString deviceId, QString employeeId, bool isLocalMode)
    : _employeeId(std::move(employeeId)), _deviceId(std::move(deviceId)), _isLocalMode(isLocalMode)
{
}

AgentProxy::~AgentProxy()
{
    QObject::disconnect(_remoteEventSubscription);
}

std::unique_ptr<AgentProxy> AgentProxy::local(QString deviceId, QString employeeId, AgentImpl *agent)
{
    std::unique_ptr<AgentProxy> proxy(new AgentProxy(std::move(deviceId), std::move(employeeId), true));
    proxy->_localAgent = agent;
    if (agent) {
        // The agent's own streams are what a local proxy offers.
        QObject::connect(agent, &IAgent::onEvent, proxy.get(), &AgentProxy::onEvent);
        QObject::connect(agent, &IAgent::onStateChanged, proxy.get(), &AgentProxy::onStateChanged);
    }
    return proxy;
}

std::unique_ptr<AgentProxy> AgentProxy::remote(QString deviceId, QString employeeId, AgentEventSource *events,
                                               InvokeFunction invoke)
{
    std::unique_ptr<AgentProxy> proxy(new AgentProxy(std::move(deviceId), std::move(employeeId), false));
    proxy->_rpcUtil.emplace(std::move(invoke));
    if (events) {
        proxy->_remoteEventSubscription = QObject::connect(events, &AgentEventSource::onAgentEvent, proxy.get(),
                                                           &AgentProxy::handleRemoteEvent);
    }
    return proxy;
}

AgentImpl *AgentProxy::localAgent() const
{
    return _localAgent.data();
}

bool AgentProxy::_local() const
{
    return _isLocalMode && _localAgent;
}

const AgentRpcUtil &AgentProxy::_rpc() const
{
    // A local proxy whose agent is gone has nothing to reach.
    if (!_rpcUtil)
        throw StateError(QStringLiteral("本地 Agent 已不可用"));
    return *_rpcUtil;
}

void AgentProxy::attach()
{
    if (_local())
        _localAgent->attach();
}

bool AgentProxy::isSending() const
{
    if (_local())
        return isBusy(_localAgent->status());
    return isBusy(_cache.status);
}

// ---- Messaging ----

QCoro::Task<QString> AgentProxy::sendMessage(MessageInput input)
{
    _log.debug(QStringLiteral("sendMessage isLocalMode: ")
               + (_isLocalMode ? QStringLiteral("true") : QStringLiteral("false")));
    const bool generated = !input.id.has_value();
    const QString id = generated ? QUuid::createUuid().toString(QUuid::WithoutBraces) : *input.id;
    MessageInput inputWithId = generated ? input.copyWith(id) : std::move(input);
    _log.debug(QStringLiteral("消息ID: ") + id + QStringLiteral(" (")
               + (generated ? QStringLiteral("客户端生成") : QStringLiteral("客户端提供")) + QStringLiteral(")"));
    _log.debug(QStringLiteral("inputWithId.id: ") + id);

    if (_local()) {
        _log.info(QStringLiteral("调用本地Agent sendMessage"));
        const QString stored = co_await _localAgent->sendMessage(inputWithId);
        if (stored != id)
            _log.error(QStringLiteral("严重错误：本地Agent修改了消息ID！期望: ") + id + QStringLiteral(", 实际: ")
                       + stored);
        co_return id;
    }
    _log.info(QStringLiteral("调用RPC sendMessage"));
    const Json data = inputWithId.toMap();
    // The message's id and size only: the person's words stay out of the log.
    _log.debug(QStringLiteral("发送的消息: id=") + base::stringMember(data, "id").value_or(QString())
               + QStringLiteral(", 长度=") + QString::number(inputWithId.content.size()));
    const Json reply = co_await _rpc().sendMessage({_employeeId, data});
    const QString answered = base::stringMember(resultOf(reply), "messageId").value_or(QString());
    _log.debug(QStringLiteral("远程返回的消息ID: ") + answered);
    if (!answered.isEmpty() && answered != id)
        _log.error(QStringLiteral("严重错误：远程Agent修改了消息ID！期望: ") + id + QStringLiteral(", 实际: ")
                   + answered);
    _log.debug(QStringLiteral("返回消息ID: ") + id);
    co_return id;
}

QCoro::Task<QList<AgentMessage>> AgentProxy::getSessionMessages()
{
    if (_local())
        co_return co_await _localAgent->getSessionMessages();
    co_return messagesOf(resultOf(co_await _rpc().getSessionMessages({_employeeId})));
}

QCoro::Task<QList<AgentMessage>> AgentProxy::getMessagesAfterSeq(qint64 lastSeq)
{
    if (_local())
        co_return co_await _localAgent->readState().getMessagesAfterSeq(_employeeId, lastSeq, 20);
    co_return messagesOf(resultOf(co_await _rpc().getMessagesAfterSeq({_employeeId, lastSeq, 20})));
}

QCoro::Task<qint64> AgentProxy::getMaxSeq()
{
    if (_local())
        co_return co_await _localAgent->readState().getMaxSeq(_employeeId);
    co_return intOf(resultOf(co_await _rpc().getMaxSeq({_employeeId})), "maxSeq");
}

QCoro::Task<qint64> AgentProxy::getClearSeq()
{
    if (_local())
        co_return 0;
    co_return intOf(resultOf(co_await _rpc().getClearSeq({_employeeId})), "clearSeq");
}

QCoro::Task<void> AgentProxy::clearClearSeq()
{
    if (_local())
        co_return;
    co_await _rpc().clearClearSeq({_employeeId});
}

QCoro::Task<std::optional<Json>> AgentProxy::getSessionSummary()
{
    if (_local()) {
        SessionSummaryStore store(DatabaseManager::getInstance(_deviceId));
        const auto summary = co_await store.getSummary(_employeeId, _deviceId);
        if (!summary)
            co_return std::nullopt;
        co_return summary->toMap();
    }
    const Json reply = co_await _rpc().getSessionSummary({_employeeId});
    const auto it = reply.find("result");
    if (it == reply.end() || !it->is_object() || it->empty())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> AgentProxy::markAllMessagesAsRead(QString readerDeviceId)
{
    if (_local()) {
        co_await _localAgent->readState().markMessagesAsRead(readerDeviceId, _employeeId);
        co_return;
    }
    co_await _rpc().markAllMessagesAsRead({_employeeId, readerDeviceId, readerDeviceId});
}

QCoro::Task<void> AgentProxy::revokeMessage(QString messageId)
{
    if (_local()) {
        co_await _localAgent->revokeMessage(messageId);
        co_return;
    }
    co_await _rpc().revokeMessage({_employeeId, messageId});
}

QCoro::Task<void> AgentProxy::removeMessageFromMemory(QString messageId)
{
    if (_local()) {
        co_await _localAgent->removeMessageFromMemory(messageId);
        co_return;
    }
    _log.warn(QStringLiteral("removeMessageFromMemory: 远程模式不支持此操作"));
}

QCoro::Task<void> AgentProxy::interrupt()
{
    if (_local()) {
        co_await _localAgent->interrupt();
        co_return;
    }
    co_await _rpc().interrupt({_employeeId});
}

QCoro::Task<void> AgentProxy::clearCurrentSession()
{
    if (_local()) {
        co_await _localAgent->clearCurrentSession();
        co_return;
    }
    co_await _rpc().clearSession({_employeeId});
}

// ---- State and pending requests ----

AgentStateSnapshot AgentProxy::getStateSnapshot() const
{
    if (_local())
        return _localAgent->getStateSnapshot();
    return _cache.lastSnapshot ? *_cache.lastSnapshot : AgentStateSnapshot::idle();
}

QCoro::Task<AgentStateSnapshot> AgentProxy::getStateSnapshotAsync()
{
    if (_local())
        co_return _localAgent->getStateSnapshot();
    QPointer<AgentProxy> self(this);
    const Json reply = co_await _rpc().getState({_employeeId});
    const AgentStateSnapshot snapshot = AgentStateSnapshot::fromMap(resultOf(reply));
    if (!self)
        co_return snapshot;
    // An answer resumed after a newer status event (its idle, say) is older
    // than what is known: taken, it would hold the chat at 正在回复.
    if (_cache.lastSnapshot && snapshot.timestamp < _cache.lastSnapshot->timestamp)
        co_return *_cache.lastSnapshot;
    _cache.lastSnapshot = snapshot;
    _cache.status = snapshot.status;
    co_return snapshot;
}

QCoro::Task<AgentStateSnapshot> AgentProxy::refreshStateSnapshot()
{
    QPointer<AgentProxy> self(this);
    const AgentStateSnapshot snapshot = co_await getStateSnapshotAsync();
    if (self)
        emit onStateChanged(snapshot);
    co_return snapshot;
}

QCoro::Task<TokenUsageRecord> AgentProxy::getSessionTokenUsageAsync()
{
    if (_local())
        co_return co_await _localAgent->getSessionTokenUsageAsync();
    const auto usage = mapOf(resultOf(co_await _rpc().getTokenUsage({_employeeId})), "sessionUsage");
    co_return usage ? TokenUsageRecord::fromMap(*usage) : TokenUsageRecord{};
}

QStringList AgentProxy::getCallingToolIds() const
{
    if (_local()) {
        const QSet<QString> ids = _localAgent->getCallingToolIds();
        return QStringList(ids.begin(), ids.end());
    }
    return {};
}

QCoro::Task<QStringList> AgentProxy::getCallingToolIdsAsync()
{
    if (_local())
        co_return getCallingToolIds();
    co_return textListOf(resultOf(co_await _rpc().getCallingToolIds({_employeeId})), "callingToolIds");
}

std::optional<AgentPermissionRequest> AgentProxy::getPendingPermissionRequest() const
{
    if (_local())
        return _localAgent->getPendingPermissionRequest();
    return std::nullopt;
}

QCoro::Task<std::optional<AgentPermissionRequest>> AgentProxy::getPendingPermissionRequestAsync()
{
    if (_local())
        co_return _localAgent->getPendingPermissionRequest();
    const auto request = mapOf(resultOf(co_await _rpc().getPendingPermission({_employeeId})), "request");
    if (!request)
        co_return std::nullopt;
    co_return AgentPermissionRequest::fromMap(*request);
}

std::optional<AgentConfirmRequest> AgentProxy::getPendingConfirmRequest() const
{
    if (_local())
        return _localAgent->getPendingConfirmRequest();
    return std::nullopt;
}

QCoro::Task<std::optional<AgentConfirmRequest>> AgentProxy::getPendingConfirmRequestAsync()
{
    if (_local())
        co_return _localAgent->getPendingConfirmRequest();
    const auto request = mapOf(resultOf(co_await _rpc().getPendingConfirm({_employeeId})), "request");
    if (!request)
        co_return std::nullopt;
    co_return AgentConfirmRequest::fromMap(*request);
}

// ---- Configuration ----

QCoro::Task<void> AgentProxy::setProvider(ProviderConfig config)
{
    if (_local()) {
        co_await _localAgent->setProvider(std::move(config));
        co_return;
    }
    QPointer<AgentProxy> self(this);
    const Json map = config.toMap();
    co_await _rpc().setProvider({_employeeId, map});
    if (self)
        _cache.providerConfig = map;
}

std::optional<ProviderConfig> AgentProxy::getProviderConfig() const
{
    if (_local())
        return _localAgent->getProviderConfig();
    if (!_cache.providerConfig)
        return std::nullopt;
    return ProviderConfig::fromMap(*_cache.providerConfig);
}

QCoro::Task<std::optional<ProviderConfig>> AgentProxy::getProviderConfigAsync()
{
    if (_local())
        co_return _localAgent->getProviderConfig();
    QPointer<AgentProxy> self(this);
    const auto map = mapOf(resultOf(co_await _rpc().getProvider({_employeeId})), "providerConfig");
    if (!map)
        co_return std::nullopt;
    if (self)
        _cache.providerConfig = *map;
    co_return ProviderConfig::fromMap(*map);
}

QCoro::Task<void> AgentProxy::setContext(Json context)
{
    if (_local()) {
        co_await _localAgent->setContext(std::move(context));
        co_return;
    }
    co_await _rpc().setContext({_employeeId, std::move(context)});
}

QCoro::Task<void> AgentProxy::setSkills(QList<Json> skills)
{
    if (_local()) {
        co_await _localAgent->setSkills(std::move(skills));
        co_return;
    }
    co_await _rpc().setSkills({_employeeId, std::move(skills)});
}

QCoro::Task<QList<Json>> AgentProxy::getSkillsConfigAsync()
{
    if (_local())
        co_return _localAgent->getSkillsConfig();
    co_return listOf(resultOf(co_await _rpc().getSkills({_employeeId})), "skills");
}

QCoro::Task<void> AgentProxy::setMcpConfigs(QList<Json> configs)
{
    if (_local()) {
        co_await _localAgent->setMcpConfigs(std::move(configs));
        co_return;
    }
    co_await _rpc().setMcpConfigs({_employeeId, std::move(configs)});
}

QCoro::Task<QList<Json>> AgentProxy::getMcpConfigsAsync()
{
    if (_local())
        co_return co_await _localAgent->getConfiguredMcpConfigs();
    co_return listOf(resultOf(co_await _rpc().getMcpConfigs({_employeeId})), "mcpConfigs");
}

QCoro::Task<void> AgentProxy::setProject(std::optional<ProjectData> project)
{
    _log.info(QStringLiteral("setProject called: employeeId=") + _employeeId + QStringLiteral(", projectUuid=")
              + orNullText(project ? project->projectUuid : std::nullopt) + QStringLiteral(", projectName=")
              + orNullText(project ? project->projectName : std::nullopt) + QStringLiteral(", isLocalMode=")
              + (_isLocalMode ? QStringLiteral("true") : QStringLiteral("false")));
    if (_local()) {
        co_await _localAgent->setProject(std::move(project));
        co_return;
    }
    QPointer<AgentProxy> self(this);
    co_await _rpc().setProject({_employeeId, project ? std::optional<Json>(project->toMap()) : std::nullopt});
    if (!self)
        co_return;
    _cache.projectUuid = project ? project->projectUuid : std::nullopt;
    _log.info(QStringLiteral("setProject completed: cached projectUuid=") + orNullText(_cache.projectUuid));
}

std::optional<QString> AgentProxy::getCurrentProjectUuid() const
{
    if (_local())
        return _localAgent->getCurrentProjectUuid();
    return _cache.projectUuid;
}

QCoro::Task<std::optional<QString>> AgentProxy::getCurrentProjectUuidAsync()
{
    if (_local())
        co_return _localAgent->getCurrentProjectUuid();
    QPointer<AgentProxy> self(this);
    const Json result = resultOf(co_await _rpc().getProjectUuid({_employeeId}));
    std::optional<QString> uuid;
    if (const auto it = result.find("projectUuid"); it != result.end() && !it->is_null()) {
        if (!it->is_string())
            throw TypeError(QStringLiteral("result entry is not a text: projectUuid"));
        uuid = base::fromStd(it->get<std::string>());
    }
    if (self)
        _cache.projectUuid = uuid;
    co_return uuid;
}

void AgentProxy::updateRemoteCache(std::optional<Json> providerConfig, std::optional<QString> projectUuid,
                                   std::optional<Json> contextData)
{
    Q_UNUSED(contextData) // the cache has no slot for the context
    if (providerConfig)
        _cache.providerConfig = std::move(providerConfig);
    if (projectUuid)
        _cache.projectUuid = std::move(projectUuid);
}

void AgentProxy::clearRemoteCacheConfig(const QString &configType)
{
    if (configType == QLatin1String("provider"))
        _cache.providerConfig.reset();
    else if (configType == QLatin1String("project"))
        _cache.projectUuid.reset();
}

// ---- To-do topics, task items and specs ----

QCoro::Task<QList<Json>> AgentProxy::getPendingTopics()
{
    if (_local())
        co_return co_await _localAgent->getPendingTopics();
    co_return listOf(resultOf(co_await _rpc().getPendingTopics({_employeeId})), "topics");
}

QCoro::Task<QList<Json>> AgentProxy::getCurrentTopics()
{
    if (_local())
        co_return co_await _localAgent->getCurrentTopics();
    co_return listOf(resultOf(co_await _rpc().getCurrentTopics({_employeeId})), "topics");
}

QCoro::Task<QList<Json>> AgentProxy::getCompletedTopics(int limit)
{
    if (_local())
        co_return co_await _localAgent->getCompletedTopics(limit);
    co_return listOf(resultOf(co_await _rpc().getCompletedTopics({_employeeId, limit})), "topics");
}

QCoro::Task<void> AgentProxy::clearCompletedTopics()
{
    if (_local()) {
        co_await _localAgent->clearCompletedTopics();
        co_return;
    }
    co_await _rpc().clearCompletedTopics({_employeeId});
}

QCoro::Task<void> AgentProxy::deleteTopic(QString topicId)
{
    if (_local()) {
        co_await _localAgent->deleteTopic(topicId);
        co_return;
    }
    co_await _rpc().deleteTopic({_employeeId, topicId});
}

QCoro::Task<void> AgentProxy::updateTopicStatus(QString topicId, QString status)
{
    if (_local()) {
        co_await _localAgent->updateTopicStatus(topicId, status);
        co_return;
    }
    co_await _rpc().updateTopicStatus({_employeeId, topicId, status});
}

QCoro::Task<void> AgentProxy::updateTopicContent(QString topicId, std::optional<QString> title,
                                                 std::optional<QString> description)
{
    if (_local()) {
        co_await _localAgent->updateTopicContent(topicId, std::move(title), std::move(description));
        co_return;
    }
    co_await _rpc().updateTopicContent({_employeeId, topicId, std::move(title), std::move(description)});
}

QCoro::Task<QList<Json>> AgentProxy::getTaskItemsByTopic(QString topicId)
{
    if (_local())
        co_return co_await _localAgent->getTaskItemsByTopic(topicId);
    co_return listOf(resultOf(co_await _rpc().getTaskItemsByTopic({_employeeId, topicId})), "tasks");
}

QCoro::Task<void> AgentProxy::updateTaskItemStatus(QString taskId, QString status)
{
    if (_local()) {
        co_await _localAgent->updateTaskItemStatus(taskId, status);
        co_return;
    }
    co_await _rpc().updateTaskItemStatus({_employeeId, taskId, status});
}

QCoro::Task<void> AgentProxy::addTaskItem(QString topicId, QString title, QString content)
{
    if (_local()) {
        co_await _localAgent->addTaskItem(topicId, title, content);
        co_return;
    }
    resultOf(co_await _rpc().addTaskItem({_employeeId, topicId, title, content}));
}

QCoro::Task<void> AgentProxy::deleteTaskItem(QString taskId)
{
    if (_local()) {
        co_await _localAgent->deleteTaskItem(taskId);
        co_return;
    }
    co_await _rpc().deleteTaskItem({_employeeId, taskId});
}

QCoro::Task<QList<Json>> AgentProxy::getActiveSpecs()
{
    if (_local())
        co_return co_await _localAgent->getActiveSpecs();
    co_return listOf(resultOf(co_await _rpc().getActiveSpecs({_employeeId})), "specs");
}

QCoro::Task<QList<Json>> AgentProxy::getCompletedSpecs(int limit)
{
    if (_local())
        co_return co_await _localAgent->getCompletedSpecs(limit);
    co_return listOf(resultOf(co_await _rpc().getCompletedSpecs({_employeeId, limit})), "specs");
}

QCoro::Task<void> AgentProxy::updateSpecStatus(QString specId, QString status)
{
    if (_local()) {
        co_await _localAgent->updateSpecStatus(specId, status);
        co_return;
    }
    co_await _rpc().updateSpecStatus({_employeeId, specId, status});
}

QCoro::Task<void> AgentProxy::updateSpecContent(QString specId, QString content)
{
    if (_local()) {
        co_await _localAgent->updateSpecContent(specId, content);
        co_return;
    }
    co_await _rpc().updateSpecContent({_employeeId, specId, content});
}

QCoro::Task<void> AgentProxy::deleteSpec(QString specId)
{
    if (_local()) {
        co_await _localAgent->deleteSpec(specId);
        co_return;
    }
    co_await _rpc().deleteSpec({_employeeId, specId});
}

QCoro::Task<void> AgentProxy::clearCompletedSpecs()
{
    if (_local()) {
        co_await _localAgent->clearCompletedSpecs();
        co_return;
    }
    co_await _rpc().clearCompletedSpecs({_employeeId});
}

// ---- File operations ----

QCoro::Task<QList<Json>> AgentProxy::getFileOperations()
{
    if (_local())
        co_return co_await _localAgent->getFileOperations(50, 0);
    co_return listOf(resultOf(co_await _rpc().getFileOperations({_employeeId, 50, 0})), "operations");
}

QCoro::Task<void> AgentProxy::clearFileOperations()
{
    if (_local()) {
        co_await _localAgent->clearFileOperations();
        co_return;
    }
    co_await _rpc().clearFileOperations({_employeeId});
}

// ---- Files on the agent's device ----

DirectoryListingResult AgentProxy::listLocalDirectory(const QString &path)
{
    namespace fs = std::filesystem;
    DirectoryListingResult result;
    const fs::path dir(path.toStdString());
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        result.error = QStringLiteral("目录不存在");
        return result;
    }
    Logger log(QStringLiteral("AgentProxy"));
    fs::directory_iterator it(dir, ec);
    if (ec) {
        result.error = QString::fromStdString(ec.message());
        return result;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            result.items.clear();
            result.error = QString::fromStdString(ec.message());
            return result;
        }
        const fs::directory_entry &entry = *it;
        const QString full = QString::fromStdString(entry.path().string());
        const int cut = full.lastIndexOf(QLatin1Char('\\'));
        // The name is taken after the last backslash only, as the peer devices do;
        // on this system that is the file name part.
        QString name = cut >= 0 ? full.mid(cut + 1) : QString::fromStdString(entry.path().filename().string());
        if (name.isEmpty())
            continue;
        std::error_code statError;
        const fs::file_status status = entry.symlink_status(statError);
        const QFileInfo info(full);
        if (statError || !info.exists()) {
            log.debug(QStringLiteral("failed to stat directory entry, skipping: ")
                      + (statError ? QString::fromStdString(statError.message()) : full));
            continue;
        }
        DirectoryItem item;
        item.name = name;
        item.path = full;
        item.isDirectory = fs::is_directory(status);
        item.size = info.isSymLink() ? info.symLinkTarget().size() : info.size();
        item.modified = base::DateTime::fromMs(info.lastModified().toMSecsSinceEpoch()).toIso8601();
        result.items << item;
    }
    std::sort(result.items.begin(), result.items.end(), [](const DirectoryItem &a, const DirectoryItem &b) {
        if (a.isDirectory != b.isDirectory)
            return a.isDirectory;
        return a.name.toLower() < b.name.toLower();
    });
    return result;
}

QCoro::Task<DirectoryListingResult> AgentProxy::listDirectory(QString path)
{
    if (_isLocalMode)
        co_return listLocalDirectory(path);
    co_return DirectoryListingResult::fromMap(resultOf(co_await _rpc().listDirectory({_employeeId, path})));
}

QCoro::Task<PathExistsResult> AgentProxy::checkPathExists(QString path)
{
    if (_isLocalMode) {
        const QFileInfo info(path);
        if (info.isDir())
            co_return PathExistsResult{true, true, std::nullopt};
        co_return PathExistsResult{info.exists(), false, std::nullopt};
    }
    co_return PathExistsResult::fromMap(resultOf(co_await _rpc().checkPathExists({_employeeId, path})));
}

QCoro::Task<FileOpResult> AgentProxy::createDirectory(QString path)
{
    if (_isLocalMode) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path.toStdString()), ec);
        if (ec)
            co_return FileOpResult{false, QString::fromStdString(ec.message())};
        co_return FileOpResult{true, std::nullopt};
    }
    co_return FileOpResult::fromMap(resultOf(co_await _rpc().createDirectory({_employeeId, path})));
}

// ---- Answers ----

QCoro::Task<void> AgentProxy::respondToPermission(QString requestId, PermissionDecision decision,
                                                  std::optional<QString> customPattern, PermissionApprovalScope scope)
{
    if (_local()) {
        co_await _localAgent->respondToPermission(requestId, decision, scope, customPattern);
        co_return;
    }
    co_await _rpc().respondPermission({_employeeId, requestId, PermissionDecisions::name(decision),
                                       PermissionApprovalScopes::name(scope), customPattern});
}

QCoro::Task<void> AgentProxy::respondToConfirm(QString requestId, QString selectedOption)
{
    if (_local()) {
        co_await _localAgent->respondToConfirm(requestId, selectedOption);
        co_return;
    }
    co_await _rpc().respondConfirm({_employeeId, requestId, selectedOption});
}

// ---- Remote events ----

void AgentProxy::handleRemoteEvent(const AgentEvent &event)
{
    if (event.employeeId && *event.employeeId != _employeeId)
        return;
    // After a move the device the employee left may still finish a turn: its
    // words are that device's proxy's, not this one's.
    if (event.fromDeviceId && !event.fromDeviceId->isEmpty() && *event.fromDeviceId != _deviceId)
        return;
    emit onEvent(event);
    try {
        _handleRemoteEventData(event);
    } catch (const std::exception &e) {
        // An unreadable event fails alone; the cache keeps what it had.
        _log.debug(QStringLiteral("远程事件数据无法读取: ") + QString::fromUtf8(e.what()));
    }
}

void AgentProxy::_handleRemoteEventData(const AgentEvent &event)
{
    if (event.type == AgentEventType::agentStatusChanged) {
        const AgentStateSnapshot snapshot = AgentStateSnapshot::fromMap(event.data);
        const AgentStatus previous = _cache.status;
        _cache.lastSnapshot = snapshot;
        _cache.status = snapshot.status;
        // Every retry update reaches listeners; other statuses only when they change.
        if (snapshot.status != previous || snapshot.status == AgentStatus::retrying)
            emit onStateChanged(snapshot);
        return;
    }
    if (event.type != AgentEventType::messageStatusChanged)
        return;
    const auto statusText = base::stringMember(event.data, "status");
    if (!statusText) {
        if (event.data.contains("status") && !event.data["status"].is_null())
            throw TypeError(QStringLiteral("status is not a text"));
        return;
    }
    const AgentMessageStatus status = agentMessageStatusFromString(*statusText);
    if (isFinished(status) && _cache.status != AgentStatus::idle) {
        AgentStateSnapshot idle;
        if (const auto it = event.data.find("queuedMessageIds"); it != event.data.end() && it->is_array()) {
            for (const Json &id : *it) {
                if (id.is_string())
                    idle.queuedMessageIds << base::fromStd(id.get<std::string>());
            }
        }
        if (const auto it = event.data.find("queueLength"); it != event.data.end() && it->is_number_integer())
            idle.queueLength = it->get<int>();
        _cache.lastSnapshot = idle;
        _cache.status = AgentStatus::idle;
        emit onStateChanged(idle);
        return;
    }
    if (_cache.lastSnapshot)
        emit onStateChanged(*_cache.lastSnapshot);
}

} // namespace agent
