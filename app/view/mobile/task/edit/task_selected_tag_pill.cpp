/*
 * Draws a selected tag as a rounded pill and reports a tap on any part of it through the callback
 * given at construction. The tag's name is the button's own text, so measuring, painting and tag()
 * all read the same string. The pill does not remove itself; that is left to the callback.
 */
#include "app/view/mobile/task/edit/task_selected_tag_pill.h"

#include "app/view/mobile/task/edit/task_edit_palette.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

constexpr int kPillHeight = 30;
constexpr int kPillPadding = 12;
constexpr int kCloseMark = 8;
constexpr int kCloseGap = 8;

} // namespace

TaskSelectedTagPill::TaskSelectedTagPill(const QString &tag, std::function<TaskEditPalette()> palette,
                                         std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent), _palette(std::move(palette))
{
    setText(tag);
    setFont(MobileKitStyle::font(13, QFont::Medium));
    setAccessibleName(QStringLiteral("移除标签 ") + tag);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The callback lives in the connection and goes with the button; an empty one makes the tap do
    // nothing.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

QSize TaskSelectedTagPill::sizeHint() const
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    // The order is padding, text, gap, cross, padding: a name 40 wide gives 12 + 40 + 8 + 8 + 12 =
    // 80.
    return {kPillPadding + textWidth + kCloseGap + kCloseMark + kPillPadding, kPillHeight};
}

void TaskSelectedTagPill::paintEvent(QPaintEvent *)
{
    // Asked for again at each paint, so new colours show with the next repaint without building
    // the pill anew.
    const TaskEditPalette colours = _palette ? _palette() : TaskEditPalette::of();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-wide outline on pixel centres and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    QColor fill = colours.accent;
    fill.setAlphaF(isDown() ? 0.20f : 0.10f);
    QColor outline = colours.accent;
    outline.setAlphaF(hasFocus() ? 0.60f : 0.28f);
    p.fillPath(shape, fill);
    p.setPen(QPen(outline, 1));
    p.drawPath(shape);
    p.setPen(colours.accent);
    p.setFont(font());
    // Takes the same paddings, gap and cross off the width that sizeHint adds, so at the hinted
    // width the name fits exactly. Change both together.
    const QRectF label(kPillPadding, 0, width() - 2 * kPillPadding - kCloseGap - kCloseMark, height());
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, text());
    // The close mark: a small cross.
    const double x = width() - kPillPadding - kCloseMark;
    const double y = (height() - kCloseMark) / 2.0;
    p.setPen(QPen(colours.accent, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x, y), QPointF(x + kCloseMark, y + kCloseMark));
    p.drawLine(QPointF(x + kCloseMark, y), QPointF(x, y + kCloseMark));
}

} // namespace tavrio
