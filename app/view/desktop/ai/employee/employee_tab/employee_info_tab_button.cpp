#include "app/view/desktop/ai/employee/employee_tab/employee_info_tab_button.h"

#include "app/theme/theme_notifier.h"

#include <QPainter>

namespace tavrio {

EmployeeInfoTabButton::EmployeeInfoTabButton(const QString &label, QWidget *parent) : DesktopPressable(label, parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    followTheme(this, [this] { update(); });
}

QFont EmployeeInfoTabButton::labelFont(bool selected) const
{
    return DesktopLayoutTokens::current().font(13, selected ? QFont::Bold : QFont::Medium);
}

QSize EmployeeInfoTabButton::sizeHint() const
{
    return {QFontMetrics(labelFont(true)).horizontalAdvance(text()) + 24, kHeight};
}

void EmployeeInfoTabButton::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QFont font = labelFont(selected);
    p.setFont(font);
    p.setPen(selected ? t.primaryStrongColor() : t.neutralMutedColor());
    p.drawText(rect(), Qt::AlignCenter, text());
    if (selected) {
        const int w = QFontMetrics(font).horizontalAdvance(text());
        p.setPen(Qt::NoPen);
        p.setBrush(t.primaryStrongColor());
        p.drawRoundedRect(QRectF((width() - w) / 2.0, height() - kIndicator, w, kIndicator), 1, 1);
    }
    if (hasKeyboardFocus()) {
        p.setPen(QPen(t.primarySoft(0.5), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(2.5, 6.5, -2.5, -6.5), 6, 6);
    }
}

} // namespace tavrio
