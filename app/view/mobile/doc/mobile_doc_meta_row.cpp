/*
 * Lays out an optional author and a time on one line, and makes just the time part clickable.
 * authorWidth() fixes where the time starts, and timeRect() builds on it for painting, the focus
 * frame and hit testing alike, so what is drawn and what reacts stay aligned. Measuring and
 * painting share metaFont(); a different font in one of them would shift the text against its
 * rectangle.
 */
#include "app/view/mobile/doc/mobile_doc_meta_row.h"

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

MobileDocMetaRow::MobileDocMetaRow(const QString &author, const QString &time, QWidget *parent)
    : QAbstractButton(parent), _author(author), _time(time)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_author.isEmpty() ? _time : _author + QLatin1Char(' ') + _time);
}

// Gives the x where the time starts, gap included. In a row 200 wide, an author text of 150 gives
// min(168, 100) + 12 = 112; without an author it is 0.
int MobileDocMetaRow::authorWidth() const
{
    if (_author.isEmpty())
        return 0;
    const QFontMetrics m(metaFont());
    // The author gives way to the time on a narrow card.
    return qMin(kIcon + kGap + m.horizontalAdvance(_author), width() / 2) + kGroupGap;
}

QRect MobileDocMetaRow::timeRect() const
{
    const QFontMetrics m(metaFont());
    return QRect(authorWidth(), 0, kIcon + kGap + m.horizontalAdvance(_time) + 1, height());
}

// Asks for the author's full width rather than the capped one, so the hint does not depend on the
// current width().
QSize MobileDocMetaRow::sizeHint() const
{
    const QFontMetrics m(metaFont());
    int w = kIcon + kGap + m.horizontalAdvance(_time);
    if (!_author.isEmpty())
        w += kIcon + kGap + m.horizontalAdvance(_author) + kGroupGap;
    return {w, qMax(kIcon, m.height()) + 4};
}

// QAbstractButton would accept a press anywhere in its rectangle; this narrows it to the time.
bool MobileDocMetaRow::hitButton(const QPoint &pos) const
{
    return timeRect().contains(pos);
}

void MobileDocMetaRow::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    const QColor colour = k.onSurfaceVariant;
    const QFontMetrics m(metaFont());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto group = [&](int x, int maxWidth, const QString &icon, const QString &label) {
        MobileKitStyle::drawIcon(p, QRectF(x, (height() - kIcon) / 2.0, kIcon, kIcon), icon, kIcon - 1, colour);
        p.setFont(metaFont());
        p.setPen(colour);
        const int textX = x + kIcon + kGap;
        // Clamped at 0, so a very narrow row gets an empty label instead of a negative width.
        const int w = qMax(0, maxWidth - kIcon - kGap);
        p.drawText(QRect(textX, 0, w, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   m.elidedText(label, Qt::ElideRight, w));
    };
    // authorWidth() includes the gap, so it is taken off again: 112 - 12 leaves 100 for icon and
    // text.
    if (!_author.isEmpty())
        group(0, authorWidth() - kGroupGap, QStringLiteral("person"), _author);
    const QRect t = timeRect();
    if (hasFocus()) {
        p.setPen(QPen(MobileKitStyle::withOpacity(k.primary, 0.6), 1));
        p.drawRoundedRect(QRectF(t).adjusted(-2, 0.5, 1, -0.5), 4, 4);
    }
    group(t.x(), qMax(0, width() - t.x()), QStringLiteral("schedule"), _time);
}

} // namespace tavrio
