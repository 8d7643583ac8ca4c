/*
 * Measures and paints one timeline entry by hand instead of using child labels. heightForWidth()
 * and paintEvent() share the same fonts, margins and textHeight(), and must change together, or
 * wrapped text would be cut off or leave a gap.
 */
#include "app/view/mobile/task/progress/progress_timeline_entry.h"

#include "app/view/mobile/task/progress/progress_palette.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kBadge = 30;
// The badge starts at kPad, so it ends at 36 and leaves a gap of 6 before the text at 42.
constexpr int kTextLeft = kBadge + 12;
constexpr int kPad = 6;

QFont titleFont()
{
    return MobileKitStyle::font(14, QFont::Bold);
}
QFont detailFont()
{
    return MobileKitStyle::font(12);
}
// The height of 10000 leaves wrapping limited by the width alone. The lower bound of 1 keeps the
// rectangle valid when an entry is narrower than its margins.
int textHeight(const QFont &font, const QString &text, int width)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, qMax(1, width), 10'000), Qt::TextWordWrap, text).height();
}
} // namespace

// The base class is initialised first, so it reads the title before the line is moved into the
// member; the body must use _line from then on.
ProgressTimelineEntry::ProgressTimelineEntry(ProgressRecordLine line, QWidget *parent)
    : DesktopPressable(line.title, parent), _line(std::move(line))
{
    setAccessibleDescription(_line.detail);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
}

// At a width of 300 the text gets 252. A title of 20 and a detail of 32 make 56 with the gap, so
// the entry is 68 high; short text can't push it below 42, the badge plus its padding.
int ProgressTimelineEntry::heightForWidth(int width) const
{
    const int textWidth = width - kTextLeft - kPad;
    const int text = textHeight(titleFont(), _line.title, textWidth) + 4
                     + textHeight(detailFont(), _line.detail, textWidth);
    return qMax(kBadge, text) + 2 * kPad;
}

QSize ProgressTimelineEntry::sizeHint() const
{
    return {300, heightForWidth(300)};
}

void ProgressTimelineEntry::paintEvent(QPaintEvent *)
{
    const ProgressPalette palette = ProgressPalette::of();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown() || hasKeyboardFocus()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        if (isDown())
            p.fillPath(shape, palette.subtleFill);
        if (hasKeyboardFocus()) {
            p.setPen(QPen(palette.accent, 1.5));
            p.drawPath(shape);
        }
    }
    const QRectF badge(kPad, kPad, kBadge, kBadge);
    p.setPen(QPen(palette.border, 1));
    p.setBrush(palette.subtleFill);
    p.drawEllipse(badge);
    MobileKitStyle::drawIcon(p, badge, _line.icon, 17, _line.danger ? palette.danger : palette.accent);
    const int textWidth = width() - kTextLeft - kPad;
    // The title is measured again because its wrapped height decides where the detail line starts.
    const int titleHeight = textHeight(titleFont(), _line.title, textWidth);
    p.setFont(titleFont());
    p.setPen(palette.text);
    p.drawText(QRect(kTextLeft, kPad, textWidth, titleHeight), Qt::TextWordWrap, _line.title);
    p.setFont(detailFont());
    p.setPen(palette.muted);
    p.drawText(QRect(kTextLeft, kPad + titleHeight + 4, textWidth, height()), Qt::TextWordWrap, _line.detail);
}

} // namespace tavrio
