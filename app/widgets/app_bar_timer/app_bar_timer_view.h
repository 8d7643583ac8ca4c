#pragma once

#include "app/widgets/app_bar_timer/app_bar_timer_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QAbstractButton;
class QLabel;

namespace tavrio {

class ChromeIconButton;
class CircleTimer;

// The task-list button while no timer runs, else the countdown chip.
class AppBarTimerView final : public ui_kit::MvcView<AppBarTimerController>
{
    Q_OBJECT

public:
    explicit AppBarTimerView(AppBarTimerController *controller, QWidget *parent = nullptr);

    ChromeIconButton *todoButton() const { return _button; }
    QAbstractButton *chip() const { return _chip; }
    QLabel *timeLabel() const { return _time; }
    CircleTimer *ring() const { return _ring; }

    static inline const QString kTodoTip = QStringLiteral("任务列表");
    static inline const QString kChipName = QStringLiteral("任务计时");
    static constexpr QRgb kTimeoutColour = 0xFFC95B68;
    static constexpr QRgb kTextColour = 0xFF637083;

protected:
    void build() override;
    void rebuild() override;

private:
    void openTimedTask();

    ChromeIconButton *_button = nullptr;
    QAbstractButton *_chip = nullptr;
    QLabel *_time = nullptr;
    CircleTimer *_ring = nullptr;
};

} // namespace tavrio
