#pragma once

#include <QObject>
#include <QPointer>

namespace agent {
class DeviceClient;
}

namespace tavrio {

class AIDeviceClient;
class SyncTimers;

// What keeps a page's list of one kind of agent record in step: the current
// space's device client (or the one handed in), one reload 300 ms after the
// last change it is told of, and one pull a second after the last device came
// online.
class AgentRecordFeed : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AgentRecordFeed)

public:
    static constexpr int kRefreshDebounceMs = 300;
    static constexpr int kDeviceSyncDelayMs = 1000;

    ~AgentRecordFeed() override;

    AIDeviceClient *device() const;
    agent::DeviceClient *agentClient() const;
    bool connected() const;
    // The device has not opened its agent database yet; once watched, the
    // reload follows when it has (or gave up).
    bool deviceStarting() const;

protected:
    // Without a client, each use takes the current space's one afresh.
    AgentRecordFeed(AIDeviceClient *client, SyncTimers *timers, QObject *parent);

    // Restarts the wait for the reload.
    void debouncedRefresh();
    // Once; a later online event restarts the wait for the pull.
    void watchDevicesComingOnline();
    bool watchesDevices() const { return bool(_deviceSub); }
    // Once: a page made before the device was up reads its list again then.
    void watchDeviceStart();
    // Drops the device subscription and both pending waits.
    void stopWatching();

    virtual void refreshDue() = 0;
    virtual void pullDue() = 0;

private:
    QPointer<AIDeviceClient> _client;
    bool _hasInjectedClient;
    SyncTimers &_timers;
    QMetaObject::Connection _deviceSub;
    QMetaObject::Connection _startSub;
    int _refreshTimer = 0;
    int _deviceTimer = 0;
};

} // namespace tavrio
