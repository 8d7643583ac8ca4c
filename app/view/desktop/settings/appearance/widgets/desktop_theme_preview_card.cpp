#include "app/view/desktop/settings/appearance/widgets/desktop_theme_preview_card.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QFontMetrics>
#include <QPainter>

#include <QPainterPath>
#include <algorithm>

namespace tavrio {

using namespace settings_paint;

namespace {

void paletteDots(QPainter &p, QPointF at, const DesktopThemePalette &palette)
{
    const ArgbColor colours[] = {palette.bg, palette.surfaceSoft, palette.primary, palette.blue, palette.amber};
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(toQColor(palette.line), 1));
        p.setBrush(toQColor(colours[i]));
        p.drawEllipse(QRectF(at.x() + 8 * i + 0.5, at.y() + 1.5, 21, 21));
    }
}

void swatchStrip(QPainter &p, const QRectF &box, const QString &label, const DesktopThemePalette &palette)
{
    p.setFont(tokens().font(10, QFont::DemiBold));
    p.setPen(tokens().mutedColor());
    p.drawText(QRectF(box.left(), box.top(), box.width(), 14), Qt::AlignLeft | Qt::AlignVCenter, label);
    const ArgbColor colours[] = {palette.bg, palette.surfaceSoft, palette.primary, palette.blue, palette.amber};
    const double chip = (box.width() - 8) / 5;
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(toQColor(palette.line), 1));
        p.setBrush(toQColor(colours[i]));
        p.drawRoundedRect(QRectF(box.left() + i * (chip + 2) + 0.5, box.top() + 17.5, chip - 1, 11), 3, 3);
    }
}

void miniWindow(QPainter &p, const QRectF &box, const DesktopThemePalette &palette)
{
    p.setPen(QPen(toQColor(palette.line), 1));
    p.setBrush(toQColor(palette.bg));
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    QPainterPath side;
    side.addRoundedRect(QRectF(box.left() + 1, box.top() + 1, 42, box.height() - 2), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(palette.surfaceSoft));
    p.drawPath(side);
    p.setBrush(toQColor(palette.primarySoft));
    p.drawRoundedRect(QRectF(box.left() + 1 + 12, box.center().y() - 9, 18, 18), 4, 4);
    const QRectF inner = box.adjusted(42 + 8, 8, -8, -8);
    QColor text = toQColor(palette.text);
    text.setAlphaF(0.82f);
    p.setBrush(text);
    p.drawRoundedRect(QRectF(inner.left(), inner.top(), std::min(72.0, inner.width()), 8), 4, 4);
    const double buttonW = 38;
    p.setPen(QPen(toQColor(palette.line), 1));
    p.setBrush(toQColor(palette.surfaceRaised));
    p.drawRoundedRect(QRectF(inner.left(), inner.bottom() - 16, inner.width() - buttonW - 6, 16), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(palette.primary));
    p.drawRoundedRect(QRectF(inner.right() - buttonW, inner.bottom() - 16, buttonW, 16), 4, 4);
}

} // namespace

DesktopThemePreviewCard::DesktopThemePreviewCard(DesktopThemePreset preset, bool selected, bool compact,
                                                 QWidget *parent)
    : DesktopPressable(preset.title, parent), _preset(std::move(preset)), _selected(selected), _compact(compact)
{
    setAccessibleDescription(_preset.description);
    if (!compact) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
}

QSize DesktopThemePreviewCard::sizeHint() const
{
    return _compact ? QSize(compactWidth(), 48) : QSize(220, heightForWidth(220));
}

int DesktopThemePreviewCard::compactTextWidth(int cardWidth)
{
    return cardWidth - 2 * kCompactInset - kCompactTextLeft - 17 - 8;
}

int DesktopThemePreviewCard::compactWidth() const
{
    // Wide enough for the title and the description on their one line each.
    const auto &t = tokens();
    const int text = std::max(QFontMetrics(t.font(13, QFont::Bold)).horizontalAdvance(_preset.title),
                              QFontMetrics(t.font(11)).horizontalAdvance(_preset.description));
    return std::max(240, text + 1 - compactTextWidth(0));
}

int DesktopThemePreviewCard::heightForWidth(int width) const
{
    return _compact ? 48 : int(width / 1.34);
}

void DesktopThemePreviewCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &t = tokens();
    const DesktopThemePalette &palette = t.isDark() ? _preset.dark : _preset.light;
    const QColor primary = toQColor(palette.primary);
    const ControlState state = controlState();
    if (_selected)
        roundedBox(p, rect(), 8, alpha(primary, 0.1), alpha(primary, 0.52), 1.4);
    else
        roundedBox(p, rect(), 8, t.neutralSurfaceMixColor(0.94),
                   state.hovered || hasKeyboardFocus() ? alpha(primary, 0.4) : t.neutralLineColor(0.12), 1);
    const int inset = _compact ? kCompactInset : 12;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (_compact)
        paintCompact(p, box, palette);
    else
        paintFull(p, box, palette);
}

void DesktopThemePreviewCard::paintCompact(QPainter &p, const QRectF &box, const DesktopThemePalette &palette) const
{
    const auto &t = tokens();
    paletteDots(p, QPointF(box.left(), box.center().y() - 12), palette);
    const QRectF text(box.left() + kCompactTextLeft, box.top(), compactTextWidth(width()), box.height());
    const QFont title = t.font(13, QFont::Bold), description = t.font(11);
    p.setFont(title);
    p.setPen(t.neutralTextColor());
    p.drawText(QRectF(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignBottom,
               QFontMetrics(title).elidedText(_preset.title, Qt::ElideRight, int(text.width())));
    p.setFont(description);
    p.setPen(t.neutralMutedColor());
    p.drawText(QRectF(text.left(), text.center().y() + 1, text.width(), text.height() / 2),
               Qt::AlignLeft | Qt::AlignTop,
               QFontMetrics(description).elidedText(_preset.description, Qt::ElideRight, int(text.width())));
    const QRectF icon(box.right() - 17, box.center().y() - 8.5, 17, 17);
    desktop_kit::drawGlyph(p, icon, _selected ? QStringLiteral("check_circle") : QStringLiteral("expand_more"), 17,
                           _selected ? toQColor(palette.primaryStrong) : t.neutralMutedColor());
}

void DesktopThemePreviewCard::paintFull(QPainter &p, const QRectF &box, const DesktopThemePalette &palette) const
{
    const auto &t = tokens();
    const QFont title = t.font(13, QFont::ExtraBold), description = t.font(11);
    const double titleH = QFontMetrics(title).height();
    p.setFont(title);
    p.setPen(t.neutralTextColor());
    const double titleW = box.width() - (_selected ? 22 : 0);
    p.drawText(QRectF(box.left(), box.top(), titleW, titleH), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(title).elidedText(_preset.title, Qt::ElideRight, int(titleW)));
    if (_selected)
        desktop_kit::drawGlyph(p, QRectF(box.right() - 17, box.top(), 17, 17), QStringLiteral("check_circle"), 17,
                               toQColor(palette.primaryStrong));
    // At most two lines of description, the second cut with an ellipsis.
    p.setFont(description);
    p.setPen(t.neutralMutedColor());
    const QFontMetrics metrics(description);
    const double lineH = std::ceil(description.pixelSize() * 1.35);
    QString rest = _preset.description;
    double y = box.top() + titleH + 4;
    for (int line = 0; line < 2 && !rest.isEmpty(); ++line) {
        int fit = rest.size();
        while (fit > 0 && metrics.horizontalAdvance(rest.left(fit)) > box.width())
            --fit;
        const QString shown = line == 1 ? metrics.elidedText(rest, Qt::ElideRight, int(box.width())) : rest.left(fit);
        p.drawText(QRectF(box.left(), y, box.width(), lineH), Qt::AlignLeft | Qt::AlignVCenter, shown);
        rest = rest.mid(fit);
        y += lineH;
    }
    y = box.top() + titleH + 4 + 2 * lineH + 6;
    const double half = (box.width() - 8) / 2;
    swatchStrip(p, QRectF(box.left(), y, half, 30), QStringLiteral("浅色"), _preset.light);
    swatchStrip(p, QRectF(box.left() + half + 8, y, half, 30), QStringLiteral("深色"), _preset.dark);
    const double windowTop = std::max(y + 36, box.bottom() - 58);
    miniWindow(p, QRectF(box.left(), windowTop, box.width(), std::min(58.0, box.bottom() - windowTop)), palette);
}

} // namespace tavrio
