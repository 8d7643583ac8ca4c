#pragma once

#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <functional>

class QLabel;
class QLineEdit;

namespace tavrio {

class CircleTimer;
class DesktopDialogHost;
class StyledPushButton;

// The countdown ring with its time, the start or stop button and the limit dialog.
class ZoltTaskTimerView final : public ui_kit::MvcView<ZoltTaskTimerController>
{
    Q_OBJECT

public:
    ZoltTaskTimerView(ZoltTaskTimerController *controller, std::function<void()> onStart,
                      std::function<void()> onStop, QWidget *parent = nullptr);

    CircleTimer *ring() const { return _ring; }
    QLabel *timeLabel() const { return _time; }
    StyledPushButton *button() const { return _button; }
    // Opens the limit dialog without waiting for it; the host is returned for tests.
    DesktopDialogHost *showTimerEditDialog();

    static inline const QString kStart = QStringLiteral("开始计时");
    static inline const QString kStop = QStringLiteral("停止计时");
    static inline const QString kDialogTitle = QStringLiteral("修改倒计时(分钟)");
    static inline const QString kDialogHint = QStringLiteral("请输入倒计时(分钟)");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kConfirm = QStringLiteral("确定");
    static constexpr int kQuickMinutes[] = {10, 25, 30, 45, 60, 90};

protected:
    void build() override;
    void rebuild() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void press();

    std::function<void()> _onStart;
    std::function<void()> _onStop;
    CircleTimer *_ring = nullptr;
    QWidget *_timeRow = nullptr;
    QLabel *_time = nullptr;
    QLabel *_pen = nullptr;
    StyledPushButton *_button = nullptr;
};

} // namespace tavrio
