#pragma once

#include <QPointF>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace ui_kit {

class DelayScheduler;

// A drag source that starts on a plain drag, or, on touch platforms, only
// after the pointer was held for 500 ms.
class MultiPlatformDraggable final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MultiPlatformDraggable)

public:
    static constexpr int longPressMs = 500;

    struct Config
    {
        bool longPress = false;
        QVariant data;
        // The feedback's top-left relative to the pointer.
        std::function<QPoint(const QPoint &pointer)> dragAnchorStrategy;
        std::function<QWidget *()> feedback;
        std::function<void()> onDragStarted;
        std::function<void(QPointF velocity, QPointF offset)> onDragCancelled;
        std::function<void()> onDragCompleted;
        // Runs the drag; none: a QDrag carrying `data`. Returns true when dropped.
        std::function<bool(MultiPlatformDraggable *)> runDrag;
        DelayScheduler *scheduler = nullptr;
    };

    MultiPlatformDraggable(QWidget *child, Config config, QWidget *parent = nullptr);
    ~MultiPlatformDraggable() override;

    const Config &config() const { return _config; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void startDrag();
    bool runQDrag();

    Config _config;
    DelayScheduler *_scheduler;
    QPoint _pressPos;
    QPoint _lastPos;
    bool _pressed = false;
    bool _held = false;
    int _holdTimer = 0;
};

} // namespace ui_kit
