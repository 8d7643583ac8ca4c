#include "app/widgets/desktop/desktop_menu_divider.h"

#include <QPainter>

namespace tavrio {

DesktopMenuDivider::DesktopMenuDivider(const DesktopSidebarStyle &style, QWidget *parent)
    : QWidget(parent), _colour(style.divider)
{
    setFixedHeight(DesktopSidebarStyle::kDividerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

void DesktopMenuDivider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int indent = DesktopSidebarStyle::kDividerIndent;
    p.fillRect(QRect(indent, height() / 2, std::max(0, width() - 2 * indent), 1), _colour);
}

} // namespace tavrio
