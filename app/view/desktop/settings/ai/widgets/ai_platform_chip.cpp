#include "app/view/desktop/settings/ai/widgets/ai_platform_chip.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/ai/widgets/glyph.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kTile = 26;
constexpr int kPad = 10;
constexpr int kGap = 8;
constexpr int kCheck = 14;
} // namespace

AIPlatformChip::AIPlatformChip(AIPlatformPreset preset, bool selected, QWidget *parent)
    : QAbstractButton(parent), _preset(std::move(preset)), _selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCheckable(true);
    setChecked(selected);
    setText(_preset.name);
    setAccessibleName(_preset.name);
    if (!_preset.isCustom)
        setAccessibleDescription(_preset.description);
    setToolTip(_preset.isCustom ? _preset.name : _preset.name + QStringLiteral(" · ") + _preset.description);
}

QSize AIPlatformChip::sizeHint() const
{
    const auto &t = DesktopLayoutTokens::current();
    const QFontMetrics name(t.font(13, QFont::Medium));
    const QFontMetrics small(t.font(11));
    int text = name.horizontalAdvance(_preset.name) + (_selected ? kCheck + kGap / 2 : 0);
    if (!_preset.isCustom)
        text = std::max(text, small.horizontalAdvance(_preset.description));
    const int width = std::clamp(kPad + kTile + kGap + text + kPad, kMinWidth, kMaxWidth);
    return {width, _preset.isCustom ? 44 : 50};
}

void AIPlatformChip::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    const QColor brand = QColor::fromRgba(_preset.color);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    if (_selected) {
        QColor tint = brand;
        tint.setAlphaF(0.12);
        p.fillPath(shape, tint);
        p.strokePath(shape, QPen(brand, 1.3));
    } else {
        p.fillPath(shape, underMouse() ? t.neutralSurfaceHoverColor() : t.surfaceSoftColor());
        p.strokePath(shape, QPen(t.line(), 1));
    }
    if (hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(box.adjusted(2, 2, -2, -2), 6, 6);
        p.strokePath(ring, QPen(t.primarySoft(0.6), 1.2));
    }

    const QRectF tile(kPad, (height() - kTile) / 2.0, kTile, kTile);
    QColor tileFill = brand;
    tileFill.setAlphaF(0.16);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, 6, 6);
    p.fillPath(tilePath, tileFill);
    p.setFont(ai_glyph::font(16));
    p.setPen(brand);
    p.drawText(tile, Qt::AlignCenter, _preset.icon);

    const int x = kPad + kTile + kGap;
    const int right = width() - kPad - (_selected ? kCheck + kGap / 2 : 0);
    const QFont nameFont = t.font(13, QFont::Medium);
    const QFont smallFont = t.font(11);
    p.setPen(t.textColor());
    p.setFont(nameFont);
    if (_preset.isCustom) {
        p.drawText(QRect(x, 0, right - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(nameFont).elidedText(_preset.name, Qt::ElideRight, right - x));
    } else {
        const int mid = height() / 2;
        p.drawText(QRect(x, mid - 19, right - x, 18), Qt::AlignLeft | Qt::AlignBottom,
                   QFontMetrics(nameFont).elidedText(_preset.name, Qt::ElideRight, right - x));
        p.setFont(smallFont);
        p.setPen(t.mutedColor());
        p.drawText(QRect(x, mid + 1, width() - kPad - x, 16), Qt::AlignLeft | Qt::AlignTop,
                   QFontMetrics(smallFont).elidedText(_preset.description, Qt::ElideRight, width() - kPad - x));
    }
    if (_selected) {
        p.setFont(ai_glyph::font(kCheck));
        p.setPen(brand);
        p.drawText(QRect(width() - kPad - kCheck, _preset.isCustom ? (height() - kCheck) / 2 : 8, kCheck, kCheck),
                   Qt::AlignCenter, QStringLiteral("check_circle"));
    }
}

} // namespace tavrio
