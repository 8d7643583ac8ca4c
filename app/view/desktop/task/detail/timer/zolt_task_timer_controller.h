#pragma once

#include "app/widgets/app_bar_timer/timer_math.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <optional>

namespace base {
class Clock;
}
namespace ui_kit {
class DelayScheduler;
}

namespace tavrio {

// The app-wide countdown timer, bound to one task at a time. Its whole state
// lives under the "taskTimer." keys; every instance shows that one stored
// state, and instances meet only there.
class ZoltTaskTimerController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 100;
    static constexpr int kCheckMs = 1000;
    static constexpr qint64 kDefaultMaxMs = 25 * 60'000;

    // Null clock or scheduler: the process clock and Qt timers.
    explicit ZoltTaskTimerController(QString taskId, base::Clock *clock = nullptr,
                                     ui_kit::DelayScheduler *scheduler = nullptr, QObject *parent = nullptr);
    ~ZoltTaskTimerController() override;

    QString taskId;
    qint64 maxDuration = kDefaultMaxMs;
    qint64 totalDuration = 0;
    bool isRunning = false;
    std::optional<qint64> lastTime;

    void read();
    void save();
    // False when another task's timer runs: nothing changed then.
    bool startTimer();
    void stopTimer();
    // The limit dialog's submit: minutes as typed.
    void setMaxMinutes(qint64 minutes);

    TimerReading reading() const { return {maxDuration, totalDuration, lastTime}; }
    QString getTimeTotal() const;
    double getProgress() const;
    bool isTimeout() const;
    bool tickActive() const { return _tickTimer != 0; }
    bool checkActive() const { return _checkTimer != 0; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDispose() override;

    static inline const QString kMaxDurationKey = QStringLiteral("taskTimer.maxDuration");
    static inline const QString kTotalDurationKey = QStringLiteral("taskTimer.totalDuration");
    static inline const QString kRunningKey = QStringLiteral("taskTimer.isRunning");
    static inline const QString kLastTimeKey = QStringLiteral("taskTimer.lastTime");
    static inline const QString kTaskIdKey = QStringLiteral("taskTimer.taskId");

private:
    qint64 now() const;
    ui_kit::DelayScheduler &scheduler() const;
    void startTick();
    void startCheck();
    void check();
    void stopTimers();

    base::Clock *_clock;
    ui_kit::DelayScheduler *_scheduler;
    bool _attached = false;
    int _tickTimer = 0;
    int _checkTimer = 0;
    QMetaObject::Connection _watch;
};

} // namespace tavrio
