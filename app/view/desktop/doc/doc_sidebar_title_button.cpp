/*
 * Draws a title with a chevron right behind its text, over a rounded background that fades with
 * the pointer. Enter and leave events go through setHovering, which restarts one shared animation;
 * its steps write _hoverAmount and request a repaint, and paintEvent turns that amount into the
 * background's alpha. sizeHint and paintEvent use the same font and the same horizontal
 * allowances, so a change to one has to be made in the other.
 */
#include "app/view/desktop/doc/doc_sidebar_title_button.h"

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tavrio {

namespace {

constexpr int kTitleChevron = 16;
constexpr int kTitlePadX = 6;

QFont sidebarTitleFont()
{
    return DesktopLayoutTokens::current().font(16, QFont::Bold);
}

} // namespace

DocSidebarTitleButton::DocSidebarTitleButton(QWidget *parent)
    : DesktopPressable(QString(), parent), _animation(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setMaximumWidth(kMaxWidth);
    _animation->setDuration(120);
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _hoverAmount = v.toDouble();
        update();
    });
}

void DocSidebarTitleButton::setTitle(const QString &title)
{
    setText(title);
    updateGeometry();
    update();
}

QSize DocSidebarTitleButton::sizeHint() const
{
    // A title 100 px wide asks for 100 + 16 + 12 + 2 = 130 px. One of 300 px would need 330 and is
    // capped at 220, which leaves paintEvent 190 px and an elided title.
    const int w = QFontMetrics(sidebarTitleFont()).horizontalAdvance(text()) + kTitleChevron + 2 * kTitlePadX + 2;
    return {std::min(w, kMaxWidth), 26};
}

void DocSidebarTitleButton::setHovering(bool hovering)
{
    if (_hovering == hovering)
        return;
    _hovering = hovering;
    _animation->stop();
    // Starting from the amount reached so far, not from 0 or 1, keeps the background from jumping
    // when the pointer leaves halfway through a fade.
    _animation->setStartValue(_hoverAmount);
    _animation->setEndValue(hovering ? 1.0 : 0.0);
    _animation->start();
    emit hoveringChanged(hovering);
}

void DocSidebarTitleButton::enterEvent(QEnterEvent *event)
{
    DesktopPressable::enterEvent(event);
    setHovering(true);
}

void DocSidebarTitleButton::leaveEvent(QEvent *event)
{
    DesktopPressable::leaveEvent(event);
    setHovering(false);
}

void DocSidebarTitleButton::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Keyboard focus shows the full background at once, without the fade.
    const double amount = hasKeyboardFocus() ? 1.0 : _hoverAmount;
    if (amount > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(desktop_kit::withAlpha(tokens.neutralSurfaceSoftColor(), amount));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const QFont font = sidebarTitleFont();
    p.setFont(font);
    p.setPen(tokens.neutralTextColor());
    const int textWidth = std::max(0, width() - 2 * kTitlePadX - kTitleChevron - 2);
    const QString shown = QFontMetrics(font).elidedText(text(), Qt::ElideRight, textWidth);
    const int used = QFontMetrics(font).horizontalAdvance(shown);
    p.drawText(QRect(kTitlePadX, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    // The chevron is placed by the width of the elided text, so it stays 2 px behind a short title
    // even when the button is wider.
    desktop_kit::drawGlyph(p, QRectF(kTitlePadX + used + 2, (height() - kTitleChevron) / 2.0, kTitleChevron, kTitleChevron),
                           QStringLiteral("expand_more"), kTitleChevron, tokens.neutralFaintColor());
}

} // namespace tavrio
