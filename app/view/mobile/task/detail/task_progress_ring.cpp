/*
 * Paints a progress ring in layers: a full track, the filled arc over it, then a disc holding the
 * number and its percent sign.
 */
#include "app/view/mobile/task/detail/task_progress_ring.h"

#include "app/view/mobile/task/detail/task_detail_tokens.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>

#include <algorithm>

namespace tavrio {

TaskProgressRing::TaskProgressRing(int percent, QWidget *parent)
    : QWidget(parent), _percent(std::clamp(percent, 0, 100))
{
    setFixedSize(76, 76);
    setAccessibleName(QString::number(_percent) + QStringLiteral("%"));
}

void TaskProgressRing::paintEvent(QPaintEvent *)
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the 7-wide pen falls outside the path, so an inset of 3.5 keeps the stroke within
    // the widget.
    const QRectF ring = QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5);
    p.setPen(QPen(t.surfaceSoft, 7));
    p.drawEllipse(ring);
    if (_percent > 0) {
        p.setPen(QPen(t.primary, 7, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree from three o'clock. This starts at the top, and
        // the minus sign runs it clockwise: 25 gives -1440, a quarter turn.
        p.drawArc(ring, 90 * 16, -int(360 * 16 * _percent / 100.0));
    }
    const QRectF disc(QPointF(width() / 2.0 - 29, height() / 2.0 - 29), QSizeF(58, 58));
    p.setPen(QPen(t.line, 1));
    p.setBrush(t.surface);
    p.drawEllipse(disc);
    p.setPen(t.text);
    p.setFont(MobileKitStyle::font(18, QFont::DemiBold));
    // The number's box ends 38 below the disc's top, exactly where the sign's box starts.
    p.drawText(disc.adjusted(0, 8, 0, -20), Qt::AlignHCenter | Qt::AlignBottom, QString::number(_percent));
    p.setPen(t.muted);
    p.setFont(MobileKitStyle::font(10));
    p.drawText(disc.adjusted(0, 38, 0, -6), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("%"));
}

} // namespace tavrio
