#pragma once

#include "app/service/sync/sync_bridge.h"
#include "app/service/sync/sync_state_event.h"
#include "app/service/sync/sync_timers.h"
#include "base/clock.h"
#include "base/testing/temp_home.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrio::test {

// Holds bridge calls until the test opens it.
class QueueGate final : public QObject
{
    Q_OBJECT
public:
    bool open = false;
    void release()
    {
        open = true;
        Q_EMIT released();
    }
Q_SIGNALS:
    void released();
};

// Records what the queue asks of the bridge; a call named in `failing` throws,
// and every call waits at `gate` while one is set and closed.
class FakeBridge final : public SyncBridge
{
public:
    QCoro::Task<void> uploadAllData(bool endedHoursOnly) override;
    QCoro::Task<void> downloadAllData() override;
    QCoro::Task<void> reloadAllData() override;
    QCoro::Task<void> uploadFile(QString fileUuid) override;
    QCoro::Task<void> uploadFiles() override;
    QCoro::Task<void> downloadFiles(QStringList fileUuids) override;
    QCoro::Task<bool> sendMessage(ZoltbakSyncMessage message) override;
    QCoro::Task<bool> addBackupDataList(QList<BackupDataRow> rows, bool endedHoursOnly) override;

    QStringList calls;
    QSet<QString> failing;
    QueueGate *gate = nullptr;
    bool storeMessages = true;
    bool storeRows = true;
    int inFlight = 0;
    int maxInFlight = 0;

private:
    QCoro::Task<void> enter(QString call);
};

// A space "sq" with a storage server (or none), a pinned clock, manual timers
// and the fake bridge.
class SyncQueueTest : public ::testing::Test
{
protected:
    static constexpr qint64 kStartMs = 1'750'000'000'000;

    void SetUp() override;
    void TearDown() override;

    void addSpace(const QString &id, bool withStorage);
    // Runs the event loop, firing the queue's one-shot pauses, until `done`
    // holds; false after 15 s of real time.
    bool driveUntil(const std::function<bool()> &done);
    // One run of the runner to its end.
    void runQueue(const QString &spaceId);
    QString databasePath(const QString &spaceId);
    QStringList printed() const { return _printed; }
    bool printedLine(const QString &line) const { return _printed.contains(line); }

    base::test::TempHome home;
    base::FixedClock clock{kStartMs * 1000};
    ManualSyncTimers timers{&clock};
    std::shared_ptr<FakeBridge> bridge = std::make_shared<FakeBridge>();
    QString spaceId = QStringLiteral("sq");
    QList<SyncStateEvent> events;
    QObject listenerOwner;

private:
    QStringList _printed;
};

} // namespace tavrio::test
