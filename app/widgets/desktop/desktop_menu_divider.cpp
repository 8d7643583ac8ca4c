#include "app/widgets/desktop/desktop_menu_divider.h"

#include "app/theme/follow_tokens.h"

#include <QPainter>

namespace tavrio {

DesktopMenuDivider::DesktopMenuDivider(const DesktopSidebarStyle &style, QWidget *parent)
    : QWidget(parent), _style(style)
{
    setFixedHeight(DesktopSidebarStyle::kDividerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    followTokens(this, _style);
}

void DesktopMenuDivider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int indent = DesktopSidebarStyle::kDividerIndent;
    p.fillRect(QRect(indent, height() / 2, std::max(0, width() - 2 * indent), 1), _style.divider);
}

} // namespace tavrio
