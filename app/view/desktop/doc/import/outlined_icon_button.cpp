#include "app/view/desktop/doc/import/outlined_icon_button.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QPainter>

namespace doc_import {

using tavrio::DesktopLayoutTokens;

namespace {
constexpr int kIcon = 20;
constexpr int kGap = 8;
} // namespace

OutlinedIconButton::OutlinedIconButton(const QString &glyph, const QString &text, QWidget *parent)
    : QPushButton(text, parent), _glyph(glyph)
{
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFont(DesktopLayoutTokens::current().font(14, QFont::Medium));
}

QSize OutlinedIconButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + kIcon + kGap + 40, 40};
}

void OutlinedIconButton::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool active = isEnabled() && (underMouse() || hasFocus() || isDown());
    p.setPen(QPen(active ? tokens.primaryColor() : tokens.neutralLineColor(0.24), 1));
    p.setBrush(isDown() ? tokens.primarySoft(0.12) : (underMouse() ? tokens.primarySoft(0.06) : Qt::transparent));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), DesktopLayoutTokens::Radius::md,
                      DesktopLayoutTokens::Radius::md);
    const QColor colour = isEnabled() ? tokens.primaryColor() : tokens.neutralFaintColor();
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int left = (width() - kIcon - kGap - textWidth) / 2;
    QFont icons(QStringLiteral("Material Icons"));
    icons.setPixelSize(kIcon);
    p.setFont(icons);
    p.setPen(colour);
    p.drawText(QRect(left, 0, kIcon, height()), Qt::AlignCenter, _glyph);
    p.setFont(font());
    p.drawText(QRect(left + kIcon + kGap, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace doc_import
