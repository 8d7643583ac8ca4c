#include "app/view/desktop/task/list/task_tag_filter_chip.h"

#include <QPainter>

namespace tavrio {

namespace {

constexpr QRgb kOutline = 0xFF16897A;
constexpr QRgb kLightFill = 0xFFEEF3F7;

QFont chipFont()
{
    return DesktopLayoutTokens::current().font(11, QFont::Medium);
}

} // namespace

TaskTagFilterChip::TaskTagFilterChip(const QString &tag, bool selected, QWidget *parent)
    : DesktopPressable(tag, parent), _selected(selected)
{
    setCheckable(false);
    setFixedSize(sizeHint());
}

QSize TaskTagFilterChip::sizeHint() const
{
    return {QFontMetrics(chipFont()).horizontalAdvance(text()) + 20, 24};
}

void TaskTagFilterChip::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor outline = _selected ? QColor::fromRgba(kOutline) : t.line(0.08);
    if (_selected)
        outline.setAlphaF(0.5);
    if (hasKeyboardFocus())
        outline = t.primaryColor();
    const QColor fill = _selected    ? t.primarySoft(0.12)
                        : t.isDark() ? t.neutralSurfaceSoftColor()
                                     : QColor::fromRgba(kLightFill);
    p.setPen(QPen(outline, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.setPen(_selected ? t.primaryStrongColor() : t.neutralTextColor());
    p.setFont(chipFont());
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
