/*
 * Draws a pill-shaped badge whose size follows its text and which cuts the text when space is
 * short. The size hints, shownText() and paintEvent() share the same font and paddings, so a
 * change to one must be carried into the others.
 */
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

EmployeeDetailBadge::EmployeeDetailBadge(QString text, EmployeeBadgeTone tone, bool dot, QWidget *parent)
    : QWidget(parent), _text(std::move(text)), _tone(tone), _dot(dot)
{
    setAccessibleName(_text);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The font comes from the tokens too, so a theme change can alter the size hint as well as the
    // colours.
    followTheme(this, [this] {
        updateGeometry();
        update();
    });
}

QFont EmployeeDetailBadge::textFont() const
{
    return DesktopLayoutTokens::current().font(11, QFont::ExtraBold);
}

// Where the text starts: 7 without a dot, 7 + 7 + 6 = 20 with one.
int EmployeeDetailBadge::leading() const
{
    return kSidePadding + (_dot ? kDot + kDotGap : 0);
}

QString EmployeeDetailBadge::shownText() const
{
    // Takes off what sizeHint() adds, so at the hinted width the text just fits. A dotted badge 60
    // wide leaves 60 - 20 - 7 - 2 = 31 pixels; the clamp keeps very narrow widths from going
    // negative.
    const int room = std::max(0, width() - leading() - kSidePadding - 2);
    return QFontMetrics(textFont()).elidedText(_text, Qt::ElideRight, room);
}

QSize EmployeeDetailBadge::sizeHint() const
{
    const QFontMetrics fm(textFont());
    return {leading() + fm.horizontalAdvance(_text) + kSidePadding + 2, std::max(kMinHeight, fm.height() + 4)};
}

// Leaves room for the ellipsis alone, so a layout may squeeze the badge down to that.
QSize EmployeeDetailBadge::minimumSizeHint() const
{
    const QFontMetrics fm(textFont());
    return {leading() + fm.horizontalAdvance(QStringLiteral("…")) + kSidePadding + 2, sizeHint().height()};
}

void EmployeeDetailBadge::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    const EmployeeBadgeColors colours = employeeBadgeColors(t, _tone);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(colours.border, 1));
    p.setBrush(colours.background);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    if (_dot) {
        const QPointF centre(kSidePadding + kDot / 2.0, height() / 2.0);
        QColor glow = t.primaryColor();
        glow.setAlphaF(0.28f);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        // The glow reaches 2 pixels past the dot and is drawn first, so the solid dot lies on top.
        p.drawEllipse(centre, kDot / 2.0 + 2, kDot / 2.0 + 2);
        p.setBrush(t.primaryColor());
        p.drawEllipse(centre, kDot / 2.0, kDot / 2.0);
    }
    p.setFont(textFont());
    p.setPen(colours.text);
    p.drawText(QRect(leading(), 0, width() - leading() - kSidePadding, height()), Qt::AlignVCenter | Qt::AlignLeft,
               shownText());
}

} // namespace tavrio
