#pragma once

#include "app/view/desktop/settings/pane/settings_pane_controller.h"

#include <functional>

namespace tavrio {

// 同步: the real-time interval (seconds) and the scheduled interval (minutes).
// Each change is stored and restarts the timers of every space.
class SyncSettingsController final : public SettingsPaneController
{
    Q_OBJECT

public:
    static inline const QString kRealTimeKey = QStringLiteral("tavrio.sync.realTimeInterval");
    static inline const QString kScheduledKey = QStringLiteral("tavrio.sync.scheduledInterval");
    static constexpr int kDefaultRealTime = 5;
    static constexpr int kDefaultScheduled = 10;
    static constexpr int kMin = 5;
    static constexpr int kMax = 60;

    explicit SyncSettingsController(QObject *owner);

    int realTimeInterval() const { return _realTimeInterval; }
    int scheduledInterval() const { return _scheduledInterval; }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void updateRealTimeInterval(int seconds);
    void updateScheduledInterval(int minutes);

    // The restarts, the spaces' services unless a test stands in.
    std::function<void(int seconds)> restartMessageTimers;
    std::function<void()> restartSyncTimers;

private:
    int _realTimeInterval = kDefaultRealTime;
    int _scheduledInterval = kDefaultScheduled;
};

} // namespace tavrio
