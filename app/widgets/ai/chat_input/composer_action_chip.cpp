/*
 * Sizes, draws and animates a clickable chip made of an icon, an optional label and an optional
 * count pill. The stored fields drive the size, the painting and the accessible name, and setBadge
 * changes them and refreshes all three. sizeHint and paintEvent add up the same paddings, gaps and
 * text widths, so a change in one needs its match in the other. Hovering runs one animation
 * forward or backward, and painting reads its current value to pick the fill.
 */
#include "app/widgets/ai/chat_input/composer_action_chip.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

constexpr int kPadding = 8;
constexpr int kIcon = 14;
constexpr int kGap = 4;
constexpr int kHeight = 26;
constexpr int kMinWidthIconOnly = 30;

QFont labelFont()
{
    return DesktopLayoutTokens::current().font(12, QFont::Bold);
}

QFont badgeFont()
{
    return DesktopLayoutTokens::current().font(11, QFont::ExtraBold);
}

// Moves each channel, alpha included, the share t of the way: 0 gives a, 1 gives b.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace

ComposerActionChip::ComposerActionChip(Fields fields, QWidget *parent)
    : QAbstractButton(parent), _fields(std::move(fields))
{
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click leaves the keyboard in the message being typed.
    setFocusPolicy(Qt::TabFocus);
    // paintEvent draws from _fields, not from this text. Without a label the tooltip stands in, so
    // the button still carries a text.
    setText(hasLabel() ? *_fields.label : _fields.tooltip);
    updateAccessibleName();
    if (!_fields.tooltip.isEmpty()) {
        setToolTip(_fields.tooltip);
        setAccessibleDescription(_fields.tooltip);
    }
    _hover.setDuration(200);
    _hover.setStartValue(0.0);
    _hover.setEndValue(1.0);
    connect(&_hover, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // clicked also fires on keyboard activation, so onTap runs for keys and mouse alike.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_fields.onTap)
            _fields.onTap();
    });
}

void ComposerActionChip::setBadge(const QString &badge, bool highlighted)
{
    _fields.badge = badge.isEmpty() ? std::nullopt : std::optional<QString>(badge);
    _fields.badgeHighlighted = highlighted;
    updateAccessibleName();
    // The badge is part of sizeHint, so the layout must ask again or the chip would keep its old
    // width.
    updateGeometry();
    update();
}

void ComposerActionChip::updateAccessibleName()
{
    // What the chip shows: its label, or its tooltip without one, then the count.
    const QString name = hasLabel() ? *_fields.label : _fields.tooltip;
    setAccessibleName(hasBadge() ? name + QLatin1Char(' ') + *_fields.badge : name);
}

int ComposerActionChip::badgeWidth() const
{
    if (!hasBadge())
        return 0;
    // Four pixels on each side of the text, but at least the pill's height of 16: a digit 7 wide
    // gives 15, raised to 16, which draws as a circle.
    return std::max(16, QFontMetrics(badgeFont()).horizontalAdvance(*_fields.badge) + 8);
}

QSize ComposerActionChip::sizeHint() const
{
    int width = kPadding + kIcon;
    if (hasLabel())
        width += kGap + QFontMetrics(labelFont()).horizontalAdvance(*_fields.label);
    if (hasBadge())
        width += kGap + badgeWidth();
    width += kPadding;
    if (!hasLabel())
        width = std::max(width, kMinWidthIconOnly);
    return {width, kHeight};
}

void ComposerActionChip::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the 1 px outline on whole pixels inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    const double hover = _hover.currentValue().toDouble();
    p.fillPath(path, mix(tokens.neutralSurfaceRaisedColor(), tokens.neutralSurfaceHoverColor(), hover));
    if (isDown())
        p.fillPath(path, tokens.primarySoft(0.08));
    p.setPen(QPen(hasFocus() ? tokens.primaryColor() : tokens.neutralLineColor(), 1));
    p.drawPath(path);

    const QSize hint = sizeHint();
    // Centres the content without its paddings. With a hint of 60 the content is 44 wide, so a
    // chip stretched to 100 starts it at 28, and one 60 wide at 8.
    int x = (width() - (hint.width() - 2 * kPadding)) / 2;
    if (!hasLabel() && !hasBadge())
        x = (width() - kIcon) / 2;
    const QColor muted = tokens.neutralMutedColor();
    p.setPen(muted);
    p.setFont(materialIconFont(kIcon));
    p.drawText(QRect(x, 0, kIcon, height()), Qt::AlignCenter, materialGlyph(_fields.icon));
    x += kIcon;
    if (hasLabel()) {
        x += kGap;
        p.setFont(labelFont());
        const int w = QFontMetrics(labelFont()).horizontalAdvance(*_fields.label);
        p.drawText(QRect(x, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, *_fields.label);
        x += w;
    }
    if (hasBadge()) {
        x += kGap;
        const QRectF pill(x, (height() - 16) / 2.0, badgeWidth(), 16);
        QPainterPath pillPath;
        pillPath.addRoundedRect(pill, 8, 8);
        p.fillPath(pillPath, _fields.badgeHighlighted ? tokens.primarySoft(0.16) : tokens.neutralSurfaceSoftColor());
        p.setPen(_fields.badgeHighlighted ? tokens.primaryStrongColor() : muted);
        p.setFont(badgeFont());
        p.drawText(pill, Qt::AlignCenter, *_fields.badge);
    }
}

void ComposerActionChip::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // While the animation still runs, start does nothing and only the direction flips, so a quick
    // pass of the mouse fades back from the current shade without a jump.
    _hover.setDirection(QAbstractAnimation::Forward);
    _hover.start();
}

void ComposerActionChip::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    _hover.setDirection(QAbstractAnimation::Backward);
    _hover.start();
}

} // namespace tavrio
