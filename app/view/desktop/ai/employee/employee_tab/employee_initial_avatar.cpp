/*
 * Draws a filled circle in a soft primary tint with one bold letter centred on it; setName changes
 * the letter, and a theme change repaints it in the new colours.
 */
#include "app/view/desktop/ai/employee/employee_tab/employee_initial_avatar.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"

#include <QPainter>

namespace tavrio {

EmployeeInitialAvatar::EmployeeInitialAvatar(int size, QWidget *parent) : QWidget(parent), _size(size)
{
    setFixedSize(size, size);
    followTheme(this, [this] { update(); });
}

QString EmployeeInitialAvatar::initialOf(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane is two code units; keep both.
    const int length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    // toUpper can lengthen the text: "ß" becomes "SS".
    return name.left(length).toUpper();
}

void EmployeeInitialAvatar::setName(const QString &name)
{
    _letter = initialOf(name);
    update();
}

void EmployeeInitialAvatar::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.primarySoft(0.16));
    p.drawEllipse(QRectF(0, 0, _size, _size));
    p.setPen(t.primaryStrongColor());
    // The letter takes 7/16 of the diameter but at least 10: size 32 gives 14, while size 20 gives
    // 8 and is raised to 10.
    p.setFont(t.font(std::max(10, _size * 7 / 16), QFont::Bold));
    p.drawText(rect(), Qt::AlignCenter, _letter);
}

} // namespace tavrio
