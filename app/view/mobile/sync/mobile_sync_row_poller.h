#pragma once

#include "app/service/sync/sync_task.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

class QTimer;

namespace tavrio {

class SyncServiceImpl;

// Follows the running rows of the sync queue page: every 500 ms it reads all
// watched tasks in one query (not one query a row) and hands each back.
class MobileSyncRowPoller final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 500;

    explicit MobileSyncRowPoller(SyncServiceImpl *service, QObject *parent = nullptr);

    void watch(const QString &taskId);
    void unwatch(const QString &taskId);
    const QStringList &watched() const { return _ids; }
    bool isPolling() const;
    int queryCount() const { return _queries; }
    // One tick at once, as the timer runs it.
    QCoro::Task<void> poll();

Q_SIGNALS:
    void taskFetched(const tavrio::SyncTask &task);

private:
    QPointer<SyncServiceImpl> _service;
    QTimer *_timer;
    QStringList _ids;
    bool _inFlight = false;
    int _queries = 0;
};

} // namespace tavrio
