/*
 * Paints a two-line choice button by hand and sizes it to match. A click does not change the
 * checked state, because nextCheckState is empty; the dialog sets it on the whole row of chips,
 * which keeps one of them selected. sizeHint and paintEvent must use the same fonts and paddings,
 * or the text no longer fits the box.
 */
#include "app/view/desktop/ai/employee/employee_tab/permission/permission_mode_chip.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kPadX = 12;
constexpr int kPadY = 7;
constexpr int kGap = 2;
constexpr int kMaxWidth = 128;
} // namespace

PermissionModeChip::PermissionModeChip(QString label, QString description, QWidget *parent)
    : QAbstractButton(parent), _description(std::move(description))
{
    setText(label);
    setAccessibleName(label);
    setAccessibleDescription(_description);
    setToolTip(_description);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize PermissionModeChip::sizeHint() const
{
    const auto &t = DesktopLayoutTokens::current();
    const QFontMetrics label(t.font(13, QFont::DemiBold));
    const QFontMetrics note(t.font(10));
    // The wider line decides: a 110 pixel description plus 24 of padding makes 134, which is
    // capped at 128 and leaves 104 for text.
    const int width = std::max(label.horizontalAdvance(text()), note.horizontalAdvance(_description));
    // Three share a 440 wide dialog; longer descriptions are cut.
    return {std::min(width + 2 * kPadX, kMaxWidth), label.height() + kGap + note.height() + 2 * kPadY};
}

void PermissionModeChip::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel centres the 1 pixel outline on whole pixels and keeps it inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool on = isChecked();
    QColor fill = on ? t.primarySoft(0.14) : t.neutralSurfaceColor();
    if (!on && (underMouse() || isDown()))
        fill = t.neutralSurfaceHoverColor();
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    p.fillPath(path, fill);
    // Selection takes precedence over focus, so the focus colour shows on unselected chips.
    p.setPen(QPen(on ? t.primaryColor() : (hasFocus() ? t.primaryStrongColor() : t.line(0.14)), 1));
    p.drawPath(path);
    const QFont labelFont = t.font(13, QFont::DemiBold);
    const QFont noteFont = t.font(10);
    const int labelHeight = QFontMetrics(labelFont).height();
    p.setFont(labelFont);
    p.setPen(on ? t.primaryStrongColor() : t.neutralTextColor());
    const int inner = width() - 2 * kPadX;
    p.drawText(QRect(kPadX, kPadY, inner, labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(labelFont).elidedText(text(), Qt::ElideRight, inner));
    p.setFont(noteFont);
    p.setPen(t.neutralMutedColor());
    p.drawText(QRect(kPadX, kPadY + labelHeight + kGap, inner, QFontMetrics(noteFont).height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(noteFont).elidedText(_description, Qt::ElideRight, inner));
}

} // namespace tavrio
