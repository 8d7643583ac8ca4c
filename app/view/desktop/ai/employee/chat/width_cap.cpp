/*
 * Gives a single child a capped share of the width and pins it to one edge. childWidth() decides
 * that width for both the height query and the resize, so the measured height fits the geometry
 * set later.
 */
#include "app/view/desktop/ai/employee/chat/width_cap.h"

#include <QEvent>

namespace tavrio {

WidthCap::WidthCap(QWidget *child, double fraction, int maxWidth, bool alignRight, QWidget *parent)
    : QWidget(parent), _child(child), _fraction(fraction), _maxWidth(maxWidth), _alignRight(alignRight)
{
    _child->setParent(this);
    _child->show();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// With fraction 0.5 and a maximum of 400, a width of 500 gives 250 and 1000 gives 400. A fixed
// child wanting 120 gets 120.
int WidthCap::childWidth(int width) const
{
    int w = std::min(int(width * _fraction), _maxWidth);
    const int wanted = _child->sizeHint().width();
    // A child that wraps its text gets all the room; a fixed one only what it wants.
    if (!_child->hasHeightForWidth() && wanted > 0)
        w = std::min(w, wanted);
    return std::max(0, w);
}

int WidthCap::heightForWidth(int width) const
{
    const int w = childWidth(width);
    return _child->hasHeightForWidth() ? _child->heightForWidth(w) : _child->sizeHint().height();
}

QSize WidthCap::sizeHint() const
{
    const QSize hint = _child->sizeHint();
    return {std::min(hint.width(), _maxWidth), heightForWidth(std::min(hint.width(), _maxWidth) * 2)};
}

void WidthCap::resizeEvent(QResizeEvent *)
{
    const int w = childWidth(width());
    _child->setGeometry(_alignRight ? width() - w : 0, 0, w, height());
}

bool WidthCap::event(QEvent *event)
{
    // The child's hint may have changed, so the parent layout must ask again.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}

} // namespace tavrio
