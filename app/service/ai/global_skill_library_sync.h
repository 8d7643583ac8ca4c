#pragma once

#include "app/service/ai/agent_record_feed.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>

namespace agent {
class GlobalSkillManagerImpl;
}

namespace tavrio {

class AIDeviceClient;
class SyncTimers;

// What the global skill library's pages share about keeping it in step: the
// current device client, the library of its device, a reload 300 ms after the
// last change event, a pull 1 s after the last device came online, and the
// push of the library to the other online devices.
class GlobalSkillLibrarySync final : public AgentRecordFeed
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalSkillLibrarySync)

public:
    static inline const QString kManagerFailedPrefix = QStringLiteral("初始化 GlobalSkillManager 失败: ");
    static inline const QString kSyncFailedPrefix = QStringLiteral("同步全局技能失败: ");
    static inline const QString kBroadcastFailedPrefix = QStringLiteral("广播全局技能失败: ");
    static inline const QString kDeviceMissing = QStringLiteral("设备未就绪");

    // Without a client, each use takes the current space's one afresh.
    // `reload` runs when the debounce after change events ends.
    GlobalSkillLibrarySync(AIDeviceClient *client, SyncTimers *timers, std::function<void()> reload,
                           QObject *parent = nullptr);
    ~GlobalSkillLibrarySync() override;

    // The library of the device; throws "设备未就绪" without a device client.
    agent::GlobalSkillManagerImpl &library() const;

    // Each once; a library that cannot be taken yet is printed and false.
    bool subscribeSkillChanges();
    void subscribeDeviceEvents();
    bool isSubscribed() const { return bool(_skillSub); }
    // Drops both subscriptions and the pending timers.
    void stop();

    // Failures are printed, never passed on; nothing happens when not connected.
    QCoro::Task<void> syncSkillsFromDevices();
    QCoro::Task<void> broadcastSkillsToAllDevices();

private:
    void refreshDue() override;
    void pullDue() override;

    std::function<void()> _reload;
    QMetaObject::Connection _skillSub;
};

} // namespace tavrio
