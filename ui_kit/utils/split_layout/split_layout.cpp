/*
 * Places two panes and a divider at the rectangles its controller computes, at once or by
 * animation. Resizes, change signals and ended drags lead to relayout(), which gives the
 * controller the current extents, reads back three rectangles and passes them to place(). The
 * controller's animate flag chooses between the two ways and is cleared when an animation ends
 * outside a pan. Drags come from the divider or, with drawerGesture, from an event filter on the
 * primary pane.
 */
#include "ui_kit/utils/split_layout/split_layout.h"

#include "ui_kit/utils/split_layout/split_divider.h"

#include <QMouseEvent>
#include <QPropertyAnimation>

namespace ui_kit {

SplitLayout::SplitLayout(SplitLayoutController *controller, SplitLayoutConfig config,
                         const SplitLayoutStyle &style, QWidget *parent)
    : MvcView<SplitLayoutController>(controller, {}, parent), _config(std::move(config)), _style(style)
{
    if (_config.primary)
        _config.primary->setParent(this);
    if (_config.secondary)
        _config.secondary->setParent(this);
    _divider = new SplitDivider(this, _style);
    auto makeAnimation = [this](QWidget *target) -> QPropertyAnimation * {
        if (!target)
            return nullptr;
        auto *animation = new QPropertyAnimation(target, "geometry", this);
        animation->setEasingCurve(QEasingCurve::Linear);
        // A stop() before the end does not emit finished, so a redirected animation leaves the
        // flag set.
        connect(animation, &QPropertyAnimation::finished, this, [this] {
            if (!this->controller()->isPanning)
                this->controller()->animate = false;
        });
        return animation;
    };
    _primaryAnimation = makeAnimation(_config.primary);
    _secondaryAnimation = makeAnimation(_config.secondary);
    _dividerAnimation = makeAnimation(_divider);
    if (_config.drawerGesture && _config.primary)
        _config.primary->installEventFilter(this);
    // Comes last, because a change signal from here on can reach relayout(), which needs the
    // divider and the animations.
    initialize();
}

SplitLayout::~SplitLayout() = default;

void SplitLayout::onInitState()
{
    controller()->updatePosition(_config.initialSize);
}

void SplitLayout::rebuild()
{
    relayout();
}

void SplitLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void SplitLayout::relayout()
{
    auto *c = controller();
    const double w = width();
    const double h = height();
    if (_config.keepRatio) {
        // Read before onBuildLayout() receives the new extents. Going from 800 to 1000 px, a size
        // of 200 becomes 250; a previous extent of 0 gives no ratio and leaves the size alone.
        const double previous = c->isHorizontal() ? c->areaWidth : c->areaHeight;
        const double extent = c->isHorizontal() ? w : h;
        if (previous != 0)
            c->size = extent / previous * c->size;
    }
    c->onBuildLayout(_config, h, w);
    place(_config.primary, _primaryAnimation, c->primaryRect);
    place(_config.secondary, _secondaryAnimation, c->secondaryRect);
    place(_divider, _dividerAnimation, c->dividerRect);
    // Kept above the panes, so that it gets the mouse where they overlap.
    _divider->raise();
    _divider->update();
    // A placement made at once counts as an ended animation.
    if (!_laidOut && !c->isPanning)
        c->animate = false;
    _laidOut = true;
}

void SplitLayout::place(QWidget *piece, QPropertyAnimation *animation, const QRectF &rect)
{
    if (!piece)
        return;
    // Rounds outwards: 100.4 to 150.4 becomes 100 to 151, so pieces sharing an edge may overlap by
    // a pixel but leave no gap.
    const QRect target = rect.toAlignedRect();
    auto *c = controller();
    if (c->animate && _laidOut && isVisible() && c->animationTime > 0) {
        // Repeated layouts with the same target let the running animation finish instead of
        // restarting it.
        if (animation->state() == QAbstractAnimation::Running && animation->endValue().toRect() == target)
            return;
        animation->stop();
        animation->setDuration(c->animationTime);
        // Starting from the present geometry lets a new target take over midway without a jump.
        animation->setStartValue(piece->geometry());
        animation->setEndValue(target);
        animation->start();
    } else {
        // A running animation would overwrite the geometry at its next step.
        animation->stop();
        piece->setGeometry(target);
    }
}

bool SplitLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _config.primary)
        return false;
    auto *c = controller();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            _lastDragPos = me->globalPosition();
            _drawerDragging = false;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!(me->buttons() & Qt::LeftButton))
            return false;
        const QPointF pos = me->globalPosition();
        // The reference point stays at the press until a drag begins, so small moves add up: in a
        // horizontal layout (6, 4) starts one, (4, 4) does not.
        const QPointF d = pos - _lastDragPos;
        const double along = c->isHorizontal() ? d.x() : d.y();
        const double across = c->isHorizontal() ? d.y() : d.x();
        // Only drags along the main axis move the drawer.
        if (!_drawerDragging && std::abs(along) <= std::abs(across))
            return false;
        if (!_drawerDragging) {
            _drawerDragging = true;
            c->updatePanStatus(true);
        }
        _lastDragPos = pos;
        c->panBy(along);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (_drawerDragging) {
            _drawerDragging = false;
            // Same order as when the divider is released: pan off, end position, then layout.
            c->updatePanStatus(false);
            c->calcPanEndPosition(_config);
            relayout();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace ui_kit
