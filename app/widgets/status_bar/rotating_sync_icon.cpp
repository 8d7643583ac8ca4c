#include "app/widgets/status_bar/rotating_sync_icon.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tavrio {

RotatingSyncIcon::RotatingSyncIcon(QString glyph, QColor colour, QWidget *parent)
    : QWidget(parent), _glyph(std::move(glyph)), _colour(colour), _animation(new QVariantAnimation(this))
{
    setFixedSize(DesktopLayoutTokens::Control::glyph, DesktopLayoutTokens::Control::glyph);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(1000);
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    _animation->start();
}

bool RotatingSyncIcon::isSpinning() const
{
    return _animation->state() == QAbstractAnimation::Running;
}

void RotatingSyncIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    p.translate(c);
    // 6.28 rather than 2π, so each turn ends a hair short, as drawn before.
    p.rotate(_animation->currentValue().toDouble() * 6.28 * 180.0 / M_PI);
    p.translate(-c);
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(_colour);
    p.drawText(rect(), Qt::AlignCenter, _glyph);
}

} // namespace tavrio
