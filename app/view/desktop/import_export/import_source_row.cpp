#include "app/view/desktop/import_export/import_source_row.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

ImportSourceRow::ImportSourceRow(Options options, QWidget *parent)
    : DesktopPressable(options.title, parent), _options(std::move(options))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(64);
    setAccessibleDescription(_options.subtitle);
}

void ImportSourceRow::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    const ControlState state = controlState();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool on = isChecked();
    QColor fill = on ? tokens.primarySoft(0.10) : tokens.neutralSurfaceColor();
    if (!on && state.hovered)
        fill = tokens.neutralSurfaceHoverColor();
    p.setBrush(fill);
    p.setPen(QPen(on ? tokens.primaryColor() : (hasKeyboardFocus() ? tokens.primaryColor() : tokens.neutralLineColor(0.10)),
                  on || hasKeyboardFocus() ? 1.5 : 1));
    p.drawRoundedRect(box, DesktopLayoutTokens::Radius::xl, DesktopLayoutTokens::Radius::xl);

    // Check box.
    const QRectF check(16, height() / 2.0 - 9, 18, 18);
    p.setPen(QPen(on ? tokens.primaryColor() : tokens.neutralMutedColor(), 1.5));
    p.setBrush(on ? tokens.primaryColor() : Qt::transparent);
    p.drawRoundedRect(check, 4, 4);
    if (on)
        desktop_kit::drawGlyph(p, check, QStringLiteral("check"), 16, tokens.onPrimaryColor());

    // The kind's icon on its tint.
    const QRectF icon(48, height() / 2.0 - 18, 36, 36);
    QColor tint = _options.kindColor;
    tint.setAlphaF(0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(icon, 8, 8);
    desktop_kit::drawGlyph(p, icon, _options.glyph, 20, _options.kindColor);

    const double textLeft = 98;
    const double textWidth = width() - textLeft - 16 - _options.trailingWidth;
    const QFont titleFont = tokens.font(14, QFont::DemiBold);
    const QFont subtitleFont = tokens.font(12);
    p.setFont(titleFont);
    p.setPen(on ? tokens.primaryStrongColor() : tokens.neutralTextColor());
    p.drawText(QRectF(textLeft, height() / 2.0 - 20, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(titleFont).elidedText(_options.title, Qt::ElideRight, int(textWidth)));
    p.setFont(subtitleFont);
    p.setPen(tokens.neutralMutedColor());
    p.drawText(QRectF(textLeft, height() / 2.0 + 1, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(subtitleFont).elidedText(_options.subtitle, Qt::ElideRight, int(textWidth)));
}

} // namespace tavrio
