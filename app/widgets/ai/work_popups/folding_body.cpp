/*
 * Animates a widget's fixed height between 0 and its column's size hint, then lets settle() put
 * the resting state in place.
 */
#include "app/widgets/ai/work_popups/folding_body.h"

#include <QVBoxLayout>

namespace tavrio {

FoldingBody::FoldingBody(bool open, QWidget *parent) : QWidget(parent), _column(new QVBoxLayout(this)), _open(open)
{
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _resize.setDuration(kDurationMs);
    _resize.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&_resize, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setFixedHeight(v.toInt()); });
    connect(&_resize, &QVariantAnimation::finished, this, [this] { settle(); });
    settle();
}

void FoldingBody::setOpen(bool open)
{
    if (open == _open)
        return;
    _open = open;
    // Read before stop(), which ends isAnimating(). A body closed again while 120 pixels high on
    // its way to 200 shrinks from 120, without a jump.
    const int from = isAnimating() ? height() : (open ? 0 : height());
    const int to = open ? _column->sizeHint().height() : 0;
    _resize.stop();
    if (!window()->isVisible()) {
        settle(); // nothing to watch
        return;
    }
    setVisible(true);
    setFixedHeight(from);
    _resize.setStartValue(from);
    _resize.setEndValue(to);
    _resize.start();
}

void FoldingBody::settle()
{
    if (_open) {
        // Lifts the fixed height left by the animation, so that an open body can follow later
        // changes of its content.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setVisible(true);
    } else {
        setFixedHeight(0);
        setVisible(false);
    }
}

} // namespace tavrio
