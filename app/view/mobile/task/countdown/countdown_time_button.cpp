/*
 * Shows a time in large digits that doubles as the button for editing the limit. The owner pushes
 * the complete state through set(), and sizeHint() and paintEvent() both work from the stored
 * copy. They must agree on the font, the pen's size and the gap, or the content no longer fits the
 * size asked for.
 */
#include "app/view/mobile/task/countdown/countdown_time_button.h"

#include "app/view/mobile/task/countdown/countdown_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

namespace {
constexpr int kPen = 22;
constexpr int kPenGap = 6;

QFont digitFont(int pixels)
{
    QFont font = MobileKitStyle::font(pixels, QFont::Bold);
    font.setStyleHint(QFont::Monospace);
    return font;
}
} // namespace

CountdownTimeButton::CountdownTimeButton(QWidget *parent) : DesktopPressable(QString(), parent)
{
    setAccessibleName(countdown_texts::kDialogTitle);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CountdownTimeButton::set(const QString &time, bool editable, bool over, int digitPixels)
{
    // Worked out before the members are overwritten. It compares the length of the time, not its
    // digits: going from 24:59 to 24:58 only repaints, while a longer text asks for a new layout.
    // This relies on digits of about equal width.
    const bool resized = time.size() != _time.size() || editable != _editable || digitPixels != _digits;
    _time = time;
    _editable = editable;
    _over = over;
    _digits = digitPixels;
    // A disabled button sends no clicks, and the focus policy takes it out of the tab order for as
    // long as the limit is locked.
    setEnabled(editable);
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(editable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleDescription(time);
    if (resized)
        updateGeometry();
    update();
}

QSize CountdownTimeButton::sizeHint() const
{
    const QFontMetrics m(digitFont(_digits));
    const int pen = _editable ? kPenGap + kPen : 0;
    return {m.horizontalAdvance(_time) + pen + 8, m.height() + 4};
}

void CountdownTimeButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = _over ? k.error : k.onSurface;
    const QFontMetrics m(digitFont(_digits));
    const int textWidth = m.horizontalAdvance(_time);
    const int total = textWidth + (_editable ? kPenGap + kPen : 0);
    // Centres digits and pen as one group. In a width of 200, digits 120 wide plus 28 for gap and
    // pen make 148, so the text starts at 26 and the pen at 152.
    const int x = (width() - total) / 2;
    p.setFont(digitFont(_digits));
    p.setPen(colour);
    p.drawText(QRect(x, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, _time);
    if (_editable)
        MobileKitStyle::drawIcon(p, QRectF(x + textWidth + kPenGap, (height() - kPen) / 2.0, kPen, kPen),
                                 QStringLiteral("edit"), kPen, MobileKitStyle::withOpacity(colour, 0.7));
    if (hasKeyboardFocus()) {
        p.setPen(QPen(k.primary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

} // namespace tavrio
