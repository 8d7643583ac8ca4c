#pragma once

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

class QPropertyAnimation;
class QScrollArea;

namespace ui_kit {

class ReorderableTabController;
class TabItem;

// The horizontally scrolling strip of tab titles with the selection indicator.
class ReorderableTabBar final : public QWidget
{
    Q_OBJECT

public:
    ReorderableTabBar(ReorderableTabController *controller, double tabHeight, double indicatorThickness,
                      QColor indicatorColor, QWidget *parent = nullptr);
    ~ReorderableTabBar() override;

    // Brings slots, drag copy and indicator up to the controller's state.
    void sync();
    void setIndicatorColor(const QColor &colour);
    void setController(ReorderableTabController *controller);

    // The title of the tab at `index`, hidden while it is the dragged tab
    // (unless this is the copy that follows the pointer).
    QWidget *buildTitleItemWidget(QWidget *context, int index, bool dragCopy = false);

    static void calculateDragItemPosition(ReorderableTabController &controller);

    QWidget *strip() const { return _strip; }
    QWidget *indicator() const { return _indicator; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Slot
    {
        QPointer<QWidget> frame;
        QPointer<QWidget> title;
        QPropertyAnimation *move = nullptr;
    };

    ReorderableTabController *_controller;
    double _tabHeight;
    double _indicatorThickness;
    QColor _indicatorColor;
    QScrollArea *_scroll;
    QWidget *_strip;
    QWidget *_indicator;
    QPropertyAnimation *_indicatorMove;
    QPointer<QWidget> _dragCopy;
    QHash<const TabItem *, Slot> _slots;
    QPointer<QWidget> _pressedFrame;
    double _pressX = 0;
    bool _dragStarted = false;
};

} // namespace ui_kit
