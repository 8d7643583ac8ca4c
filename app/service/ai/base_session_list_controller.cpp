#include "app/service/ai/base_session_list_controller.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/sync/sync_timers.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/platform/stack_trace.h"

#include <QHash>

#include <algorithm>

namespace tavrio {

namespace {

QDateTime localTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, base::Clock::current().zone());
}
QDateTime now()
{
    return base::Clock::current().nowLocal();
}
qint64 nowMs()
{
    return base::Clock::current().nowMs();
}

bool isPinned(const ChatSession &s)
{
    return s.metadata.is_object() && s.metadata.contains("isPinned") && s.metadata["isPinned"].is_boolean()
           && s.metadata["isPinned"].get<bool>();
}
QString employeeIdOf(const ChatSession &s)
{
    return s.metadata.is_object() && s.metadata.contains("employeeId") && s.metadata["employeeId"].is_string()
               ? base::fromStd(s.metadata["employeeId"].get<std::string>())
               : QString();
}

MessageProcessingStatus statusFromText(const std::optional<QString> &text)
{
    static const QHash<QString, MessageProcessingStatus> known{
        {QStringLiteral("queued"), MessageProcessingStatus::queued},
        {QStringLiteral("processing"), MessageProcessingStatus::processing},
        {QStringLiteral("completed"), MessageProcessingStatus::completed},
        {QStringLiteral("failed"), MessageProcessingStatus::failed},
        {QStringLiteral("interrupted"), MessageProcessingStatus::interrupted}};
    return text ? known.value(*text, MessageProcessingStatus::completed) : MessageProcessingStatus::completed;
}

} // namespace

BaseSessionListController::BaseSessionListController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : QObject(parent), _client(client ? client : AIDeviceClient::forCurrentSpace()),
      _timers(timers ? *timers : SyncTimers::current())
{
}

BaseSessionListController::~BaseSessionListController()
{
    onDispose();
}

void BaseSessionListController::_startDetached(QCoro::Task<void> task)
{
    // Runs on its own; each step checks the controller is still there.
    [](QCoro::Task<void> t) -> QCoro::Task<void> { co_await std::move(t); }(std::move(task));
}

void BaseSessionListController::onInit()
{
    checkLanConfigured();
    _startDetached(refresh());
    subscribeSessionChanges();
    subscribeEmployeeChanges();
    subscribeAgentEvents();
    subscribeDeviceEvents();
    subscribeNotificationHub();
    subscribeConnectionState();
    subscribeEmployeeOnlineStatus();
}

void BaseSessionListController::onDispose()
{
    for (QMetaObject::Connection *c :
         {&_sessionSub, &_agentSub, &_dataSyncSub, &_deviceSub, &_onlineSub, &_connectionSub, &_employeeSub, &_initSub})
        QObject::disconnect(*c);
    _hubSub.cancel();
    _unreadSub.cancel();
    _timers.cancel(_reloadTimer);
    _timers.cancel(_viewTimer);
    _timers.cancel(_employeeTimer);
    _employeeTimer = 0;
    for (int id : std::as_const(_holdTimers))
        _timers.cancel(id);
    _reloadTimer = _viewTimer = 0;
    _holdTimers.clear();
}

void BaseSessionListController::takeOver(const BaseSessionListController &old)
{
    sessions = old.sessions;
    employees = old.employees;
    searchKeyword = old.searchKeyword;
    selectedSessionId = old.selectedSessionId;
    employeeFilter = old.employeeFilter;
    connectionState = old.connectionState;
    isLanConfigured = old.isLanConfigured;
    deletingSessionIds.clear();
    deletingSessionIds.unite(old.deletingSessionIds);
    checkLanConfigured();
    subscribeConnectionState();
}

void BaseSessionListController::checkLanConfigured()
{
    isLanConfigured = _client && _client->isLanClientEnabled();
    connectionState = _client ? _client->connectionState() : AIDeviceClient::ConnectionState::disconnected;
    updateView();
}

// ---- loading ----

QCoro::Task<void> BaseSessionListController::refresh()
{
    QPointer<BaseSessionListController> self(this);
    co_await _loadEmployees();
    if (!self)
        co_return;
    // What is stored shows before the pulls: a paired device that never
    // answers holds each of them for the call's whole time-out.
    if (_client && _client->connectionState() == AIDeviceClient::ConnectionState::connected) {
        co_await _loadSessions();
        if (!self)
            co_return;
        updateView();
    }
    co_await _syncSessions();
    if (!self)
        co_return;
    co_await _syncSummaries();
    if (!self)
        co_return;
    co_await _loadSessions();
    if (self)
        updateView();
}

QCoro::Task<void> BaseSessionListController::localRefreshOnly()
{
    QPointer<BaseSessionListController> self(this);
    co_await _loadEmployees();
    if (!self)
        co_return;
    co_await _loadSessions();
    if (self)
        updateView();
}

QCoro::Task<void> BaseSessionListController::_loadEmployees()
{
    QPointer<BaseSessionListController> self(this);
    QPointer<AIDeviceClient> client = _client;
    if (!client || !client->isInitialized()) {
        base::printLine(QStringLiteral("[SessionListController] DeviceClient 未初始化，跳过加载员工"));
        employees.clear();
        co_return;
    }
    try {
        auto list = co_await client->getEmployees(true);
        if (self)
            employees = std::move(list);
    } catch (const std::exception &) {
        if (self)
            employees.clear();
    }
}

QCoro::Task<void> BaseSessionListController::_syncSessions()
{
    QPointer<AIDeviceClient> client = _client;
    if (!client || !client->isInitialized() || client->connectionState() != AIDeviceClient::ConnectionState::connected)
        co_return;
    try {
        co_await client->syncEmployeesFromDevices();
        if (client)
            co_await client->syncSessionsFromDevices();
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("同步会话数据失败: ") + base::errorMessage(e));
    }
}

QCoro::Task<void> BaseSessionListController::_syncSummaries()
{
    QPointer<AIDeviceClient> client = _client;
    if (!client || !client->isInitialized() || client->connectionState() != AIDeviceClient::ConnectionState::connected)
        co_return;
    try {
        co_await client->syncSessionSummariesFromDevices();
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("同步会话摘要失败: ") + base::errorMessage(e));
    }
}

std::optional<agent::SessionSummaryEntity> BaseSessionListController::_findBestSummary(
    const QList<agent::SessionSummaryEntity> &summaries, const QString &employeeId,
    const std::optional<QString> &deviceId)
{
    if (deviceId && !deviceId->isEmpty()) {
        for (const auto &s : summaries)
            if (s.employeeId == employeeId && s.deviceId == *deviceId)
                return s;
        return std::nullopt;
    }
    std::optional<agent::SessionSummaryEntity> best;
    for (const auto &s : summaries) {
        if (s.employeeId != employeeId || !s.lastMsgId || s.lastMsgId->isEmpty())
            continue;
        if (!best || s.lastMsgTime.value_or(0) > best->lastMsgTime.value_or(0))
            best = s;
    }
    return best;
}

ChatSession BaseSessionListController::_entry(const agent::AiEmployeeSessionEntity &stored,
                                              const std::optional<agent::AiEmployeeEntity> &employee,
                                              const std::optional<agent::SessionSummaryEntity> &summary) const
{
    const bool hasLatest = summary && summary->lastMsgId && !summary->lastMsgId->isEmpty();
    QList<ChatMessage> messages;
    if (hasLatest) {
        ChatMessage m(*summary->lastMsgId,
                      summary->lastMsgRole == QStringLiteral("user") ? ChatMessageRole::user
                                                                     : ChatMessageRole::assistant,
                      ChatMessageType::text, summary->lastMsgContent.value_or(QString()),
                      localTime(summary->lastMsgTime.value_or(0)));
        m.processingStatus = MessageProcessingStatus::completed;
        messages.append(std::move(m));
    }
    const QString spaceId = employee && employee->deviceId && !employee->deviceId->isEmpty()
                                ? *employee->deviceId
                                : SpaceUtil::getCurrentSpaceId();
    const QString title = employee && !employee->name.isEmpty() ? employee->name : stored.title;
    base::Json metadata{
        {"employeeId", base::toStd(stored.employeeId)},
        {"employeeName", base::toStd(employee ? employee->name : QStringLiteral("未知员工"))},
        {"employeeAvatar", employee && employee->avatar ? base::Json(base::toStd(*employee->avatar)) : base::Json()},
        {"isPinned", stored.isPinned == 1},
        {"unreadCount", summary ? summary->unreadCount : 0}};
    const QDateTime updated = hasLatest ? localTime(summary->lastMsgTime.value_or(0)) : localTime(stored.updateTime);
    return ChatSession(stored.employeeId, spaceId, title, std::move(messages), now(), updated, false, false,
                       std::move(metadata));
}

QCoro::Task<QList<ChatSession>> BaseSessionListController::_loadSessions()
{
    QPointer<BaseSessionListController> self(this);
    QPointer<AIDeviceClient> client = _client;
    if (!client || !client->isInitialized()) {
        base::printLine(QStringLiteral("[SessionListController] DeviceClient 未初始化，跳过加载会话"));
        co_return QList<ChatSession>{};
    }
    try {
        const QList<agent::AiEmployeeSessionEntity> stored = co_await client->getAllSessions();
        if (!self || !client)
            co_return QList<ChatSession>{};
        const QList<agent::SessionSummaryEntity> summaries = co_await client->getAllSummaries();
        if (!self)
            co_return QList<ChatSession>{};
        QList<ChatSession> list;
        for (const auto &s : stored) {
            if (deletingSessionIds.contains(s.employeeId))
                continue;
            const auto employee = getEmployeeByUuid(s.employeeId);
            list.append(
                _entry(s, employee,
                       _findBestSummary(summaries, s.employeeId, employee ? employee->currentDeviceId : std::nullopt)));
        }
        _sortSessions(list);
        sessions = list;
        co_return list;
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("加载会话失败: ") + base::errorMessage(e) + u'\n' + base::currentStackTrace());
        if (self)
            sessions.clear();
        co_return QList<ChatSession>{};
    }
}

void BaseSessionListController::_sortSessions(QList<ChatSession> &list) const
{
    std::stable_sort(list.begin(), list.end(), [](const ChatSession &a, const ChatSession &b) {
        if (isPinned(a) != isPinned(b))
            return isPinned(a);
        return a.updatedAt > b.updatedAt;
    });
}

int BaseSessionListController::_indexOf(const QString &employeeId) const
{
    for (int i = 0; i < sessions.size(); ++i)
        if (sessions[i].id == employeeId)
            return i;
    return -1;
}

// ---- reading ----

std::optional<ChatSession> BaseSessionListController::selectedSession() const
{
    if (!selectedSessionId)
        return std::nullopt;
    const int i = _indexOf(*selectedSessionId);
    return i < 0 ? std::nullopt : std::optional<ChatSession>(sessions[i]);
}

QList<ChatSession> BaseSessionListController::filteredSessions() const
{
    QList<ChatSession> out;
    const QString keyword = searchKeyword.toLower();
    for (const ChatSession &s : sessions) {
        if (employeeFilter && employeeIdOf(s) != *employeeFilter)
            continue;
        if (!keyword.isEmpty()) {
            const auto last = s.lastMessage();
            const bool inTitle = s.title.toLower().contains(keyword);
            const bool inMessage = last && !last->content.isEmpty() && last->content.toLower().contains(keyword);
            if (!inTitle && !inMessage)
                continue;
        }
        out.append(s);
    }
    return out;
}

std::optional<agent::AiEmployeeEntity> BaseSessionListController::getEmployeeByUuid(
    const std::optional<QString> &employeeId) const
{
    if (!employeeId)
        return std::nullopt;
    for (const auto &e : employees)
        if (e.uuid == *employeeId)
            return e;
    return std::nullopt;
}

bool BaseSessionListController::isEmployeeOnline(const std::optional<QString> &employeeId) const
{
    return employeeId && _client && _client->isEmployeeOnline(*employeeId).value_or(false);
}

QString BaseSessionListController::getSessionPreview(const ChatSession &session)
{
    const auto last = session.lastMessage();
    if (!last)
        return QStringLiteral("暂无消息");
    return last->content.size() > 30 ? last->content.left(30) + QStringLiteral("...") : last->content;
}

QString BaseSessionListController::formatTime(const QDateTime &time)
{
    const qint64 diffSeconds = (nowMs() - time.toMSecsSinceEpoch()) / 1000;
    if (diffSeconds < 60)
        return QStringLiteral("刚刚");
    if (diffSeconds < 3600)
        return QString::number(diffSeconds / 60) + QStringLiteral("分钟前");
    if (diffSeconds < 86400)
        return QString::number(diffSeconds / 3600) + QStringLiteral("小时前");
    if (diffSeconds < 7 * 86400)
        return QString::number(diffSeconds / 86400) + QStringLiteral("天前");
    const QDate date = time.toTimeZone(base::Clock::current().zone()).date();
    return QString::number(date.month()) + u'/' + QString::number(date.day());
}

// ---- actions ----

QCoro::Task<std::optional<QString>> BaseSessionListController::createSession(QString employeeId)
{
    QPointer<BaseSessionListController> self(this);
    QPointer<AIDeviceClient> client = _client;
    try {
        if (!client)
            throw base::Error(QStringLiteral("设备未就绪"));
        agent::AiEmployeeSessionEntity session = co_await client->getOrCreateSession(employeeId);
        if (!self || !client)
            co_return std::nullopt;
        // Asked for again right after a delete: the revived session is listed, not held back.
        deletingSessionIds.remove(session.employeeId);
        const auto employee = getEmployeeByUuid(employeeId);
        if (session.title == QStringLiteral("新对话") && employee && !employee->name.isEmpty()) {
            agent::AiEmployeeSessionEntity renamed = session;
            renamed.title = employee->name;
            renamed.updateTime = nowMs();
            co_await client->saveSession(renamed);
            if (!self)
                co_return std::nullopt;
        }
        co_await _timers.sleep(kCreateSettleMs);
        if (!self)
            co_return std::nullopt;
        // Listed from the store at once; the pulls of the refresh follow on their own.
        co_await localRefreshOnly();
        if (!self)
            co_return std::nullopt;
        _startDetached(refresh());
        co_return session.employeeId;
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("创建会话失败"), base::errorMessage(e));
        co_return std::nullopt;
    }
}

QCoro::Task<void> BaseSessionListController::deleteSession(QString employeeId)
{
    QPointer<BaseSessionListController> self(this);
    QPointer<AIDeviceClient> client = _client;
    deletingSessionIds.insert(employeeId);
    Q_EMIT sessionDeleteStarted(employeeId);
    if (!self)
        co_return;
    try {
        if (!client)
            throw base::Error(QStringLiteral("设备未就绪"));
        co_await client->deleteSession(employeeId);
        if (!self)
            co_return;
        if (selectedSessionId == employeeId)
            selectedSessionId.reset();
        sessions.erase(
            std::remove_if(sessions.begin(), sessions.end(), [&](const ChatSession &s) { return s.id == employeeId; }),
            sessions.end());
        updateView();
        std::shared_ptr<int> idHolder = std::make_shared<int>(0);
        *idHolder = _timers.startSingleShot(kDeleteHoldMs, [self, employeeId, idHolder] {
            if (!self)
                return;
            self->_holdTimers.removeAll(*idHolder);
            self->deletingSessionIds.remove(employeeId);
            self->_startDetached(self->localRefreshOnly());
        });
        _holdTimers.append(*idHolder);
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("删除会话失败"), base::errorMessage(e));
        if (self)
            deletingSessionIds.remove(employeeId);
    }
}

QCoro::Task<void> BaseSessionListController::togglePinSession(QString employeeId)
{
    QPointer<BaseSessionListController> self(this);
    QPointer<AIDeviceClient> client = _client;
    try {
        // The list let it go while its menu was open: another writer deleted it.
        if (_indexOf(employeeId) < 0) {
            Q_EMIT toastRequested(kSessionGone);
            co_return;
        }
        const bool pinned = !isPinned(sessions[_indexOf(employeeId)]);
        if (!client)
            throw base::Error(QStringLiteral("设备未就绪"));
        auto stored = co_await client->getSession(employeeId);
        if (!self || !client)
            co_return;
        // Deleted meanwhile by another writer: a save with a later time would bring it back.
        if (!stored || stored->isEffectivelyDeleted()) {
            sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                          [&](const ChatSession &s) { return s.id == employeeId; }),
                           sessions.end());
            updateView();
            Q_EMIT toastRequested(kSessionGone);
            co_return;
        }
        stored->isPinned = pinned ? 1 : 0;
        stored->updateTime = nowMs();
        co_await client->saveSession(*stored);
        if (!self)
            co_return;
        const int i = _indexOf(employeeId);
        if (i < 0)
            co_return;
        base::Json metadata = sessions[i].metadata;
        metadata["isPinned"] = pinned;
        sessions[i] = sessions[i].copyWith(metadata);
        _sortSessions(sessions);
        updateView();
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("切换置顶失败"), base::errorMessage(e));
    }
}

QCoro::Task<void> BaseSessionListController::markSessionAsRead(QString employeeId)
{
    try {
        const int i = _indexOf(employeeId);
        if (i < 0 || !_client)
            co_return;
        const auto employee = getEmployeeByUuid(employeeId);
        const QString device = employee && employee->currentDeviceId && !employee->currentDeviceId->isEmpty()
                                   ? *employee->currentDeviceId
                                   : _client->deviceId();
        QPointer<AIDeviceClient> client = _client;
        [](QPointer<AIDeviceClient> c, QString id, QString device) -> QCoro::Task<void> {
            try {
                if (c)
                    co_await c->markAllMessagesAsRead(id, device);
            } catch (const std::exception &e) {
                base::printLine(QStringLiteral("标记会话已读失败: ") + base::errorMessage(e));
            }
        }(client, employeeId, device);
        base::Json metadata = sessions[i].metadata;
        metadata["unreadCount"] = 0;
        sessions[i] = sessions[i].copyWith(metadata);
        updateView();
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("标记会话已读失败: ") + base::errorMessage(e));
    }
}

QCoro::Task<void> BaseSessionListController::setSearchKeyword(QString keyword)
{
    searchKeyword = std::move(keyword);
    updateView();
    co_return;
}

void BaseSessionListController::setEmployeeFilter(const QString &employeeId)
{
    employeeFilter = employeeId;
    _startDetached(refresh());
}

void BaseSessionListController::clearEmployeeFilter()
{
    if (!employeeFilter)
        return;
    employeeFilter.reset();
    updateView();
}

// ---- streams ----

void BaseSessionListController::_debouncedReload()
{
    _timers.cancel(_reloadTimer);
    QPointer<BaseSessionListController> self(this);
    _reloadTimer = _timers.startSingleShot(kReloadDebounceMs, [self] {
        if (!self)
            return;
        self->_reloadTimer = 0;
        self->_startDetached(self->refresh());
    });
}

void BaseSessionListController::_debouncedViewUpdate()
{
    _timers.cancel(_viewTimer);
    QPointer<BaseSessionListController> self(this);
    _viewTimer = _timers.startSingleShot(kViewDebounceMs, [self] {
        if (!self)
            return;
        self->_viewTimer = 0;
        self->updateView();
    });
}

void BaseSessionListController::subscribeSessionChanges()
{
    QObject::disconnect(_sessionSub);
    QObject::disconnect(_dataSyncSub);
    if (!_client)
        return;
    _sessionSub = connect(_client.data(), &AIDeviceClient::sessionChanged, this,
                          [this](const agent::SessionChangeEvent &e) {
        if (e.type != agent::SessionChangeType::deleted)
            _startDetached(refresh());
    });
    _dataSyncSub = connect(_client.data(), &AIDeviceClient::dataSynced, this,
                           [this](const AIDeviceClient::DataSync &e) {
        if (!e.changedSessionIds.isEmpty() || !e.changedEmployeeIds.isEmpty())
            _startDetached(refresh());
    });
}

void BaseSessionListController::subscribeEmployeeChanges()
{
    QObject::disconnect(_employeeSub);
    if (!_client)
        return;
    _employeeSub = connect(_client.data(), &AIDeviceClient::employeeChanged, this,
                           [this] { _debouncedEmployeeReload(); });
}

void BaseSessionListController::_debouncedEmployeeReload()
{
    _timers.cancel(_employeeTimer);
    QPointer<BaseSessionListController> self(this);
    _employeeTimer = _timers.startSingleShot(kViewDebounceMs, [self] {
        if (!self)
            return;
        self->_employeeTimer = 0;
        self->_startDetached(self->localRefreshOnly());
    });
}

void BaseSessionListController::subscribeAgentEvents()
{
    QObject::disconnect(_agentSub);
    if (!_client)
        return;
    _agentSub = connect(_client.data(), &AIDeviceClient::agentEvent, this, [this](const agent::AgentEvent &e) {
        if (e.type != agent::AgentEventType::sessionCleared)
            return;
        AILogger::debug(QStringLiteral("【会话清空-跨设备】会话列表收到清空事件"));
        _debouncedReload();
    });
}

void BaseSessionListController::subscribeDeviceEvents()
{
    QObject::disconnect(_deviceSub);
    if (!_client)
        return;
    _deviceSub = connect(_client.data(), &AIDeviceClient::deviceEvent, this,
                         [this](AIDeviceClient::DeviceEventType type, const agent::LanDeviceInfo &) {
        if (type == AIDeviceClient::DeviceEventType::online)
            _debouncedReload();
    });
}

void BaseSessionListController::subscribeNotificationHub()
{
    _hubSub.cancel();
    _unreadSub.cancel();
    agent::AgentNotificationHub *hub = _client ? _client->notificationHub() : nullptr;
    if (!hub)
        return;
    QPointer<BaseSessionListController> self(this);
    _hubSub = hub->subscribe([self](const agent::AgentNotificationEvent &e) {
        if (self)
            self->_onNotification(e);
    });
    _unreadSub = hub->subscribeUnreadCount([self](const agent::AgentNotificationEvent &e) {
        if (self)
            self->_onUnreadCount(e);
    });
}

void BaseSessionListController::_onNotification(const agent::AgentNotificationEvent &event)
{
    if (std::holds_alternative<agent::AgentConfirmPendingEvent>(event)
        || std::holds_alternative<agent::AgentConfirmResolvedEvent>(event)
        || std::holds_alternative<agent::AgentPermissionPendingEvent>(event)
        || std::holds_alternative<agent::AgentPermissionResolvedEvent>(event)) {
        _debouncedReload();
    } else if (const auto *cleared = std::get_if<agent::AgentLatestMessageClearedEvent>(&event)) {
        _handleClearedSummary(cleared->employeeId);
    } else if (const auto *updated = std::get_if<agent::AgentLatestMessageUpdatedEvent>(&event)) {
        _handleUpdatedSummary(*updated);
    }
}

void BaseSessionListController::_onUnreadCount(const agent::AgentNotificationEvent &event)
{
    const auto *changed = std::get_if<agent::AgentUnreadCountChangedEvent>(&event);
    if (!changed)
        return;
    const int i = _indexOf(changed->employeeId);
    if (i < 0)
        return;
    base::Json metadata = sessions[i].metadata;
    metadata["unreadCount"] = changed->unreadCount;
    sessions[i] = sessions[i].copyWith(metadata);
    _debouncedViewUpdate();
}

void BaseSessionListController::_handleClearedSummary(const QString &employeeId)
{
    const int i = _indexOf(employeeId);
    if (i < 0)
        return;
    base::Json metadata = sessions[i].metadata;
    metadata["unreadCount"] = 0;
    sessions[i] = sessions[i].copyWith(metadata, QList<ChatMessage>{}, now());
    updateView();
}

void BaseSessionListController::_handleUpdatedSummary(const agent::AgentLatestMessageUpdatedEvent &event)
{
    if (deletingSessionIds.contains(event.employeeId))
        return;
    const int i = _indexOf(event.employeeId);
    if (i < 0) {
        _debouncedReload();
        return;
    }
    const agent::AgentMessage &a = event.message;
    const QDateTime created = localTime(a.createdAt.ms());
    ChatMessage m(a.id, a.role == QStringLiteral("user") ? ChatMessageRole::user : ChatMessageRole::assistant,
                  ChatMessageType::text, a.content.value_or(QString()), created);
    m.processingStatus = statusFromText(a.status);
    base::Json metadata = sessions[i].metadata;
    metadata["unreadCount"] = event.unreadCount;
    const QDateTime updated = created > sessions[i].updatedAt ? created : sessions[i].updatedAt;
    sessions[i] = sessions[i].copyWith(metadata, QList<ChatMessage>{m}, updated);
    _sortSessions(sessions);
    updateView();
}

void BaseSessionListController::subscribeConnectionState()
{
    QObject::disconnect(_connectionSub);
    QObject::disconnect(_initSub);
    if (!_client)
        return;
    // A page opened while the device layer was still starting listed nothing.
    _initSub = connect(_client.data(), &AIDeviceClient::initialized, this, [this] { _debouncedReload(); });
    _connectionSub = connect(_client.data(), &AIDeviceClient::connectionStateChanged, this,
                             [this](AIDeviceClient::ConnectionState state) {
        // Joining or leaving the LAN is what moves the connection, so the
        // joined flag is read again with it, not only when the page starts.
        const bool configured = _client && _client->isLanClientEnabled();
        if (state == connectionState && configured == isLanConfigured)
            return;
        connectionState = state;
        isLanConfigured = configured;
        updateView();
        if (state == AIDeviceClient::ConnectionState::connected)
            _debouncedReload();
    });
}

void BaseSessionListController::subscribeEmployeeOnlineStatus()
{
    QObject::disconnect(_onlineSub);
    if (!_client)
        return;
    _onlineSub = connect(_client.data(), &AIDeviceClient::employeeOnlineChanged, this, [this] { updateView(); });
}

} // namespace tavrio
