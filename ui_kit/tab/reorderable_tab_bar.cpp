/*
 * Draws the tabs of a controller as a strip inside a scroll area and turns mouse input on them
 * into controller calls. sync() is the one place that lays things out: it reads tabs, selection
 * and drag state from the controller and adjusts frames, titles, drag copy and indicator to match.
 * Input goes the other way: the event filter on the frames tells a tap from a drag and calls
 * handleTabTap or the start, update and end steps of a drag. The bar does not own the controller,
 * which has to outlive its use here.
 */
#include "ui_kit/tab/reorderable_tab_bar.h"

#include "ui_kit/tab/reorderable_tab_controller.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace ui_kit {

namespace {

// A plain filled rectangle; its colour is set from outside, and the setter must call update()
// itself.
class IndicatorBar final : public QWidget
{
public:
    using QWidget::QWidget;
    QColor colour;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colour); }
};

} // namespace

ReorderableTabBar::ReorderableTabBar(ReorderableTabController *controller, double tabHeight,
                                     double indicatorThickness, QColor indicatorColor, QWidget *parent)
    : QWidget(parent)
    , _controller(controller)
    , _tabHeight(tabHeight)
    , _indicatorThickness(indicatorThickness)
    , _indicatorColor(indicatorColor)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip keeps the fixed size sync() gives it, so it can grow wider than the viewport and
    // be scrolled.
    _scroll->setWidgetResizable(false);
    _scroll->viewport()->setAutoFillBackground(false);
    _strip = new QWidget;
    _scroll->setWidget(_strip);
    layout->addWidget(_scroll);
    setFixedHeight(int(tabHeight));
    auto *indicator = new IndicatorBar(_strip);
    indicator->colour = indicatorColor;
    _indicator = indicator;
    _indicatorMove = new QPropertyAnimation(_indicator, "geometry", this);
    _indicatorMove->setDuration(200);
    // The scroll bar is hidden but still holds range and value, and the controller scrolls the
    // strip through it.
    _controller->stripScroll = _scroll->horizontalScrollBar();
    sync();
}

ReorderableTabBar::~ReorderableTabBar() = default;

void ReorderableTabBar::setController(ReorderableTabController *controller)
{
    _controller = controller;
    _controller->stripScroll = _scroll->horizontalScrollBar();
    sync();
}

void ReorderableTabBar::setIndicatorColor(const QColor &colour)
{
    _indicatorColor = colour;
    // The cast holds because the constructor always creates _indicator as an IndicatorBar.
    static_cast<IndicatorBar *>(_indicator)->colour = colour;
    _indicator->update();
}

void ReorderableTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // scrollToCenter needs this width to find the middle of the visible part.
    _controller->viewSize = QSizeF(width(), height());
}

QWidget *ReorderableTabBar::buildTitleItemWidget(QWidget *context, int index, bool dragCopy)
{
    auto &c = *_controller;
    const auto &tab = c.tabs[index];
    QWidget *title = tab->buildTitleWidget(context);
    if (!title)
        title = new QWidget(context);
    title->setParent(context);
    // Lets the mouse reach the frame below, where the event filter is installed.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The dragged tab's own title is hidden, leaving a gap in the row, while the copy under the
    // pointer shows it.
    const bool hidden = c.isDragging && c.dragItem == tab && !dragCopy;
    title->setVisible(!hidden);
    return title;
}

void ReorderableTabBar::sync()
{
    auto &c = *_controller;
    auto width = [&c](int i) { return c.getTabWidth(i); };
    const double total = c.calculateTotalWidth(width);
    _strip->setFixedSize(int(std::ceil(total)), int(_tabHeight));

    // Drop slots of tabs that went away.
    QHash<const TabItem *, Slot> kept;
    // Slots are keyed by the tab object, not its index, so a reordered tab keeps its frame and can
    // slide to its new place. What stays in _slots after this loop belongs to removed tabs.
    for (const auto &tab : c.tabs) {
        auto it = _slots.find(tab.get());
        if (it != _slots.end())
            kept.insert(tab.get(), *it), _slots.erase(it);
    }
    for (auto &slot : _slots)
        delete slot.frame;
    _slots = kept;

    double left = 0;
    for (int i = 0; i < int(c.tabs.size()); ++i) {
        const auto &tab = c.tabs[i];
        Slot &slot = _slots[tab.get()];
        // The left edge is summed unrounded, so rounding errors do not pile up: widths of 80.4
        // give edges at 0, 80 and 160, the last from 160.8.
        const QRect target(int(left), 0, int(std::round(width(i))), int(_tabHeight));
        if (!slot.frame) {
            slot.frame = new QWidget(_strip);
            slot.frame->setCursor(Qt::PointingHandCursor);
            slot.frame->installEventFilter(this);
            slot.move = new QPropertyAnimation(slot.frame, "geometry", slot.frame);
            slot.move->setDuration(200);
            // A new frame starts at its place, so only frames that already existed slide.
            slot.frame->setGeometry(target);
            slot.frame->show();
        }
        if (slot.title)
            delete slot.title;
        slot.title = buildTitleItemWidget(slot.frame, i);
        slot.title->setGeometry(0, 0, target.width(), target.height());
        // The event filter reads this to learn which tab was hit, so it is refreshed on each pass.
        slot.frame->setProperty("tabIndex", i);
        if (slot.frame->geometry() != target) {
            // A move still running would go on overwriting the geometry set below.
            slot.move->stop();
            if (c.isDragging) {
                slot.move->setStartValue(slot.frame->geometry());
                slot.move->setEndValue(target);
                slot.move->start();
            } else {
                slot.frame->setGeometry(target);
            }
        }
        left += width(i);
    }

    delete _dragCopy;
    // dragItem stays set after a drag, so isDragging has to be tested as well.
    if (c.isDragging && c.dragItem) {
        const int d = c.dragItemIndex();
        _dragCopy = new QWidget(_strip);
        QWidget *copy = buildTitleItemWidget(_dragCopy, d, true);
        _dragCopy->setGeometry(int(c.dragLeft), 0, int(std::round(width(d))), int(_tabHeight));
        copy->setGeometry(0, 0, _dragCopy->width(), _dragCopy->height());
        _dragCopy->setAttribute(Qt::WA_TransparentForMouseEvents);
        _dragCopy->show();
        _dragCopy->raise();
    }

    const QRect indicator(int(c.getIndicatorPosition(width)), int(_tabHeight - _indicatorThickness),
                          int(std::round(c.getIndicatorWidth(width))), int(_indicatorThickness));
    if (_indicator->geometry() != indicator) {
        _indicatorMove->stop();
        // Before the bar is shown the indicator is put straight in place instead of sliding there
        // from its initial geometry.
        if (isVisible()) {
            _indicatorMove->setStartValue(_indicator->geometry());
            _indicatorMove->setEndValue(indicator);
            _indicatorMove->start();
        } else {
            _indicator->setGeometry(indicator);
        }
    }
    // Frames and the drag copy created above would otherwise cover it.
    _indicator->raise();
}

// Finds where the dragged tab's centre lies: in the left half of tab i the target is i, in the
// right half i + 1. The target is an insertion position in the list as it still stands. With three
// tabs 100 wide, tab 0 dragged to 120 has its centre at 170, in the right half of tab 1; the
// target is 2, which handleReorder turns into index 1. A centre outside the strip leaves the order
// as it is.
void ReorderableTabBar::calculateDragItemPosition(ReorderableTabController &c)
{
    const int d = c.dragItemIndex();
    const double centre = c.dragLeft + c.getTabWidth(d) / 2;
    const int count = int(c.tabs.size());
    int target = d;
    double x = 0;
    for (int i = 0; i < count; ++i) {
        const double w = c.getTabWidth(i);
        if (x <= centre && centre <= x + w / 2) {
            target = i;
            break;
        }
        if (x + w / 2 < centre && centre <= x + w) {
            target = std::min(i + 1, count);
            break;
        }
        x += w;
    }
    if (target != d)
        c.handleReorder(d, target);
}

bool ReorderableTabBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *frame = qobject_cast<QWidget *>(watched);
    if (!frame || frame->parentWidget() != _strip)
        return false;
    auto &c = *_controller;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        // A QPointer, so it clears itself if sync() deletes the frame while the button is down.
        _pressedFrame = frame;
        _pressX = me->globalPosition().x();
        _dragStarted = false;
        return true;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!_pressedFrame || c.isMobile)
            return false;
        const double x = me->globalPosition().x();
        if (!_dragStarted) {
            // Movement below the platform's drag distance is swallowed, so a slightly shaky click
            // still counts as a tap.
            if (std::abs(x - _pressX) < QApplication::startDragDistance())
                return true;
            _dragStarted = true;
            // The drag starts from the press position, not the current one, so the tab does not
            // lag behind by the threshold.
            c.startDrag(_pressedFrame->property("tabIndex").toInt(), _pressX);
        }
        c.updateDrag(x);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!_pressedFrame)
            return false;
        const int index = _pressedFrame->property("tabIndex").toInt();
        _pressedFrame = nullptr;
        if (_dragStarted) {
            _dragStarted = false;
            c.endDrag();
        } else if (index >= 0 && index < int(c.tabs.size())) {
            c.handleTabTap(c.tabs[index]);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace ui_kit
