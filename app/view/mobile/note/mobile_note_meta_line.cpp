/*
 * Lays out and paints one or two icon-and-text groups by hand, with sizeHint() and paintEvent()
 * sharing the same font and gaps so that the measured width fits what is drawn.
 */
#include "app/view/mobile/note/mobile_note_meta_line.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

namespace {
constexpr int kIcon = 14;
constexpr int kGap = 4;
constexpr int kGroupGap = 12;
QFont metaFont()
{
    return MobileKitStyle::font(12);
}
} // namespace

MobileNoteMetaLine::MobileNoteMetaLine(const QString &time, const QString &tagCount, QWidget *parent)
    : QWidget(parent), _time(time), _tags(tagCount)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text());
}

QString MobileNoteMetaLine::text() const
{
    return _tags.isEmpty() ? _time : _time + QLatin1Char(' ') + _tags;
}

QSize MobileNoteMetaLine::sizeHint() const
{
    const QFontMetrics m(metaFont());
    // Mirrors the steps of paintEvent(): a time 60 wide and tags 10 wide give 14 + 4 + 60 = 78,
    // plus 12 + 14 + 4 + 10 = 40, so 118.
    int width = kIcon + kGap + m.horizontalAdvance(_time);
    if (!_tags.isEmpty())
        width += kGroupGap + kIcon + kGap + m.horizontalAdvance(_tags);
    return {width, qMax(kIcon, m.height()) + 2};
}

void MobileNoteMetaLine::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    const QColor colour = k.onSurfaceVariant;
    const QFontMetrics m(metaFont());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(metaFont());
    p.setPen(colour);
    int x = 0;
    // Draws one group at x and moves x past it, so the order of calls is the order on screen. Font
    // and pen are set again so the label does not depend on what drawIcon leaves on the painter.
    const auto group = [&](const QString &icon, const QString &label) {
        MobileKitStyle::drawIcon(p, QRectF(x, (height() - kIcon) / 2.0, kIcon, kIcon), icon, kIcon - 1, colour);
        x += kIcon + kGap;
        p.setFont(metaFont());
        p.setPen(colour);
        const int w = m.horizontalAdvance(label);
        p.drawText(QRect(x, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
        x += w + kGroupGap;
    };
    group(QStringLiteral("schedule"), _time);
    if (!_tags.isEmpty())
        group(QStringLiteral("sell"), _tags);
}

} // namespace tavrio
