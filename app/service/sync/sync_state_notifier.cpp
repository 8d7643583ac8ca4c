/*
 * Keeps one notifier per space and hands sync events to whoever watches that space, first as a Qt
 * signal, then through the listener list. The connected hooks bring in the backup service: a
 * completed run goes out directly as an event, while failed sends and timed reads are passed to
 * the space's queue to be recorded. The other notify functions only shape an event and end in
 * `notify`.
 */
#include "app/service/sync/sync_state_notifier.h"
#include "base/app_context.h"

#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "base/error.h"
#include "base/reset_registry.h"

#include <QHash>

#include <memory>

namespace tavrio {

namespace {

// Holds pointers, so a notifier keeps its address when the hash grows and references handed out
// earlier stay good.
QHash<QString, std::shared_ptr<SyncStateNotifier>> &registry()
{
    static QHash<QString, std::shared_ptr<SyncStateNotifier>> notifiers;
    return notifiers;
}

// Wraps a plain callback as a task. Both parameters are taken by value because the coroutine frame
// must own them.
QCoro::Task<void> callPlain(SyncStateSource::Listener listener, SyncStateEvent event)
{
    listener(event);
    co_return;
}

// Lets a caller drop a task it does not wait for: QCoro tasks start at once and run on when the
// handle is discarded, and an exception ends here.
QCoro::Task<void> quietly(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

} // namespace

SyncStateNotifier::SyncStateNotifier(QString spaceId) : _spaceId(std::move(spaceId)) {}

SyncStateNotifier::~SyncStateNotifier() = default;

SyncStateNotifier &SyncStateNotifier::getInstance(const QString &spaceId)
{
    base::AppContext::checkLookup("SyncStateNotifier");
    if (spaceId.isEmpty())
        throw base::InvalidArgumentError(QStringLiteral("spaceId不能为空"));
    auto &notifiers = registry();
    auto it = notifiers.find(spaceId);
    if (it == notifiers.end()) {
        // Checked only when a notifier is about to be created; finding an existing one passes just
        // the lookup check above.
        base::AppContext::checkCreate("SyncStateNotifier");
        it = notifiers.insert(spaceId, std::shared_ptr<SyncStateNotifier>(new SyncStateNotifier(spaceId)));
    }
    // A static initialiser runs once, so the reset is registered a single time however many
    // notifiers are created.
    [[maybe_unused]] static const bool registered = base::registerReset(&SyncStateNotifier::resetForTesting);
    return *it.value();
}

void SyncStateNotifier::resetForTesting()
{
    registry().clear();
}

void SyncStateNotifier::connectBridge()
{
    ZoltbakServiceImpl::setCompletedHook([](const QString &spaceId) {
        // Reported as one task of one, none failed. An empty id is skipped because `getInstance`
        // throws for it.
        if (!spaceId.isEmpty())
            quietly(getInstance(spaceId).notifyCompleted(1, 1, 0));
    });
    // This device's own changes that did not leave read failed in the queue,
    // not "暂无进行中的同步任务".
    ZoltbakServiceImpl::setSendFailedHook(
        [](const QString &spaceId, std::optional<ZoltbakDataType> type, const QString &reason) {
        // `getInstance` can throw before there is a task for `quietly` to absorb, hence the
        // separate try.
        try {
            if (!spaceId.isEmpty())
                quietly(SyncServiceImpl::getInstance(spaceId).recordFailedSend(type, reason));
        } catch (...) {
            // The services are ending: the rows stay owed and go at the next start.
        }
    });
    // A timed read that fails reads failed too, with why, until one reads everything.
    ZoltbakServiceImpl::setTimedReadHook([](const QString &spaceId, const std::optional<QString> &failure) {
        try {
            if (!spaceId.isEmpty())
                quietly(SyncServiceImpl::getInstance(spaceId).recordTimedRead(failure));
        } catch (...) {
            // The services are ending: the next start reads again.
        }
    });
}

void SyncStateNotifier::addListener(QObject *owner, AsyncListener listener)
{
    _listeners.add(owner, std::move(listener));
}

void SyncStateNotifier::removeListener(QObject *owner)
{
    _listeners.remove(owner);
}

void SyncStateNotifier::addStateListener(QObject *owner, Listener listener)
{
    // Plain listeners are adapted and kept in the same list as the async ones, under the same
    // owner.
    addListener(owner,
                [listener = std::move(listener)](const SyncStateEvent &event) { return callPlain(listener, event); });
}

void SyncStateNotifier::removeStateListener(QObject *owner)
{
    removeListener(owner);
}

QCoro::Task<void> SyncStateNotifier::notify(SyncStateEvent event)
{
    // The signal has to come first, since the next line moves the event away.
    Q_EMIT stateEvent(event);
    co_await _listeners.notify(std::move(event));
}

QCoro::Task<void> SyncStateNotifier::notifyTaskChanged(SyncTask task)
{
    // Copied out before `task` is moved into the event.
    const SyncTaskType type = task.type;
    co_await notify(SyncStateEvent(SyncEventType::taskChanged, 0, 0, 0, std::move(task), type));
}

QCoro::Task<void> SyncStateNotifier::notifyCompleted(int completed, int total, int failed)
{
    // The order changes here: this function takes completed then total, the event total then
    // completed. A call with (3, 5, 1) means 3 of 5 done, 1 failed.
    co_await notify(SyncStateEvent(SyncEventType::completed, total, completed, failed));
}

QCoro::Task<void> SyncStateNotifier::notifyFailed(int completed, std::optional<QString> errorMessage, int failed,
                                                  SyncTask task, int total)
{
    // Stays empty without a message, so the event's JSON then has null for `extra`.
    std::optional<base::Json> extra;
    if (errorMessage)
        extra = base::Json{{"errorMessage", base::toStd(*errorMessage)}};
    co_await notify(SyncStateEvent(SyncEventType::failed, total, completed, failed, std::move(task), std::nullopt,
                                   std::move(extra)));
}

QCoro::Task<void> SyncStateNotifier::notifyCancelled(int total, int completed, int failed, std::optional<SyncTask> task)
{
    co_await notify(SyncStateEvent(SyncEventType::cancelled, total, completed, failed, std::move(task)));
}

} // namespace tavrio
