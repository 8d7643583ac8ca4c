#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QVBoxLayout;

namespace tavrio {

class CircleTimer;
class CountdownChip;
class CountdownTimeButton;
class DesktopDialogHost;
class MobileFilledButton;
class MobileStatusPill;
class MobileSurfaceCard;
class MobileText;
class ZoltTaskTimerController;

// The countdown of the app-wide task timer: ring, remaining time, running
// state, quick limits, start or stop and the limit dialog. It starts the timer
// controller when made and releases it when it goes; the owner keeps the
// object.
class MobileTaskTimerView final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        // After a start that took place, with the started task's id.
        std::function<void(const QString &taskId)> onStart;
        // After a stop, with the id of the task whose timer ran.
        std::function<void(const QString &taskId)> onStop;
        std::optional<QString> taskTitle;
        std::optional<QString> progressText;
        std::function<void()> onTaskInfo;
        // Closes the page holding the view after a start; none keeps it open.
        std::function<void()> closePage;
    };

    static constexpr int kNarrowScreen = 360;

    MobileTaskTimerView(ZoltTaskTimerController *timer, Options options, QWidget *parent = nullptr);
    ~MobileTaskTimerView() override;

    ZoltTaskTimerController *timer() const { return _timer.data(); }
    void setTaskTitle(std::optional<QString> title);
    void setProgressText(std::optional<QString> text);

    // The start or stop button's work, as a tap does it.
    void press();
    // Opens "设置倒计时" without waiting; the host deletes itself on close.
    DesktopDialogHost *showTimerEditDialog();

    CircleTimer *ring() const { return _ring; }
    CountdownTimeButton *timeButton() const { return _time; }
    MobileStatusPill *statusPill() const { return _pill; }
    MobileSurfaceCard *taskCard() const { return _card; }
    QList<CountdownChip *> chips() const { return _chips; }
    QWidget *quickChoices() const { return _quick; }
    // The button on show: "开始计时" or "停止计时".
    MobileFilledButton *actionButton() const;
    QString timeText() const;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void refreshCard();
    void refreshPill(bool running, bool over);
    void applySizes();

    QPointer<ZoltTaskTimerController> _timer;
    Options _options;
    QVBoxLayout *_column = nullptr;
    QWidget *_ringBox = nullptr;
    CircleTimer *_ring = nullptr;
    CountdownTimeButton *_time = nullptr;
    QWidget *_pillSlot = nullptr;
    MobileStatusPill *_pill = nullptr;
    std::optional<bool> _pillOver;
    MobileSurfaceCard *_card = nullptr;
    MobileText *_cardTitle = nullptr;
    MobileText *_cardProgress = nullptr;
    QWidget *_quick = nullptr;
    QList<CountdownChip *> _chips;
    MobileFilledButton *_startButton = nullptr;
    MobileFilledButton *_stopButton = nullptr;
    int _digits = 48;
};

} // namespace tavrio
