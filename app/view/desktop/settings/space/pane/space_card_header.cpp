/*
 * Paints the clickable head of a card in one pass, without child widgets. The glyphs and the badge
 * take their room first, from the edges inwards; the name and path get what remains and are elided
 * to it. sizeHint() measures with the same fonts as paintEvent(), so the two must change together.
 */
#include "app/view/desktop/settings/space/pane/space_card_header.h"

#include "app/view/desktop/settings/space/pane/space_settings_texts.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kGlyph = 22;
constexpr int kGap = 12;
constexpr int kChevron = 20;
} // namespace

SpaceCardHeader::SpaceCardHeader(const QString &name, const QString &path, bool current, QWidget *parent)
    : DesktopPressable(name, parent), _name(name), _path(path), _current(current)
{
    setCursor(Qt::PointingHandCursor);
    // The painted texts are not widgets of their own, so assistive tools learn the name and the
    // effect of a press from these two properties.
    setAccessibleName(name);
    setAccessibleDescription(space_settings_texts::kOpenDetail);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SpaceCardHeader::sizeHint() const
{
    const auto &t = DesktopLayoutTokens::current();
    const int nameHeight = QFontMetrics(t.font(15, QFont::Bold)).height();
    // With an 18 px name and a 15 px path line the height is 18 + 17 + 8 = 43; without a path the
    // glyph's 22 px win and give 30.
    const int pathHeight = _path.isEmpty() ? 0 : QFontMetrics(t.font(12)).height() + 2;
    return {320, std::max(kGlyph, nameHeight + pathHeight) + 8};
}

void SpaceCardHeader::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    if (state.hovered || hasKeyboardFocus()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(-4, 0, 4, 0), 6, 6);
        // Focus outranks hover, so the stronger tint stays while the pointer is over a focused
        // header.
        p.fillPath(shape, t.primarySoft(hasKeyboardFocus() ? 0.1 : 0.05));
    }
    const QColor accent = t.primaryColor();
    const int cy = height() / 2;
    desktop_kit::drawGlyph(p, QRectF(0, cy - kGlyph / 2.0, kGlyph, kGlyph), QStringLiteral("folder"), kGlyph,
                           _current ? accent : t.mutedColor());
    // The free right edge, moving left as things are placed: at width 320 the chevron starts at
    // 300 and the edge becomes 292; a 40 px badge then spans 252 to 292 and leaves 244.
    int right = width() - kChevron;
    desktop_kit::drawGlyph(p, QRectF(right, cy - kChevron / 2.0, kChevron, kChevron), QStringLiteral("chevron_right"),
                           kChevron, t.mutedColor());
    right -= 8;

    const QFont badgeFont = t.font(11, QFont::DemiBold);
    if (_current) {
        const QString badge = space_settings_texts::kCurrentBadge;
        const int w = QFontMetrics(badgeFont).horizontalAdvance(badge) + 14;
        const QRectF box(right - w, cy - 10, w, 20);
        QPainterPath shape;
        shape.addRoundedRect(box, 10, 10);
        p.fillPath(shape, t.primarySoft(0.16));
        p.setFont(badgeFont);
        p.setPen(accent);
        p.drawText(box, Qt::AlignCenter, badge);
        right = int(box.left()) - 8;
    }

    const int left = kGlyph + kGap;
    // Clamped, since in a narrow header the badge can push right below left, which would give a
    // negative width.
    const int textWidth = std::max(0, right - left);
    const QFont nameFont = t.font(15, QFont::Bold);
    const QFont pathFont = t.font(12);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int pathHeight = _path.isEmpty() ? 0 : QFontMetrics(pathFont).height() + 2;
    int y = (height() - nameHeight - pathHeight) / 2;
    p.setFont(nameFont);
    p.setPen(_current ? accent : t.textColor());
    p.drawText(QRect(left, y, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(nameFont).elidedText(_name, Qt::ElideRight, textWidth));
    if (!_path.isEmpty()) {
        y += nameHeight + 2;
        p.setFont(pathFont);
        p.setPen(t.mutedColor());
        p.drawText(QRect(left, y, textWidth, pathHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(pathFont).elidedText(_path, Qt::ElideRight, textWidth));
    }
}

} // namespace tavrio
