#include "app/view/desktop/settings/sidebar/settings_category_row.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVariantAnimation>

namespace tavrio {

using namespace settings_paint;

SettingsCategoryRow::SettingsCategoryRow(const QString &category, const QString &icon, QWidget *parent)
    : DesktopPressable(category, parent), _category(category), _icon(icon)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _animation = new QVariantAnimation(this);
    _animation->setDuration(kIndicatorMs);
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _indicator = value.toDouble();
        update();
    });
}

QSize SettingsCategoryRow::sizeHint() const
{
    return {160, kHeight};
}

void SettingsCategoryRow::setSelected(bool selected)
{
    if (selected == _selected)
        return;
    _selected = selected;
    _animation->stop();
    _animation->setStartValue(_indicator);
    _animation->setEndValue(selected ? 1.0 : 0.0);
    _animation->start();
    update();
}

void SettingsCategoryRow::setDot(bool dot)
{
    if (dot == _dot)
        return;
    _dot = dot;
    update();
}

void SettingsCategoryRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &t = tokens();
    const ControlState state = controlState();
    const QRectF box = QRectF(rect()).adjusted(0, 1, 0, -1);
    QColor fill = Qt::transparent;
    if (_selected)
        fill = t.primarySoft(0.12);
    else if (state.pressed)
        fill = t.neutralSurfacePressedColor();
    else if (state.hovered)
        fill = t.neutralSurfaceHoverColor();
    roundedBox(p, box, DesktopLayoutTokens::Radius::md, fill,
               hasKeyboardFocus() ? alpha(t.primaryColor(), 0.6) : QColor(Qt::transparent));
    if (_indicator > 0) {
        const double h = (box.height() - 14) * _indicator;
        p.setPen(Qt::NoPen);
        p.setBrush(t.primaryColor());
        p.drawRoundedRect(QRectF(box.left() + 3, box.center().y() - h / 2, 3, h), 1.5, 1.5);
    }
    const QColor colour = _selected ? t.primaryStrongColor() : t.neutralTextColor();
    const QRectF iconBox(box.left() + 14, box.center().y() - 9, 18, 18);
    desktop_kit::drawGlyph(p, iconBox, _icon, 18, _selected ? t.primaryStrongColor() : t.neutralMutedColor());
    const QFont font = t.font(13, _selected ? QFont::DemiBold : QFont::Normal);
    p.setFont(font);
    p.setPen(colour);
    const int dotRoom = _dot ? 14 : 0;
    const QRectF textBox(iconBox.right() + 10, box.top(), box.right() - iconBox.right() - 10 - 10 - dotRoom,
                         box.height());
    const QFontMetrics metrics(font);
    const QString shown = metrics.elidedText(_category, Qt::ElideRight, int(textBox.width()));
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
    if (_dot) {
        const double x = textBox.left() + metrics.horizontalAdvance(shown) + 8;
        p.setPen(Qt::NoPen);
        p.setBrush(t.roseColor());
        p.drawEllipse(QPointF(x, box.center().y()), 3.5, 3.5);
    }
}

} // namespace tavrio
