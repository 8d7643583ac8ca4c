#include "agent/src/service/session_manager.h"

#include "agent/src/persistence/stores/message_store.h"
#include "agent/src/persistence/stores/session_summary_store.h"

#include "agent/src/utils/completer.h"

#include "base/clock.h"
#include "base/instance_map.h"

#include <QPointer>

#include <memory>

namespace agent {

struct SessionManagerImpl::RunningDeletes
{
    int count = 0;
    Completer<Done> settled;
};

// Held by a delete while it runs; its end, by success or failure, lets the
// openings that wait for it go on.
class SessionManagerImpl::DeleteMark final
{
public:
    DeleteMark(SessionManagerImpl *manager, QString employeeId, std::shared_ptr<RunningDeletes> running)
        : _manager(manager), _employeeId(std::move(employeeId)), _running(std::move(running))
    {
    }
    DeleteMark(DeleteMark &&other) noexcept = default;
    DeleteMark(const DeleteMark &) = delete;
    DeleteMark &operator=(const DeleteMark &) = delete;
    DeleteMark &operator=(DeleteMark &&) = delete;
    ~DeleteMark()
    {
        if (!_running || --_running->count > 0)
            return;
        if (_manager && _manager->_runningDeletes.value(_employeeId) == _running)
            _manager->_runningDeletes.remove(_employeeId);
        _running->settled.complete(Done{});
    }

private:
    QPointer<SessionManagerImpl> _manager;
    QString _employeeId;
    std::shared_ptr<RunningDeletes> _running;
};

SessionManagerImpl::SessionManagerImpl(const QString &deviceId)
    : _deviceId(deviceId), _store(DatabaseManager::getInstance(deviceId))
{
}

SessionManagerImpl &SessionManagerImpl::getInstance(const QString &deviceId)
{
    return base::InstanceMap<SessionManagerImpl>::get(deviceId, [&] { return new SessionManagerImpl(deviceId); });
}

void SessionManagerImpl::resetForTesting()
{
    base::InstanceMap<SessionManagerImpl>::reset();
}

SessionManagerImpl::DeleteMark SessionManagerImpl::_beginDelete(const QString &employeeId)
{
    std::shared_ptr<RunningDeletes> &running = _runningDeletes[employeeId];
    if (!running)
        running = std::make_shared<RunningDeletes>();
    ++running->count;
    ++_deletesBegun[employeeId];
    DeleteMark mark(this, employeeId, running);
    emit sessionDeleting(employeeId);
    return mark;
}

QCoro::Task<void> SessionManagerImpl::deletesSettled(QString employeeId)
{
    QPointer<SessionManagerImpl> self(this);
    while (self) {
        const std::shared_ptr<RunningDeletes> running = _runningDeletes.value(employeeId);
        if (!running)
            co_return;
        co_await running->settled.future();
    }
}

QCoro::Task<std::optional<AiEmployeeSessionEntity>> SessionManagerImpl::getSession(QString employeeId)
{
    co_return co_await _store.find(employeeId);
}

QCoro::Task<AiEmployeeSessionEntity> SessionManagerImpl::getOrCreateSession(QString employeeId)
{
    // Every signal after a wait is guarded: the manager goes with its device.
    QPointer<SessionManagerImpl> self(this);
    auto session = co_await _store.getOrCreate(employeeId);
    if (self)
        emit sessionEvent({SessionChangeType::created, session.employeeId});
    co_return session;
}

QCoro::Task<void> SessionManagerImpl::save(AiEmployeeSessionEntity session)
{
    QPointer<SessionManagerImpl> self(this);
    // A delete made on another device arrives as a saved row; it takes the
    // messages with it as a delete made here does.
    bool deletes = false;
    std::optional<DeleteMark> mark;
    if (session.isEffectivelyDeleted()) {
        const auto stored = co_await _store.find(session.employeeId);
        if (!self)
            co_return;
        deletes = !stored || !stored->isEffectivelyDeleted();
        if (deletes)
            mark.emplace(_beginDelete(session.employeeId));
    }
    co_await _store.save(session);
    if (!self)
        co_return;
    if (deletes) {
        co_await _deleteConversation(session.employeeId);
        if (!self)
            co_return;
    }
    emit sessionEvent({deletes ? SessionChangeType::deleted : SessionChangeType::updated, session.employeeId});
}

QCoro::Task<void> SessionManagerImpl::deleteSession(QString employeeId)
{
    QPointer<SessionManagerImpl> self(this);
    const DeleteMark mark = _beginDelete(employeeId);
    co_await _store.remove(employeeId);
    if (!self)
        co_return;
    co_await _deleteConversation(employeeId);
    if (self)
        emit sessionEvent({SessionChangeType::deleted, employeeId});
}

QCoro::Task<void> SessionManagerImpl::_deleteConversation(QString employeeId)
{
    const QString deviceId = _deviceId;
    // Both stores before the first wait: no registry is asked after one.
    const MessageStore messages(DatabaseManager::getInstance(deviceId));
    const SessionSummaryStore summaries(DatabaseManager::getInstance(deviceId));
    co_await messages.deleteConversation(employeeId, deviceId);
    co_await summaries.deleteSummaries(employeeId);
}

QCoro::Task<QList<AiEmployeeSessionEntity>> SessionManagerImpl::getAllSessions(bool includeArchived,
                                                                               bool includeDeleted)
{
    co_return co_await _store.findAll(includeArchived, includeDeleted);
}

QCoro::Task<void> SessionManagerImpl::updateDeviceConfig(QString employeeId, QString deviceId,
                                                         std::optional<QString> providerConfig)
{
    QPointer<SessionManagerImpl> self(this);
    auto session = co_await getOrCreateSession(employeeId);
    if (!self)
        co_return;
    const qint64 now = base::Clock::current().nowMs();
    DeviceSessionConfig &entry = session.getOrCreateConfig(deviceId);
    entry = entry.copyWith(providerConfig, entry.systemPromptOverride, now);
    co_await save(session.copyWith({.updateTime = now}));
}

} // namespace agent
