#pragma once

#include "app/service/ai/agent_record_feed.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace agent {
class ProjectManagerImpl;
}

namespace tavrio {

class AIDeviceClient;
class SyncTimers;

// What every page over the agent projects of the current space shares: the
// project manager and device client of the space, a reload asked for 300 ms
// after the last store change or synced project, a pull from the other
// devices a second after the last one came online, and the pushes to them.
class AgentProjectFeed final : public AgentRecordFeed
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AgentProjectFeed)

public:
    static inline const QString kLoadFailedPrefix = QStringLiteral("加载项目列表失败: ");
    static inline const QString kSyncFailedPrefix = QStringLiteral("同步项目数据失败: ");
    static inline const QString kBroadcastFailedPrefix = QStringLiteral("广播项目数据失败: ");

    // Without a client, each use takes the current space's one afresh.
    explicit AgentProjectFeed(AIDeviceClient *client = nullptr, SyncTimers *timers = nullptr,
                              QObject *parent = nullptr);
    ~AgentProjectFeed() override;

    // Once per feed; a second call keeps the first subscriptions.
    void subscribe();
    // Drops the subscriptions and the pending timers.
    void unsubscribe();
    bool isSubscribed() const { return bool(_projectSub); }

    // Fails with "设备未就绪" before the device layer is up.
    agent::ProjectManagerImpl &projectManager() const;
    // The current space's id, none when there is no space.
    static std::optional<QString> currentSpaceId();

    // Failures are only printed: a save or a pull must not fail on the LAN.
    QCoro::Task<void> syncProjectsFromDevices();
    QCoro::Task<void> broadcastProjectToAllDevices(QString uuid);
    // Soft-deletes here and sends the deletion on; a local failure reaches the caller.
    QCoro::Task<void> deleteProjectWithSync(QString uuid);

Q_SIGNALS:
    void reloadRequested();

private:
    void refreshDue() override;
    void pullDue() override;

    QMetaObject::Connection _projectSub, _dataSyncSub;
};

} // namespace tavrio
