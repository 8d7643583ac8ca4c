#include "app/widgets/desktop/desktop_segmented_nav_item.h"

#include "app/theme/follow_tokens.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tavrio {

using S = DesktopSegmentedNavStyle;

DesktopSegmentedNavItem::DesktopSegmentedNavItem(Options options, const DesktopSegmentedNavStyle &style,
                                                 QWidget *parent)
    : DesktopPressable(options.label, parent), _options(std::move(options)), _style(style)
{
    // Checkable for assistive tools only: the page decides what is selected.
    setCheckable(true);
    setChecked(_options.selected);
    setFixedHeight(S::kItemHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _box = targetBox();
    _fade = new QVariantAnimation(this);
    _fade->setDuration(S::kAnimationMs);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _box = value.value<QColor>();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_options.onTap)
            _options.onTap();
    });
    followTokens(this, _style, [this] {
        _fade->stop();
        _box = targetBox();
    });
}

QColor DesktopSegmentedNavItem::targetBox() const
{
    if (_options.selected)
        return _style.selectedItemFill;
    QColor clear = _style.selectedItemFill;
    clear.setAlpha(0);
    return clear;
}

void DesktopSegmentedNavItem::setSelected(bool selected)
{
    if (selected == _options.selected)
        return;
    _options.selected = selected;
    setChecked(selected);
    _fade->stop();
    _fade->setStartValue(_box);
    _fade->setEndValue(targetBox());
    _fade->start();
    update();
}

QColor DesktopSegmentedNavItem::foregroundColor() const
{
    if (!_options.selected)
        return _style.foreground;
    return _options.color.value_or(_style.selectedForeground);
}

QSize DesktopSegmentedNavItem::sizeHint() const
{
    QFont label = _style.labelFont;
    label.setWeight(QFont::Bold);
    const int icon = _options.icon.isEmpty() ? 0 : S::kIconSize + S::kIconGap;
    return {2 * S::kItemInset + icon + QFontMetrics(label).horizontalAdvance(text()) + 1, S::kItemHeight};
}

QSize DesktopSegmentedNavItem::minimumSizeHint() const
{
    return {2 * S::kItemInset + (_options.icon.isEmpty() ? 0 : S::kIconSize), S::kItemHeight};
}

void DesktopSegmentedNavItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, S::kItemRadius, S::kItemRadius);
    p.fillPath(shape, _box);
    if (hasKeyboardFocus())
        p.strokePath(shape, QPen(_style.focusRing, 1.5));

    // A centred row of icon and label; the label gives way first.
    QFont label = _style.labelFont;
    label.setWeight(_options.selected ? QFont::Bold : QFont::Medium);
    const QFontMetricsF metrics(label);
    const double room = width() - 2.0 * S::kItemInset;
    const double iconWidth = _options.icon.isEmpty() ? 0 : S::kIconSize + S::kIconGap;
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, room - iconWidth));
    const double labelWidth = metrics.horizontalAdvance(shown);
    double x = S::kItemInset + std::max(0.0, (room - iconWidth - labelWidth) / 2);
    const QColor colour = foregroundColor();
    if (!_options.icon.isEmpty()) {
        desktop_kit::drawGlyph(p, QRectF(x, (height() - S::kIconSize) / 2.0, S::kIconSize, S::kIconSize), _options.icon,
                               S::kIconSize, colour);
        x += iconWidth;
    }
    p.setFont(label);
    p.setPen(colour);
    p.drawText(QRectF(x, 0, labelWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace tavrio
