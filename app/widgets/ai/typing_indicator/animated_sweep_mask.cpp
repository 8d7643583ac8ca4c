/*
 * Recolours a child widget by drawing it into a transparent image and replacing its colours with a
 * moving gradient. The mask lays the child out without margins and carries the graphics effect;
 * its animation, running from show to hide, hands the effect a new progress and asks for a redraw.
 * In the picture-keeping mode a frame reuses the last rendering of the child. That rests on one
 * stale flag, which the event filter, the change slot and the setters raise and the next rendering
 * clears.
 */
#include "app/widgets/ai/typing_indicator/animated_sweep_mask.h"

#include "app/widgets/ai/typing_indicator/animated_status_text.h"
#include "app/widgets/ai/typing_indicator/effect_painted_part.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavrio {

namespace {

QColor blendOver(const QColor &top, const QColor &bottom, double alpha)
{
    // The opacity comes from bottom alone, so a translucent highlight doesn't thin the result.
    return QColor::fromRgbF(float(top.redF() * alpha + bottom.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + bottom.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + bottom.blueF() * (1 - alpha)), bottom.alphaF());
}

} // namespace

// Paints the source once, then the gradient over it through its alpha.
class SweepMaskEffect final : public QGraphicsEffect
{
public:
    using QGraphicsEffect::QGraphicsEffect;
    QColor base;
    QColor highlight;
    double progress = 0;
    // The source drawn last, kept while the child reports no change.
    bool keepPicture = false;
    // Starts true so that the first draw renders. Whatever alters the child's look must raise it,
    // or the old picture goes on being recoloured.
    bool pictureStale = true;
    int renders = 0;

protected:
    void draw(QPainter *painter) override
    {
        // The parent is the mask that created the effect, so the rendering takes in the mask with
        // its child.
        auto *widget = qobject_cast<QWidget *>(parent());
        if (!widget)
            return;
        // Only the part being painted: a long streamed reply under the sweep
        // is far taller than the viewport and repaints with every frame.
        const QRect part = effectPaintedPart(painter, widget);
        if (part.isEmpty())
            return;
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QImage image;
        if (keepPicture) {
            // A frame of the sweep alone recolours the kept picture: laying
            // out and drawing a long text costs far more than the copy.
            if (pictureStale || _pictureRatio != ratio || _pictureSize != widget->size()
                || !_picturePart.contains(part)) {
                // The new picture replaces the old one and isn't merged with it. With rows 0 to
                // 400 kept, painting rows 100 to 300 is served by a crop, while rows 100 to 500
                // need a fresh rendering.
                _picture = renderEffectPartImage(widget, part, ratio);
                _picturePart = part;
                _pictureRatio = ratio;
                _pictureSize = widget->size();
                pictureStale = false;
                ++renders;
            }
            if (_picturePart == part) {
                image = _picture;
                // The gradient is painted into image below, so it gets pixels of its own and the
                // kept picture stays as the child drew it.
                image.detach();
            } else {
                // The crop is in device pixels, relative to the kept part. With that part starting
                // at y 100, a part at y 140 of size 300x50 and a ratio of 2, it starts at y 80 and
                // measures 600x100.
                image = _picture.copy(
                    QRectF(QPointF(part.topLeft() - _picturePart.topLeft()) * ratio, QSizeF(part.size()) * ratio)
                        .toAlignedRect());
                image.setDevicePixelRatio(ratio);
            }
        } else {
            image = renderEffectPartImage(widget, part, ratio);
            ++renders;
        }
        {
            // The block ends this painter before the image is drawn to the target.
            QPainter p(&image);
            // SourceIn keeps the alpha already in the image and takes the colour from the fill, so
            // letters and icons keep their shape and empty pixels stay transparent.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            // Shifts to the widget's coordinates. The gradient spans the whole widget width, so
            // parts painted separately line up.
            p.translate(-part.topLeft());
            p.fillRect(part, AnimatedSweepMask::sweepGradient(progress, widget->width(), base, highlight));
        }
        painter->drawImage(part.topLeft(), image);
    }

private:
    QImage _picture;
    QRect _picturePart;
    qreal _pictureRatio = 0;
    QSize _pictureSize;
};

AnimatedSweepMask::AnimatedSweepMask(QWidget *child, QColor baseColor, QColor highlightColor, QWidget *parent)
    : QWidget(parent), _child(child), _effect(new SweepMaskEffect(this)), _animation(new QVariantAnimation(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Adding the child to the layout makes it a child of the mask, which then owns it.
    column->addWidget(child);
    _effect->base = std::move(baseColor);
    _effect->highlight = std::move(highlightColor);
    setGraphicsEffect(_effect);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(kPeriodMs);
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // Only the progress changes here, not the stale flag; that is what lets a sweep frame
        // reuse the kept picture.
        _effect->progress = value.toDouble();
        _effect->update();
    });
}

AnimatedSweepMask::~AnimatedSweepMask() = default;

void AnimatedSweepMask::setKeepsPicture(bool keep)
{
    if (_effect->keepPicture == keep)
        return;
    _effect->keepPicture = keep;
    // Changes to the child go unwatched while the mode is off, so a picture from an earlier period
    // can't be reused.
    _effect->pictureStale = true;
    if (keep)
        _child->installEventFilter(this);
    else
        _child->removeEventFilter(this);
}

void AnimatedSweepMask::childPictureChanged()
{
    // Only marks the picture; the rendering waits for the next draw, so several changes between
    // two frames cost one.
    _effect->pictureStale = true;
}

int AnimatedSweepMask::childRenders() const
{
    return _effect->renders;
}

bool AnimatedSweepMask::eventFilter(QObject *watched, QEvent *event)
{
    // Watches the child only in the picture-keeping mode and passes every event on. A plain
    // repaint of the child isn't among these cases, so new content has to arrive through
    // childPictureChanged.
    if (watched == _child) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::PaletteChange:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
        case QEvent::LayoutDirectionChange: _effect->pictureStale = true; break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AnimatedSweepMask::setColors(const QColor &baseColor, const QColor &highlightColor)
{
    _effect->pictureStale = true;
    _effect->base = baseColor;
    _effect->highlight = highlightColor;
    _effect->update();
}

bool AnimatedSweepMask::isSweeping() const
{
    return _animation->state() == QAbstractAnimation::Running;
}

QLinearGradient AnimatedSweepMask::sweepGradient(double progress, double width, const QColor &base,
                                                 const QColor &highlight)
{
    const double c = AnimatedStatusText::sweepCentre(progress);
    // At width 300 and progress 0.5 the centre is 0, so the gradient runs from x 42 to 258 and the
    // tint shows from about 102 to 198.
    auto toX = [width](double alignment) { return (alignment + 1) / 2 * width; };
    QLinearGradient gradient(QPointF(toX(c - 0.72), 0), QPointF(toX(c + 0.72), 0));
    gradient.setColorAt(0, base);
    gradient.setColorAt(0.28, base);
    gradient.setColorAt(0.5, blendOver(highlight, base, 0.82));
    gradient.setColorAt(0.72, base);
    gradient.setColorAt(1, base);
    return gradient;
}

void AnimatedSweepMask::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _animation->start();
}

void AnimatedSweepMask::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    _animation->stop();
}

} // namespace tavrio
