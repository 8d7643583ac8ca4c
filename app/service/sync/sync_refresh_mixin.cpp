/*
 * Gathers sync events into one refresh callback: completed and taskChanged events restart a
 * single-shot timer, and the callback runs when it expires. The source is kept as a raw pointer,
 * so it must live until onDispose() has unregistered this listener.
 */
#include "app/service/sync/sync_refresh_mixin.h"

#include "app/service/sync/sync_state_source.h"

#include <QDebug>

namespace tavrio {

SyncRefreshMixin::SyncRefreshMixin(std::function<void()> refresh, QObject *parent)
    : QObject(parent), _refresh(std::move(refresh))
{
    _timer.setSingleShot(true);
    _timer.setInterval(kRefreshDelayMs);
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, [this] {
        try {
            _refresh();
        } catch (const std::exception &e) {
            qDebug().noquote() << "Failed to call refresh:" << e.what();
        }
    });
}

SyncRefreshMixin::~SyncRefreshMixin()
{
    onDispose();
}

void SyncRefreshMixin::initSyncRefresh(SyncStateSource *source)
{
    if (_source || !source)
        return;
    try {
        source->addStateListener(this, [this](const SyncStateEvent &event) {
            // start() on a running timer begins the delay anew: events at 0, 300 and 600 ms give
            // one refresh at about 1100 ms.
            if (event.type == SyncEventType::completed || event.type == SyncEventType::taskChanged)
                _timer.start();
        });
        // Set only once the listener was added, so after a throw isRegistered() stays false and
        // another call may try again.
        _source = source;
    } catch (const std::exception &e) {
        qDebug().noquote() << "Failed to init sync listener:" << e.what();
    }
}

void SyncRefreshMixin::onDispose()
{
    _timer.stop();
    if (!_source)
        return;
    try {
        _source->removeStateListener(this);
    } catch (...) {
    }
    _source = nullptr;
}

} // namespace tavrio
