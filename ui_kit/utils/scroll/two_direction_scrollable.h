#pragma once

#include "ui_kit/utils/scroll/slow_scroll_physicals.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>
#include <QPointer>

#include <functional>

class QScrollBar;

namespace ui_kit {

// Scrolls horizontally and vertically at once without moving its content
// itself: the owner sets both ranges from onLayout and draws the content at the
// offsets it is rebuilt with. Holding Ctrl turns the wheel into onControlScroll.
class TwoDirectionScrollable final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    struct Config
    {
        std::function<QWidget *(QWidget *context, QScrollBar *horizontal, QScrollBar *vertical)> builder;
        std::function<void(QSize size, QScrollBar *horizontal, QScrollBar *vertical)> onLayout;
        std::function<void()> onScroll;
        std::function<void(QPointF localPosition, double verticalDelta)> onControlScroll;
    };

    explicit TwoDirectionScrollable(Config config, QWidget *parent = nullptr);
    ~TwoDirectionScrollable() override;

    QScrollBar *horizontalController() const;
    QScrollBar *verticalController() const;
    bool isControlPressed() const { return _isControlPressed; }
    const SlowScrollPhysicals &physics() const { return _physics; }
    int rebuildCount() const { return _rebuildCount; }
    QWidget *content() const { return _content; }

    // Never consumes the event.
    bool handleEvent(QEvent *keyEvent);
    void onScroll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void rebuildContent();
    void dragBy(QPointF delta);
    void startFling();
    void stepFling();

    Config _config;
    SlowScrollPhysicals _physics;
    bool _isControlPressed = false;
    int _rebuildCount = 0;
    QPointer<QWidget> _content;
    bool _dragging = false;
    QPointF _lastDragPos;
    QPointF _velocity; // px/s of the drag, in scroll direction
    QElapsedTimer _moveClock;
    QTimer _flingTimer;
    QElapsedTimer _flingClock;
    std::optional<BallisticMotion> _flings[2];
};

} // namespace ui_kit
